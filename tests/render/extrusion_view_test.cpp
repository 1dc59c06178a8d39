#include "render/extrusion_view.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <memory>

#include "editors/extrusion.h"
#include "model/sculpt.h"
#include "sculpt_fixture.h"

namespace tornex {
namespace {

// The initial 33 x 33 cylinder drawn at zoom 2 and step 4: rings 0, 4, 8 and
// spokes every 45 degrees, so most of the section is bare shading.
class ExtrusionViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    s_ = testing::Cylinder(0);
    st_.Zoom = 2;
    st_.LodStep = 4;
    st_.PointerSize = 3;
  }
  QRgb At(int x, int y) const { return view_.pixel(x, y) & 0xFFFFFF; }
  static QRgb Rgb(int r, int g, int b) { return qRgb(r, g, b) & 0xFFFFFF; }

  std::unique_ptr<TSPCtrlState> s_;
  Settings st_;
  QImage view_;
};

// A point of the section at 72 levels from the axis and 22.5 degrees: between
// rings 4 and 8 and half way between two spokes. X grows to the left.
constexpr int kInsideX = 2 * (127 - 67), kInsideY = 2 * (127 - 28);

TEST_F(ExtrusionViewTest, SectionIsGreyOnWhiteWithoutBackground) {
  DrawExtrusionView(view_, *s_, st_, nullptr);
  ASSERT_EQ(view_.size(), QSize(510, 510));
  EXPECT_EQ(At(kInsideX, kInsideY), Rgb(204, 204, 204));
  EXPECT_EQ(At(5, 5), Rgb(255, 255, 255));
  EXPECT_EQ(At(505, 505), Rgb(255, 255, 255));
}

TEST_F(ExtrusionViewTest, BackgroundIsDarkenedInsideTheOutlineOnly) {
  QImage background(512, 512, QImage::Format_RGB32);
  background.fill(QColor(100, 200, 50));
  for (int zoom : {1, 2, 4}) {
    SCOPED_TRACE(zoom);
    st_.Zoom = zoom;
    DrawExtrusionView(view_, *s_, st_, &background);
    ASSERT_EQ(view_.width(), 255 * zoom);
    EXPECT_EQ(At(kInsideX * zoom / 2, kInsideY * zoom / 2), Rgb(80, 160, 40));
    EXPECT_EQ(At(3 * zoom, 3 * zoom), Rgb(100, 200, 50));
  }
}

TEST_F(ExtrusionViewTest, AxesAreColouredByDirection) {
  DrawExtrusionView(view_, *s_, st_, nullptr);
  const int c = 254;
  EXPECT_EQ(At(c, 10), Rgb(0, 255, 0));   // +Y, up
  EXPECT_EQ(At(c, 500), Rgb(0, 153, 0));  // -Y, down
  EXPECT_EQ(At(500, c), Rgb(255, 0, 0));  // -X, right
  EXPECT_EQ(At(10, c), Rgb(153, 0, 0));   // +X, left
}

TEST_F(ExtrusionViewTest, OutlineHandleIsAPinkSquareFilledWhenSelected) {
  // Outline column 0 at x = 96/127: pixel (62, 254); its box starts at (59, 251).
  DrawExtrusionView(view_, *s_, st_, nullptr);
  const QRgb pink = Rgb(255, 0, 255);
  EXPECT_EQ(At(59, 251), pink);  // a square has corners
  EXPECT_NE(At(61, 252), pink);  // hollow
  ExtrusionSelectAll(*s_, 4, StitchType::Sphere);
  DrawExtrusionView(view_, *s_, st_, nullptr);
  EXPECT_EQ(At(61, 252), pink);
  // Ring 4, column 4: both even, so a square too, in ring 4's blue.
  const ViewPoint v = ExtrusionViewPoint(*s_, 4, 4, 2);
  EXPECT_EQ(At(v.X - 3, v.Y - 3), Rgb(0, 0, 255));
}

TEST_F(ExtrusionViewTest, OddRowsAndColumnsGetRoundHandles) {
  st_.LodStep = 1;
  ExtrusionSelectAll(*s_, 1, StitchType::Sphere);
  DrawExtrusionView(view_, *s_, st_, nullptr);
  // Column 0 of ring 8 is a square, column 1 a circle: its box corner stays unpainted.
  const ViewPoint sq = ExtrusionViewPoint(*s_, 0, 8, 2);
  const ViewPoint ci = ExtrusionViewPoint(*s_, 1, 8, 2);
  EXPECT_EQ(At(sq.X - 3, sq.Y - 3), Rgb(255, 0, 255));
  EXPECT_NE(At(ci.X - 3, ci.Y - 3), Rgb(255, 0, 255));
  EXPECT_EQ(At(ci.X, ci.Y - 1), Rgb(255, 0, 255));
}

}  // namespace
}  // namespace tornex
