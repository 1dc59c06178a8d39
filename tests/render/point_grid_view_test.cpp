#include "render/point_grid_view.h"

#include <gtest/gtest.h>

#include <QColor>

#include "model/point_grid.h"
#include "model/sculpt.h"

namespace tornex {
namespace {

const QColor kFace(240, 240, 240);

class PointGridViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    s = NewSculptState();
    InitSculpt(*s, 0);
    SyncSeams(*s, StitchType::Sphere);
  }
  void Draw() { DrawPointGrid(view, *s, kFace, StitchType::Sphere); }
  QColor At(int x, int y) const { return QColor(view.pixel(x, y)); }
  // The label area of a cell as a picture, to compare labels.
  QImage Label(int c, int o) const {
    return view.copy(PointCellX(c), PointCellY(o), kPointCellSize, kPointCellSize);
  }
  // Pixels of the cell whose grey level is beyond `threshold` on the given side.
  int Count(int c, int o, bool darker, int threshold) const {
    int n = 0;
    const QImage cell = Label(c, o);
    for (int y = 0; y < cell.height(); ++y)
      for (int x = 0; x < cell.width(); ++x) {
        const int g = qGray(cell.pixel(x, y));
        n += darker ? g < threshold : g > threshold;
      }
    return n;
  }
  std::unique_ptr<TSPCtrlState> s;
  QImage view;
};

TEST_F(PointGridViewTest, CellsTakeTheirPointsLevelsAsColour) {
  s->CP[10][6] = {64.0f / 127, -32.0f / 127, 0};
  Draw();
  ASSERT_EQ(view.size(), QSize(609, 628));
  const int c = 22;  // grid column 10
  EXPECT_EQ(At(PointCellX(c), PointCellY(6)), QColor(191, 95, 127));
  EXPECT_EQ(At(PointCellX(c) + 17, PointCellY(6) + 17), QColor(191, 95, 127));
  EXPECT_EQ(At(PointCellX(0), PointCellY(0)), QColor(127, 127, 31));   // the first pole
  EXPECT_EQ(At(PointCellX(8), PointCellY(16)), QColor(127, 31, 127));  // column 24 on the wall
  EXPECT_EQ(At(0, 0), kFace);
  EXPECT_EQ(At(608, 627), kFace);
}

TEST_F(PointGridViewTest, LabelsNameTheViewColumnAndRowInAContrastingColour) {
  for (int o = 0; o < 33; ++o) s->CP[20][o] = {200.0f / 127 - 1, 200.0f / 127 - 1, 200.0f / 127 - 1};
  Draw();
  // "00" in view columns 0 and 1, "F0" in view column 31.
  EXPECT_EQ(Label(0, 0), Label(1, 0));
  EXPECT_NE(Label(0, 0), Label(31, 0));
  // White text on the dark pole cells, black on the bright cells of column 20.
  EXPECT_GT(Count(0, 0, false, 200), 5);
  EXPECT_EQ(Count(0, 0, true, 60), 0);
  EXPECT_GT(Count(12, 10, true, 60), 5);
  EXPECT_EQ(Count(12, 10, false, 230), 0);
}

TEST_F(PointGridViewTest, SelectedCellsAreFramedInBlue) {
  s->SP[29][5] = 1;  // view column 3
  SyncSeams(*s, StitchType::Sphere);
  Draw();
  const QColor blue(0, 0, 255);
  const int x = PointCellX(3), y = PointCellY(5);
  // Two pixels wide: the gap round the cell and the cell's outermost ring.
  for (auto [px, py] :
       {std::pair{x - 1, y - 1}, std::pair{x + 18, y + 18}, std::pair{x - 1, y + 9}, std::pair{x + 9, y + 18},
        std::pair{x, y}, std::pair{x + 17, y + 17}, std::pair{x, y + 9}, std::pair{x + 9, y + 17}})
    EXPECT_EQ(At(px, py), blue) << px << "," << py;
  EXPECT_NE(At(x + 1, y + 1), blue);
  EXPECT_NE(At(x + 16, y + 9), blue);
  EXPECT_EQ(At(x - 1, y + 19 + 9), kFace);  // the cell below is not framed
  EXPECT_EQ(At(x + 19 + 18, y + 9), kFace);
}

}  // namespace
}  // namespace tornex
