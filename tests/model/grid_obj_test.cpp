#include "model/grid_obj.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/atomic_file.h"
#include "base/io_error.h"
#include "error_codes.h"
#include "model/model_error.h"
#include "model/sculpt.h"

namespace tornex {
namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  size_t pos = 0;
  while (pos < text.size()) {
    const size_t end = text.find("\r\n", pos);
    EXPECT_NE(end, std::string::npos) << "every line ends in CR LF";
    if (end == std::string::npos) break;
    out.push_back(text.substr(pos, end - pos));
    pos = end + 2;
  }
  return out;
}

TEST(GridObjTest, CylinderFileHeadAndTail) {
  auto s = NewSculptState();
  InitSculpt(*s, 0);
  const auto lines = Lines(FormatGridObj(*s, Stitching{}));
  ASSERT_EQ(lines.size(), 4u + 994 + 1984);
  EXPECT_EQ(lines[0], "# Exported from TORNEX PRO");
  EXPECT_EQ(lines[1], "o QUILO_ORVEL");
  EXPECT_EQ(lines[2], "# 994 vertices, 1984 faces");
  EXPECT_EQ(lines[3], "g QUILO_default");
  EXPECT_EQ(lines[4], "v 0.00000000 0.00000000 -0.75590551");
  EXPECT_EQ(lines[5], "v 0.09448819 0.00000000 -0.75590551");  // ring 1: radius R/8
  EXPECT_EQ(lines[4 + 993], "v 0.00000000 0.00000000 0.75590551");
  EXPECT_EQ(lines[4 + 994], "f 1// 3// 2//");
  EXPECT_EQ(lines[4 + 994 + 31], "f 1// 2// 33//");
  EXPECT_EQ(lines[4 + 994 + 32], "f 2// 3// 35//");
  EXPECT_EQ(lines[4 + 994 + 33], "f 2// 35// 34//");
  EXPECT_EQ(lines.back(), "f 993// 994// 992//");
}

TEST(GridObjTest, ThinGridCapFaces) {
  auto s = NewSculptState();
  InitSculpt(*s, 6);  // 5 x 257
  const auto lines = Lines(FormatGridObj(*s, Stitching{}));
  EXPECT_EQ(lines[2], "# 1022 vertices, 2040 faces");
  const size_t f = 4 + 1022;
  EXPECT_EQ(lines[f], "f 1// 3// 2//");
  EXPECT_EQ(lines[f + 1], "f 1// 4// 3//");
  EXPECT_EQ(lines[f + 2], "f 1// 5// 4//");
  EXPECT_EQ(lines[f + 3], "f 1// 2// 5//");
}

TEST(GridObjTest, RoundTripEveryAspectRatio) {
  for (int ar = 0; ar < kAspectRatioCount; ++ar) {
    auto s = NewSculptState();
    InitSculpt(*s, ar);
    const GridSize g = GridOf(*s);
    // Eight decimals plus the float's own rounding.
    // Give every point its own value so a misplaced point shows.
    for (int i = 0; i < g.GridW - 1; ++i)
      for (int j = 1; j < g.GridH - 1; ++j) s->CP[i][j].Z = float((i * 7 + j * 13) % 200 - 100) / 101.0f;
    SyncSeams(*s, StitchType::Sphere);
    const std::string text = FormatGridObj(*s, Stitching{});
    auto t = NewSculptState();
    t->AR = (ar + 3) % 7;
    const GridObjReadResult r = ParseGridObj(*t, text);
    EXPECT_FALSE(r.FellBack) << ar << ": " << r.Reason;
    EXPECT_EQ(t->AR, ar);
    for (int i = 0; i < g.GridW; ++i)
      for (int j = 0; j < g.GridH; ++j) {
        EXPECT_NEAR(t->CP[i][j].X, s->CP[i][j].X, 1.5e-8) << ar << " " << i << "," << j;
        EXPECT_NEAR(t->CP[i][j].Y, s->CP[i][j].Y, 1.5e-8);
        EXPECT_NEAR(t->CP[i][j].Z, s->CP[i][j].Z, 1.5e-8);
      }
  }
}

