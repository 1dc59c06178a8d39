#include "model/settings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

namespace tornex {
namespace {

TEST(SettingsTest, ReadChecksClampOrReplace) {
  Settings s;
  s.LodStep = 3;
  s.Zoom = 1;  // stays: a 255-pixel view
  s.PointerSize = 25;
  s.Grid = 9;
  s.RotateDegree = 0;
  s.TwistDegree = 500;
  s.TgaSize = 256;
  s.HardAngle = -5;
  s.ExportScale = 0;
  s.OptimizeMesh = 7;
  CheckSettings(s);
  EXPECT_EQ(s.LodStep, 1);
  EXPECT_EQ(s.Zoom, 1);
  EXPECT_EQ(s.PointerSize, 20);
  EXPECT_EQ(s.Grid, 8);
  EXPECT_EQ(s.RotateDegree, 1);
  EXPECT_EQ(s.TwistDegree, 180);
  EXPECT_EQ(s.TgaSize, 64);
  EXPECT_EQ(s.HardAngle, 0.0);
  EXPECT_EQ(s.ExportScale, 0.01);
  EXPECT_EQ(s.OptimizeMesh, kOptimizeLightest);

  Settings ok;
  ok.LodStep = 4;
  ok.Grid = 3;  // passes the check though no menu entry matches it
  ok.TgaSize = 128;
  CheckSettings(ok);
  EXPECT_EQ(ok.LodStep, 4);
  EXPECT_EQ(ok.Grid, 3);
  EXPECT_EQ(ok.TgaSize, 128);

  // The scale keeps hundredths: 0.5 stays, a third of a hundredth goes.
  for (const auto& [stored, read] : {std::pair{0.5, 0.5},
                                     {0.333, 0.33},
                                     {64.004, 64.0},
                                     {100.0, 64.0},
                                     {-2.0, 0.01},
                                     {0.004, 0.01},
                                     {double(NAN), 1.0}}) {
    Settings scaled;
    scaled.ExportScale = stored;
    CheckSettings(scaled);
    EXPECT_DOUBLE_EQ(scaled.ExportScale, read) << stored;
  }

  Settings nan;
  nan.PreViewZoom = NAN;
  nan.HardAngle = NAN;
  CheckSettings(nan);
  EXPECT_EQ(nan.PreViewZoom, 1.02);
  EXPECT_EQ(nan.HardAngle, 75.0);
}

}  // namespace
}  // namespace tornex
