#include "model/undo.h"

#include <gtest/gtest.h>

#include <memory>

#include "model/sculpt.h"

namespace tornex {
namespace {

class UndoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    s = NewSculptState();
    u = std::make_unique<UndoHistory>();
    InitSculpt(*s, 0);
    CopyCPToDP(*s);
    ResetHistory(*u, *s, Stitching{});
  }
  // A distinct change: point (1, 1) carries the change's number.
  void Change(int n) {
    s->CP[1][1].X = float(n) / 1000.0f;
    PushSnapshot(*u, *s, Stitching{});
  }
  std::unique_ptr<TSPCtrlState> s;
  std::unique_ptr<UndoHistory> u;
};

TEST_F(UndoTest, StartThenOneChangeUndoRedo) {
  EXPECT_FALSE(CanUndo(*u));
  EXPECT_FALSE(CanRedo(*u));
  const float initial = s->CP[1][1].X;
  Change(7);
  EXPECT_TRUE(CanUndo(*u));
  EXPECT_FALSE(CanRedo(*u));
  UndoStep(*u, *s);
  EXPECT_EQ(s->CP[1][1].X, initial);
  EXPECT_FALSE(CanUndo(*u));  // slot 0 after a reset carries flag 0
  EXPECT_TRUE(CanRedo(*u));
  RedoStep(*u, *s);
  EXPECT_EQ(s->CP[1][1].X, 0.007f);
  EXPECT_FALSE(CanRedo(*u));
}

TEST_F(UndoTest, ThreeHundredChangesAllowExactly255Undos) {
  for (int n = 1; n <= 300; ++n) Change(n);
  int undos = 0;
  while (CanUndo(*u)) {
    UndoStep(*u, *s);
    ++undos;
  }
  EXPECT_EQ(undos, 255);
  EXPECT_EQ(s->CP[1][1].X, 0.045f);  // 255 changes before the newest (300)
  int redos = 0;
  while (CanRedo(*u)) {
    RedoStep(*u, *s);
    ++redos;
  }
  EXPECT_EQ(redos, 255);
  EXPECT_EQ(s->CP[1][1].X, 0.3f);
}

TEST_F(UndoTest, NewChangeDiscardsTheRedoChain) {
  for (int n = 1; n <= 5; ++n) Change(n);
  UndoStep(*u, *s);
  UndoStep(*u, *s);
  EXPECT_TRUE(CanRedo(*u));
  Change(99);
  EXPECT_FALSE(CanRedo(*u));
  UndoStep(*u, *s);
  EXPECT_EQ(s->CP[1][1].X, 0.003f);
}

TEST_F(UndoTest, WrappedRingLooksAtSlotZeroForRedo) {
  for (int n = 1; n <= 255; ++n) Change(n);
  EXPECT_EQ(u->current, 255);
  EXPECT_FALSE(CanRedo(*u));  // p0 == p1
  Change(256);                // overwrites slot 0 and sets its flag
  EXPECT_EQ(u->current, 0);
  UndoStep(*u, *s);
  EXPECT_EQ(u->current, 255);
  EXPECT_TRUE(CanRedo(*u));  // slot 0's flag is now 1
  RedoStep(*u, *s);
  EXPECT_EQ(s->CP[1][1].X, 0.256f);
}

TEST_F(UndoTest, UndoAcrossAnAspectRatioChangeRestoresTheGrid) {
  s->SP[2][2] = 1;
  SyncSeams(*s, StitchType::Sphere);
  PushSnapshot(*u, *s, Stitching{});
  const TVector3f wall = s->CP[0][16];
  InitSculpt(*s, 1);
  CopyCPToDP(*s);
  PushSnapshot(*u, *s, Stitching{});
  EXPECT_EQ(GridOf(*s).GridW, 65);
  UndoStep(*u, *s);
  EXPECT_EQ(s->AR, 0);
  const GridSize g = GridOf(*s);
  EXPECT_EQ(g.GridW, 33);
  EXPECT_EQ(g.CapRows, 8);
  EXPECT_EQ(s->Count, 1);
  EXPECT_EQ(s->SP[2][2], 1);
  EXPECT_EQ(s->CP[0][16].X, wall.X);
  EXPECT_EQ(s->CP[0][16].Z, wall.Z);
  EXPECT_EQ(s->DP[32][32].Z, s->CP[32][32].Z);
  RedoStep(*u, *s);
  EXPECT_EQ(GridOf(*s).GridW, 65);
  EXPECT_EQ(s->Count, 0);
  EXPECT_EQ(s->SP[2][2], 0);
}

// What tells unsaved work from a selection: the grid, the aspect ratio and the
// stitching count; the selection and the reference copy do not.
TEST_F(UndoTest, SameSculptIgnoresTheSelectionOnly) {
  auto slot = std::make_unique<UndoSnapshot>();
  const Stitching torus{StitchType::Torus, false, false};
  TakeSnapshot(*slot, *s, torus);
  EXPECT_TRUE(SameSculpt(*slot, *s, torus));
  s->SP[4][4] = 1;
  s->Count = 1;
  s->GP = s->CP[4][4];
  s->DP[5][5].X += 0.5f;
  s->CP[32][16].Y = s->CP[0][16].Y;  // the seam sync of a click: rounding noise of sin 2 pi
  EXPECT_TRUE(SameSculpt(*slot, *s, torus));
  EXPECT_FALSE(SameSculpt(*slot, *s, Stitching{}));
  const float x = s->CP[32][32].X;  // the last point of the grid
  s->CP[32][32].X = x + 0.25f;
  EXPECT_FALSE(SameSculpt(*slot, *s, torus));
  s->CP[32][32].X = x;
  InitSculpt(*s, 4);  // another grid that starts with the same points
  EXPECT_FALSE(SameSculpt(*slot, *s, torus));
}

}  // namespace
}  // namespace tornex