std::string CylinderWithLine(int vertexIndex, const std::string& replacement) {
  auto s = NewSculptState();
  InitSculpt(*s, 0);
  std::string text = FormatGridObj(*s, Stitching{});
  size_t pos = 0;
  for (int n = 0; n <= vertexIndex; ++n) pos = text.find("\r\nv ", pos) + 2;
  const size_t end = text.find("\r\n", pos);
  return text.replace(pos, end - pos, replacement);
}

TEST(GridObjTest, DecimalCommasAreReadAndTheGridFitted) {
  auto s = NewSculptState();
  const GridObjReadResult r = ParseGridObj(*s, CylinderWithLine(5, "v 1,5 0,25 -0,5"));
  EXPECT_FALSE(r.FellBack);
  EXPECT_EQ(s->CP[4][1].X, 1.0f);  // 1.5 / 1.5
  EXPECT_FLOAT_EQ(s->CP[4][1].Y, float(0.25 / 1.5));
  EXPECT_FLOAT_EQ(s->CP[0][16].X, float(float(96.0 / 127) / 1.5));
}

TEST(GridObjTest, BadFilesFallBackToTheCylinder) {
  auto cylinder = NewSculptState();
  InitSculpt(*cylinder, 0);
  using enum ModelErrorCode;
  struct Case {
    const char* what;
    std::string text;
    std::error_code code;  // none: read
  };
  const Case cases[] = {
      {"two numbers", CylinderWithLine(10, "v 0.1 0.2"), VertexNotThreeNumbers},
      {"a weight", CylinderWithLine(10, "v 0.1 0.2 0.3 1.0"), VertexNotThreeNumbers},
      {"995 vertices", CylinderWithLine(10, "v 0 0 0\r\nv 0 0 0"), VertexCountFitsNoGrid},
      {"no vertices", "# nothing\r\n", VertexCountFitsNoGrid},
      {"not a number reads 0", CylinderWithLine(10, "v 0.1 abc 0.3"), {}},
      {"indented lines are no vertices", CylinderWithLine(10, " v 0.1 0.2 0.3"), VertexCountFitsNoGrid},
      {"NaN reads 0", CylinderWithLine(10, "v nan 0.2 inf"), {}},
      {"far more vertices than any grid",
       [] {
         std::string many;
         for (int i = 0; i < 100000; ++i) many += "v 0 0 0\n";
         return many;
       }(),
       VertexCountFitsNoGrid},
      {"a plane's vertex without three numbers",
       [] {
         auto plane = NewSculptState();
         InitSculpt(*plane, 0);
         std::string text = FormatGridObj(*plane, Stitching{StitchType::Plane});
         const size_t v = text.find("\r\nv ") + 2;
         return text.replace(v, text.find("\r\n", v) - v, "v 1 2");
       }(),
       VertexNotThreeNumbers},
  };
  for (const Case& c : cases) {
    auto s = NewSculptState();
    InitSculpt(*s, 2);
    const GridObjReadResult r = ParseGridObj(*s, c.text);
    const bool fellBack = bool(c.code);
    EXPECT_EQ(r.FellBack, fellBack) << c.what;
    EXPECT_EQ(r.Code, c.code) << c.what;
    EXPECT_EQ(r.Reason.empty(), !fellBack) << c.what;
    if (fellBack) {
      EXPECT_EQ(s->AR, 0) << c.what;
      EXPECT_EQ(s->CP[0][16].X, cylinder->CP[0][16].X) << c.what;
      EXPECT_EQ(s->CP[5][3].Y, cylinder->CP[5][3].Y) << c.what;
    } else {
      for (int i = 0; i < 33; ++i)
        for (int j = 0; j < 33; ++j)
          for (float v : {s->CP[i][j].X, s->CP[i][j].Y, s->CP[i][j].Z})
            ASSERT_TRUE(std::isfinite(v)) << c.what;
    }
  }
}

}  // namespace
}  // namespace tornex
