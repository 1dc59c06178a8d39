#include "views/editor_scenes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "model/point_grid.h"

namespace tornex {
namespace {

constexpr Rgba kPink{255, 0, 255}, kRed{255, 0, 0}, kBlue{0, 0, 255}, kBlack{0, 0, 0}, kGrey{128, 128, 128},
    kWhite{255, 255, 255};

class EditorScenesTest : public ::testing::Test {
 protected:
  void SetUp() override { Init(0); }
  void Init(int ar) {
    s = NewSculptState();
    InitSculpt(*s, ar);
    SyncSeams(*s, StitchType::Sphere);
  }
  std::unique_ptr<TSPCtrlState> s;
  ViewParams p;  // zoom 2, pointer 3, step 1, no grid, no background
};

// The 33 x 33 cylinder at zoom 2: its wall stands at radius level 223 (x = 446)
// from height level 31 (y = 62, the cap row 8) to 223; the poles sit on the
// axis, x = 254.
TEST_F(EditorScenesTest, LatheHandlesStandWhereTheProfileIsAndFillWhenSelected) {
  s->SP[0][8] = 1;
  const ViewScene scene = LatheScene(*s, p);
  EXPECT_EQ(scene.Width, 510);
  EXPECT_EQ(scene.Height, 510);
  ASSERT_EQ(scene.Markers.size(), 33u);
  const SceneMarker& cap = scene.Markers[8];
  EXPECT_EQ(ScenePoint(cap.X, cap.Y), ScenePoint(446, 62));
  EXPECT_EQ(cap.Colour, kPink);
  EXPECT_TRUE(cap.Filled);
  EXPECT_EQ(cap.Shape, MarkerShape::Square);
  EXPECT_EQ(cap.HalfSize, 3);
  const SceneMarker& middle = scene.Markers[16];
  EXPECT_EQ(ScenePoint(middle.X, middle.Y), ScenePoint(446, 254));
  EXPECT_EQ(middle.Colour, kRed);
  EXPECT_FALSE(middle.Filled);
  EXPECT_EQ(scene.Markers[9].Shape, MarkerShape::Circle);
  EXPECT_EQ(scene.Markers[9].Colour, kGrey);
  EXPECT_EQ(scene.Markers[0].X, 254);
  EXPECT_EQ(std::count_if(scene.Markers.begin(), scene.Markers.end(), [](auto& m) { return m.Filled; }), 1);

  // The silhouette: the profile's 33 points, then the 31 inner ones mirrored about the axis.
  ASSERT_EQ(scene.Fills.size(), 1u);
  ASSERT_EQ(scene.Fills[0].Points.size(), 33u + 31u);
  EXPECT_EQ(scene.Fills[0].Points[33], ScenePoint(508 - scene.Markers[31].X, scene.Markers[31].Y));
  EXPECT_EQ(scene.Fills[0].Points[33 + 31 - 24], ScenePoint(62, 446));  // row 24, the wall's top
  EXPECT_EQ(scene.Fills[0].Points.back(), ScenePoint(508 - scene.Markers[1].X, scene.Markers[1].Y));
  // The axis, then the profile line through the handles.
  ASSERT_EQ(scene.Strokes.size(), 2u);
  EXPECT_EQ(scene.Strokes[0].Points, (std::vector<ScenePoint>{{254, 0}, {254, 512}}));
  EXPECT_EQ(scene.Strokes[1].Points.size(), 33u);
  EXPECT_EQ(scene.Strokes[1].Colour, kBlack);
  EXPECT_FALSE(scene.Background.Shown);
  EXPECT_TRUE(scene.GridLines.empty());
}

// At a coarser step only the handle rows are drawn, and a row selected at a
// finer step that is no handle row shows no filled marker.
TEST_F(EditorScenesTest, LatheStepKeepsOnlyHandleRows) {
  s->SP[0][9] = 1;
  s->SP[0][12] = 1;
  for (int step : {1, 2, 4}) {
    p.LodStep = step;
    const ViewScene scene = LatheScene(*s, p);
    EXPECT_EQ(scene.Markers.size(), size_t(32 / step + 1)) << step;
    EXPECT_EQ(scene.Strokes[1].Points.size(), size_t(32 / step + 1)) << step;
    EXPECT_EQ(scene.Markers.back().X, 254) << step;  // the last pole, on the axis
    int filled = 0;
    for (size_t k = 0; k < scene.Markers.size(); ++k)
      if (scene.Markers[k].Filled) {
        EXPECT_TRUE(k * size_t(step) == 9 || k * size_t(step) == 12) << step << " row " << k * size_t(step);
        ++filled;
      }
    EXPECT_EQ(filled, step == 1 ? 2 : 1) << step;
  }
}

// Grid lines every Grid levels from level Grid - 1, each a vertical and a
// horizontal line across the view.
TEST_F(EditorScenesTest, GridLinesEveryGridLevels) {
  p.Grid = 8;
  const ViewScene scene = LatheScene(*s, p);
  ASSERT_EQ(scene.GridLines.size(), 2u * 31u);  // u = 14, 30, .., 494: 31 positions below 510
  EXPECT_EQ(scene.GridLines[0].Points, (std::vector<ScenePoint>{{14, 0}, {14, 510}}));
  EXPECT_EQ(scene.GridLines[1].Points, (std::vector<ScenePoint>{{0, 14}, {510, 14}}));
  EXPECT_EQ(scene.GridLines.back().Points, (std::vector<ScenePoint>{{0, 494}, {510, 494}}));
  EXPECT_EQ(scene.GridLines[0].Colour, (Rgba{192, 192, 192}));
  p.Zoom = 3;
  p.Grid = 1;
  EXPECT_EQ(LatheScene(*s, p).GridLines.size(), 2u * 255u);
}

// The outline of the 33 x 33 cylinder's section: column 0 at x = 96/127, so
// level 31 from the right-hand centre, on the horizontal axis.
TEST_F(EditorScenesTest, ExtrusionSectionIsGreyOrShadesTheBackground) {
  p.Zoom = 3;
  const ViewScene plain = ExtrusionScene(*s, p);
  ASSERT_EQ(plain.Fills.size(), 1u);
  EXPECT_EQ(plain.Fills[0].Colour, (Rgba{204, 204, 204}));
  ASSERT_EQ(plain.Fills[0].Points.size(), 33u);  // the handle columns, the seam closing it
  EXPECT_EQ(plain.Fills[0].Points[0], ScenePoint(93, 381));
  EXPECT_EQ(plain.Fills[0].Points[32], plain.Fills[0].Points[0]);
  EXPECT_TRUE(plain.Background.Shade.empty());

  // Over a background the outline is in the kept picture's pixels, 2 per level, whatever the zoom.
  p.BackgroundShown = true;
  const ViewScene shaded = ExtrusionScene(*s, p);
  EXPECT_TRUE(shaded.Fills.empty());
  EXPECT_TRUE(shaded.Background.Shown);
  ASSERT_EQ(shaded.Background.Shade.size(), 33u);
  EXPECT_EQ(shaded.Background.Shade[0], ScenePoint(62, 254));

  // Four axis lines, 9 rings and 33 spokes; a handle per ring and spoke.
  EXPECT_EQ(plain.Strokes.size(), 4u + 9u + 33u);
  EXPECT_EQ(plain.Strokes[0].Colour, (Rgba{0, 255, 0}));
  EXPECT_EQ(plain.Strokes[0].Points, (std::vector<ScenePoint>{{381, 0}, {381, 381}}));
  EXPECT_EQ(plain.Strokes[4 + 8].Colour, kPink);  // the outline ring
  EXPECT_EQ(plain.Markers.size(), 9u * 33u);
}

// 64x16 (CapRows 6) at step 4: handle rows 0 and 4 only, the outline has
// none; a handle is square only on an even row and an even column.
TEST_F(EditorScenesTest, ExtrusionHandlesAtTheStep) {
  Init(1);
  const GridSize g = GridOf(*s);
  ASSERT_EQ(g.CapRows, 6);
  p.LodStep = 4;
  s->SP[4][4] = 1;
  s->SP[4][6] = 1;  // an outline point: no handle at this step
  const ViewScene scene = ExtrusionScene(*s, p);
  const size_t cols = size_t((g.GridW - 1) / 4 + 1);
  ASSERT_EQ(scene.Markers.size(), 2 * cols);
  EXPECT_EQ(std::count_if(scene.Markers.begin(), scene.Markers.end(), [](auto& m) { return m.Filled; }), 1);
  EXPECT_TRUE(scene.Markers[cols + 1].Filled);  // row 4, column 4
  EXPECT_EQ(scene.Markers[cols + 1].Colour, kBlue);
  p.LodStep = 1;
  const ViewScene fine = ExtrusionScene(*s, p);
  const size_t fineCols = size_t(g.GridW);
  EXPECT_EQ(fine.Markers[fineCols * 6 + 4].Colour, kPink);
  EXPECT_TRUE(fine.Markers[fineCols * 6 + 4].Filled);
  EXPECT_EQ(fine.Markers[fineCols * 1 + 2].Shape, MarkerShape::Circle);
  EXPECT_EQ(fine.Markers[fineCols * 2 + 1].Shape, MarkerShape::Circle);
  EXPECT_EQ(fine.Markers[fineCols * 2 + 2].Shape, MarkerShape::Square);
}

TEST_F(EditorScenesTest, BendBandRungsAndBothCurvesHandles) {
  const BendColumns cols = ResetBendColumns(GridOf(*s));
  s->SP[cols.B][4] = 1;
  p.LodStep = 2;
  const ViewScene scene = BendScene(*s, cols, p);
  // The band: A from pole to pole (2 + 15 inner rows), back up B (15).
  ASSERT_EQ(scene.Fills.size(), 1u);
  EXPECT_EQ(scene.Fills[0].Points.size(), 17u + 15u);
  EXPECT_EQ(scene.Fills[0].Colour, (Rgba{238, 238, 238}));
  // Its edge closed on the first point, then a rung per inner handle row.
  ASSERT_EQ(scene.Strokes.size(), 1u + 15u);
  EXPECT_EQ(scene.Strokes[0].Points.size(), 33u);
  EXPECT_EQ(scene.Strokes[0].Points.front(), scene.Strokes[0].Points.back());
  EXPECT_EQ(scene.Strokes[1].Points.size(), 2u);
  EXPECT_EQ(scene.Strokes[1].Colour, kBlack);  // row 2
  EXPECT_EQ(scene.Strokes[4].Colour, kPink);   // row 8 = CapRows
  // Two handles per handle row: A, then B; row 4's B is the selected one.
  ASSERT_EQ(scene.Markers.size(), 2u * 17u);
  EXPECT_FALSE(scene.Markers[4].Filled);
  EXPECT_TRUE(scene.Markers[5].Filled);
  EXPECT_EQ(scene.Markers[5].Colour, kBlue);
  // The view mirrors x: curve A (x = 96/127 on the wall) lies left of the centre.
  EXPECT_EQ(scene.Markers[8].X, 62);
  EXPECT_EQ(scene.Markers[9].X, 446);
}

TEST(PointLabelColour, BlackOnlyAboveMidBrightness) {
  struct Case {
    int x, y, z;
    Rgba colour;
  };
  for (const Case& c : {Case{127, 127, 31, kWhite}, Case{127, 127, 223, kBlack},
                        Case{191, 95, 127, kWhite},  // 127.4 rounds to 127
                        Case{127, 127, 127, kWhite}, Case{128, 128, 128, kBlack}})
    EXPECT_EQ(PointLabelColour(c.x, c.y, c.z), c.colour) << c.x << "," << c.y << "," << c.z;
}

// The 33 x 33 cylinder: 609 x 628, a cell per point but for grid column 0;
// the first pole's cells read 00 .. F0 in white on (127, 127, 31).
TEST_F(EditorScenesTest, PointGridCellsLabelsAndSelectionFrames) {
  s->SP[0][0] = 1;  // the first pole: every cell of row 0 shows it
  s->SP[5][7] = 1;
  SyncSeams(*s, StitchType::Sphere);
  const ViewScene scene = PointGridScene(*s, StitchType::Sphere);
  EXPECT_EQ(scene.Width, 609);
  EXPECT_EQ(scene.Height, 628);
  EXPECT_EQ(scene.Ground, (Rgba{240, 240, 240}));
  ASSERT_EQ(scene.Labels.size(), 32u * 33u);
  EXPECT_EQ(scene.Labels[0].Text, "00");
  EXPECT_EQ(scene.Labels[31 * 33].Text, "F0");
  EXPECT_EQ(scene.Labels[0].Colour, kWhite);
  EXPECT_EQ(scene.Labels[0].LineHeight, 13);
  const auto frames = [](const ViewScene& v) {
    std::vector<SceneRect> out;
    for (const SceneRect& r : v.Rects)
      if (r.Frame) out.push_back(r);
    return out;
  };
  const std::vector<SceneRect> framed = frames(scene);
  ASSERT_EQ(framed.size(), 32u + 1u);
  const SceneRect& single = framed[28];  // grid column 5 is view column 27, after 28 pole frames
  EXPECT_EQ(single.X, 19 * 27);
  EXPECT_EQ(single.Y, 19 * 7);
  EXPECT_EQ(single.Width, 20);
  EXPECT_EQ(single.Frame, 2);
  EXPECT_EQ(single.Colour, kBlue);
  const SceneRect& cell = scene.Rects.front();
  EXPECT_EQ(cell.Colour, (Rgba{127, 127, 31}));
  EXPECT_EQ(cell.X, 1);
  EXPECT_EQ(cell.Width, 18);
  EXPECT_EQ(cell.Frame, 0);

  // A plane's four open sides come first; its view has a column for grid column 0.
  const ViewScene plane = PointGridScene(*s, StitchType::Plane);
  EXPECT_EQ(plane.Width, 609 + 19);
  EXPECT_EQ(plane.Labels.size(), 33u * 33u);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(plane.Rects[size_t(k)].Colour, kRed) << k;
  EXPECT_EQ(plane.Rects[4].Colour, (Rgba{127, 127, 31}));
}

}  // namespace
}  // namespace tornex
