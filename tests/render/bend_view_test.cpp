#include "render/bend_view.h"

#include <gtest/gtest.h>

#include <QColor>

#include "model/sculpt.h"

namespace tornex {
namespace {

class BendViewTest : public ::testing::Test {
 protected:
  void Init(int ar) {
    s = NewSculptState();
    InitSculpt(*s, ar);
    cols = ResetBendColumns(GridOf(*s));
  }
  void SetUp() override { Init(0); }
  void Draw() { DrawBendView(view, *s, st, nullptr, cols); }
  QColor At(int x, int y) const { return QColor(view.pixel(x, y)); }
  std::unique_ptr<TSPCtrlState> s;
  BendColumns cols{};
  Settings st;
  QImage view;
};

const QColor kBand(238, 238, 238), kGrey(128, 128, 128), kSilver(192, 192, 192);

// At zoom 2 the cylinder's curve A runs down x = 62 and curve B down x = 446;
// wall row j lies at y = 254 + 24 (j - 16), the flat cap rows at y = 62 and 446.
TEST_F(BendViewTest, BandOutlineRungsAndHandles) {
  s->SP[16][16] = 1;  // B of row 16, selected
  Draw();
  ASSERT_EQ(view.size(), QSize(510, 510));
  EXPECT_EQ(At(300, 266), kBand);  // between rungs 16 and 17
  EXPECT_EQ(At(20, 20), QColor(Qt::white));
  EXPECT_EQ(At(62, 266), QColor(Qt::black));   // curve A
  EXPECT_EQ(At(446, 266), QColor(Qt::black));  // curve B
  struct Rung {
    int y;
    QColor colour;
  };
  for (const Rung& r : {Rung{254, Qt::red}, Rung{158, Qt::blue}, Rung{86, kGrey}, Rung{110, Qt::black},
                        Rung{62, QColor(255, 0, 255)}})  // rows 16, 12, 9, 10 and the cap row 8
    EXPECT_EQ(At(300, r.y), r.colour) << r.y;
  // B of row 16: a filled red square 443 .. 448; A of row 16: a hollow one 59 .. 64.
  EXPECT_EQ(At(444, 252), QColor(Qt::red));
  EXPECT_EQ(At(59, 251), QColor(Qt::red));
  EXPECT_EQ(At(60, 252), QColor(Qt::white));
  // Row 9: grey circles, hollow.
  EXPECT_NE(At(60, 84), kGrey);
}

TEST_F(BendViewTest, CoarseStepDrawsHandleRowsOnlyAndGridLines) {
  st.LodStep = 4;
  st.Grid = 8;
  Draw();
  EXPECT_EQ(At(300, 158), QColor(Qt::blue));  // row 12 is a handle row
  EXPECT_EQ(At(300, 134), kBand);             // row 11 is not
  EXPECT_EQ(At(300, 86), kBand);              // nor row 9
  EXPECT_EQ(At(14, 300), kSilver);            // (Grid - 1) * Zoom
  EXPECT_EQ(At(30, 300), kSilver);
  EXPECT_EQ(At(22, 300), QColor(Qt::white));
}

// On the 16x64 grid the band runs through all 65 rows of each curve: an odd
// row pulled out to x = 1 bulges the band at step 1 but not at step 2.
TEST_F(BendViewTest, BandFollowsEveryRowOfTheCurves) {
  Init(4);
  s->CP[0][33].X = 1;  // row 33 sits at y = 262, between rows 32 (254) and 34 (270)
  Draw();
  EXPECT_EQ(At(30, 260), kBand);
  EXPECT_EQ(At(0, 262), kGrey);  // its handle
  st.LodStep = 2;
  Draw();
  EXPECT_EQ(At(30, 260), QColor(Qt::white));
}

TEST_F(BendViewTest, BentCurveMovesTheBandWithIt) {
  s->SP[0][16] = 1;
  SyncSeams(*s, StitchType::Sphere);
  CopyCPToDP(*s);
  BendDrag(*s, cols, 20, 0, 0, 1, StitchType::Sphere);  // A of row 16 to x = 76/127, view x = 102
  Draw();
  EXPECT_EQ(At(102, 254), QColor(Qt::red));  // the filled handle and the rung start
  EXPECT_EQ(At(80, 254), QColor(Qt::white));
  EXPECT_EQ(At(80, 300), kBand);  // the band still reaches A's unmoved rows
}

}  // namespace
}  // namespace tornex
