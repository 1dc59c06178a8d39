/*
 * Runs CheckSettings on out-of-range, valid and NaN fields, expecting it to correct them in place
 * or leave them alone.
 */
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
  CheckSettings(s);
  EXPECT_EQ(s.LodStep, 1);
  EXPECT_EQ(s.Zoom, 1);
  EXPECT_EQ(s.PointerSize, 20);
  EXPECT_EQ(s.Grid, 8);
  EXPECT_EQ(s.RotateDegree, 1);
  EXPECT_EQ(s.TwistDegree, 180);
  // Replaced, not clamped: 256 drops to 64 although 128 is nearer and passes below.
  EXPECT_EQ(s.TgaSize, 64);

  Settings ok;
  ok.LodStep = 4;
  ok.Grid = 3;  // passes the check though no menu entry matches it
  ok.TgaSize = 128;
  CheckSettings(ok);
  EXPECT_EQ(ok.LodStep, 4);
  EXPECT_EQ(ok.Grid, 3);
  EXPECT_EQ(ok.TgaSize, 128);

  Settings nan;
  // NaN compares false with any bound, so a check for below-minimum or above-maximum alone would
  // let it through.
  nan.PreViewZoom = NAN;
  CheckSettings(nan);
  EXPECT_EQ(nan.PreViewZoom, 1.02);
}

}  // namespace
}  // namespace tornex
