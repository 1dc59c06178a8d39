/*
 * Tests writing and reading the three template text formats: Tornex for a lathe profile, Pressolin
 * for an extrusion section and Kurv for two bend curves. A file is a header, one line of numbers
 * per point or row, and an end line, with coordinates in levels around 127. Since only the
 * defining points are stored, LoadTemplateText parses them into a grid and then builds the rest of
 * the surface, but only if the status is kTemplateAllRead. Other outcomes give a status code or
 * the index of a bad line, or refuse the file. Many tests edit a written file line by line and
 * load it again.
 */
#include "editors/template_text.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "base/atomic_file.h"
#include "base/io_error.h"
#include "editors/lathe.h"
#include "editors/profile_builds.h"
#include "editors/text_lines.h"
#include "error_codes.h"
#include "sculpt_fixture.h"

namespace tornex {
namespace {

using testing::Cylinder;

namespace fs = std::filesystem;
constexpr double kR = 96.0 / 127.0;
constexpr double kPi = std::numbers::pi;

std::string Fixture(const std::string& name) {
  return ReadWholeFile(std::string(TORNEX_TEST_DATA) + "/editors/" + name);
}

// Ends the last line with CR LF too, as the writers do, so lines taken from SplitTextLines and
// edited can be joined into a complete file.
std::string JoinCrLf(const std::vector<std::string>& lines) {
  std::string t;
  for (const std::string& l : lines) t += l + "\r\n";
  return t;
}

// Largest coordinate difference over the grid.
double MaxDifference(const TControlPoints& a, const TControlPoints& b, const GridSize& g) {
  double d = 0;
  for (int i = 0; i < g.GridW; ++i)
    for (int j = 0; j < g.GridH; ++j) {
      d = std::max(d, double(std::abs(a[i][j].X - b[i][j].X)));
      d = std::max(d, double(std::abs(a[i][j].Y - b[i][j].Y)));
      d = std::max(d, double(std::abs(a[i][j].Z - b[i][j].Z)));
    }
  return d;
}

// Compares bits, so a loader that failed must have put the grid back exactly and not merely close
// to the starting shape.
bool IsInitialShape(const TControlPoints& cp, const GridSize& g) {
  auto initial = NewSculptState();
  MakeInitialShape(initial->CP, g);
  for (int i = 0; i < g.GridW; ++i)
    if (std::memcmp(cp[i], initial->CP[i], sizeof(TVector3f) * size_t(g.GridH)) != 0) return false;
  return true;
}

TEST(TemplateWriterTest, CylinderFilesAreByteExact) {
  auto s = NewSculptState();
  InitSculpt(*s, 0);
  const GridSize g = GridOf(*s);
  struct Case {
    std::string text, fixture, firstData, lastData;
    size_t dataLines;
  };
  // The formats differ in order and sign. Tornex runs from row 32 down with height 127 - 127 * Z,
  // so the top at +96 levels is 31. Pressolin stores only the lower cap, from the outline in to
  // the centre, as 8 rings of 32 points plus one: 257 lines. Kurv also runs from the top but
  // writes 127 + 127 * Z, so its top is 223.
  const Case cases[] = {
      {FormatTornexText(s->CP, g), "cylinder_33_tornex.txt", "0\t31", "0\t223", 33},
      {FormatPressolinText(s->CP, g), "cylinder_33_pressolin.txt", "31\t127", "127\t127", 257},
      {FormatKurvText(s->CP, g), "cylinder_33_kurv.txt", "127\t223", "127\t31", 33},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.text, Fixture(c.fixture)) << c.fixture;
    const std::vector<std::string> lines = SplitTextLines(c.text);
    // The two extra lines are the header and the end line.
    ASSERT_EQ(lines.size(), c.dataLines + 2) << c.fixture;
    EXPECT_EQ(lines[1], c.firstData) << c.fixture;
    EXPECT_EQ(lines[lines.size() - 2], c.lastData) << c.fixture;
    // Every line, the last included, ends with CR LF and nothing else.
    EXPECT_TRUE(c.text.ends_with("\r\n"));
    size_t crlf = 0;
    // The number of CR LF pairs must equal the number of lines, and the count of bare line feeds
    // below must agree, which rules out an LF without its CR.
    for (size_t k = 0; k + 1 < c.text.size(); ++k) crlf += c.text[k] == '\r' && c.text[k + 1] == '\n';
    EXPECT_EQ(crlf, lines.size());
    EXPECT_EQ(std::count(c.text.begin(), c.text.end(), '\n'), std::ptrdiff_t(lines.size()));
  }
  EXPECT_EQ(SplitTextLines(cases[2].text)[1 + 1], "139\t223\t115\t223");  // row 31: both curves
}

TEST(TemplateWriterTest, TinyValuesGetAnExponentAndHalfLevelsOneDecimal) {
  auto s = Cylinder();
  // Row 31 is the second data line, lines[2]. Its radius of 1e-9 is about 1.27e-7 levels, small
  // enough for the exponent form.
  s->CP[0][31] = {1e-9f, 0, s->CP[0][31].Z};
  s->CP[0][16].Z = float(-0.5 / 127);
  const std::vector<std::string> lines = SplitTextLines(FormatTornexText(s->CP, GridOf(*s)));
  EXPECT_EQ(lines[1], "0\t31");
  // Row j is found at lines[1 + 32 - j], so row 16 is lines[17]. Half a level below the middle
  // gives 127 + 0.5.
  EXPECT_EQ(SplitFields(lines[17])[1], "127.5");
  const std::string tiny = SplitFields(lines[2])[0];
  EXPECT_TRUE(tiny.starts_with("1.2699999") && tiny.ends_with("E-7")) << tiny;
}

TEST(TemplateRoundTripTest, EveryFormatAndAspectRatioComesBack) {
  for (int ar = 0; ar < kAspectRatioCount; ++ar) {
    const GridSize g = GridSizeOf(ar);
    // Lathe: any profile with circular rings.
    auto lathe = Cylinder(ar);
    LatheBallShape(*lathe, 1, StitchType::Sphere);
    // Extrusion: an uneven section extruded straight.
    auto extrusion = Cylinder(ar);
    extrusion->CP[0][g.CapRows] = {0.5f, 0.25f, extrusion->CP[0][g.CapRows].Z};
    extrusion->CP[1][g.CapRows].X = -0.125f;
    extrusion->CP[0][0] = {0.0625f, -0.03125f, extrusion->CP[0][0].Z};
    // Row 0 is a single point shared by all columns, and the last column repeats column 0. Both
    // have to hold before the build, because the file stores neither the copies nor the seam.
    for (int i = 1; i < g.GridW; ++i) extrusion->CP[i][0] = extrusion->CP[0][0];
    extrusion->CP[g.GridW - 1][g.CapRows] = extrusion->CP[0][g.CapRows];
    // The file carries the section alone, so the source must itself be a straight extrusion of it
    // for the whole grids to match.
    BuildExtrusionFromSection(extrusion->CP, g);
    // Bend: two curves that differ from the cylinder.
    auto bend = Cylinder(ar);
    for (int j = 1; j < g.GridH - 1; ++j) {
      // Only columns 0 and HalfW are written to a Kurv file. The build below derives the other
      // columns from them, as the loader does after reading.
      bend->CP[0][j].X = float(0.5 + 0.001 * j);
      bend->CP[g.HalfW][j].X = -0.25f;
      bend->CP[g.HalfW][j].Z += 0.125f;
    }
    BuildBendFromCurves(bend->CP, g);

    struct Case {
      const char* name;
      const TSPCtrlState* source;
      std::string text;
      TemplateFormat format;
    };
    const Case cases[] = {
        {"lathe", lathe.get(), FormatTornexText(lathe->CP, g), TemplateFormat::Tornex},
        {"extrusion", extrusion.get(), FormatPressolinText(extrusion->CP, g), TemplateFormat::Pressolin},
        {"bend", bend.get(), FormatKurvText(bend->CP, g), TemplateFormat::Kurv},
    };
    for (const Case& c : cases) {
      auto loaded = NewSculptState();
      const TemplateLoadResult r = LoadTemplateText(loaded->CP, g, c.text, "x.txt");
      EXPECT_EQ(r.Status, kTemplateAllRead) << c.name << " " << ar << ": " << r.Message;
      EXPECT_EQ(r.Format, c.format);
      // The comparison covers the whole grid, so it checks the surface built after reading as well
      // as the stored numbers.
      EXPECT_LT(MaxDifference(loaded->CP, c.source->CP, g), 2e-6) << c.name << " " << ar;
    }
  }
}

TEST(TemplateRoundTripTest, ExtrusionSectionComesBackUnturned) {
  auto s = Cylinder();
  const GridSize g = GridOf(*s);
  s->CP[0][8] = {0.5f, 0.25f, s->CP[0][8].Z};
  s->CP[5][3] = {-0.25f, 0.125f, s->CP[5][3].Z};
  auto loaded = NewSculptState();
  // The source is left unbuilt on purpose of the check: its wall still has the old cylinder shape,
  // so the values found in rows 20 and 24 can only come from the section in the file.
  ASSERT_TRUE(LoadTemplateText(loaded->CP, g, FormatPressolinText(s->CP, g), "").Built());
  for (int j : {8, 20, 24}) {  // outline, wall, top rim
    EXPECT_NEAR(loaded->CP[0][j].X, 0.5, 1e-6) << j;
    EXPECT_NEAR(loaded->CP[0][j].Y, 0.25, 1e-6) << j;
  }
  EXPECT_NEAR(loaded->CP[5][3].X, -0.25, 1e-6);
  // Row 29 is 32 - 3, the top cap's counterpart of row 3.
  EXPECT_NEAR(loaded->CP[5][29].Y, 0.125, 1e-6);  // the top cap mirrors the section
  EXPECT_NEAR(loaded->CP[5][29].Z, kR, 1e-6);
}

TEST(TemplateRoundTripTest, PinnedExtrusionFileReadsAsWritten) {
  auto s = NewSculptState();
  const GridSize g = GridSizeOf(0);
  // Calls the parser directly, without the build step, so only the section rows are looked at. X
  // is stored as 127 - 127 * X.
  ASSERT_EQ(ParsePressolinText(Fixture("cylinder_33_pressolin.txt"), s->CP, g), kTemplateAllRead);
  EXPECT_NEAR(s->CP[0][8].X, kR, 1e-6);  // "31" is the outline at +96/127
  EXPECT_NEAR(s->CP[8][8].Y, kR, 1e-6);
}

TEST(TemplateReaderTest, LatheFileFromBottomToTopIsTurned) {
  auto s = Cylinder();
  const GridSize g = GridOf(*s);
  LatheBallShape(*s, 2, StitchType::Sphere);  // a profile that is not symmetric top to bottom
  std::vector<std::string> lines = SplitTextLines(FormatTornexText(s->CP, g));
  // Header and end line stay in place and only the data are reversed. The cone makes a wrong order
  // visible, since its wide base and its apex would change places.
  std::reverse(lines.begin() + 1, lines.end() - 1);
  ASSERT_EQ(lines[1], "0\t254");  // the data now start at the lowest point
  auto loaded = NewSculptState();
  EXPECT_TRUE(LoadTemplateText(loaded->CP, g, JoinCrLf(lines), "").Built());
  EXPECT_LT(MaxDifference(loaded->CP, s->CP, g), 2e-6);
}

TEST(TemplateReaderTest, StatusCodesOfTheLoader) {
  const std::string lathe33 = Fixture("cylinder_33_tornex.txt");
  const std::string extrusion33 = Fixture("cylinder_33_pressolin.txt");
  // The line must occur in the text: find would otherwise return npos and erase would throw. Only
  // the first match is removed.
  auto without = [](std::string text, const std::string& line) {
    text.erase(text.find(line), line.size());
    return text;
  };
  struct Case {
    const char* what;
    int ar;
    std::string text;
    TemplateFormat format;
    int status;
  };
  // The format is reported even when reading fails, provided the text was recognised. The
  // lower-case header shows this: it counts as Pressolin but gives kTemplateNoHeader, although its
  // data lines are absent as well.
  const Case cases[] = {
      {"lathe file of another size", 1, lathe33, TemplateFormat::Tornex, kTemplateWrongLineCount},
      {"header with a trailing blank", 0, "--TORNEX DATA V3 \r\n" + lathe33.substr(lathe33.find('\n') + 1),
       TemplateFormat::None, kTemplateNotRecognised},
      {"extrusion file one line short", 0, without(extrusion33, "127\t127\r\n"), TemplateFormat::Pressolin,
       kTemplateWrongLineCount},
      {"extrusion header in lower case", 0, "--pressolin data v3\r\n--END OF PRESSOLIN DATA V3\r\n",
       TemplateFormat::Pressolin, kTemplateNoHeader},
      {"extrusion without end line", 0, without(extrusion33, "--END OF PRESSOLIN DATA V3\r\n"),
       TemplateFormat::Pressolin, kTemplateNoEndLine},
      {"empty file", 0, "", TemplateFormat::None, kTemplateNotRecognised},
  };
  for (const Case& c : cases) {
    const GridSize g = GridSizeOf(c.ar);
    auto s = Cylinder(c.ar);
    // Moves a point away from the starting shape, so the check at the end proves that a failed
    // load resets the grid.
    s->CP[0][3].X = 0.9f;
    const TemplateLoadResult r = LoadTemplateText(s->CP, g, c.text, "f.txt");
    EXPECT_EQ(r.Format, c.format) << c.what;
    EXPECT_EQ(r.Status, c.status) << c.what;
    EXPECT_EQ(r.Code, TemplateStatusCode{c.status}) << c.what;
    EXPECT_FALSE(r.Refused) << c.what;
    EXPECT_NE(r.Message.find("f.txt"), std::string::npos) << c.what;
    EXPECT_TRUE(IsInitialShape(s->CP, g)) << c.what;  // nothing was read
  }
}

TEST(TemplateReaderTest, LatheWithoutEndLineReadsTheProfileButBuildsNothing) {
  auto s = Cylinder();
  const GridSize g = GridOf(*s);
  LatheBallShape(*s, 0, StitchType::Sphere);
  std::string text = FormatTornexText(s->CP, g);
  text.erase(text.find("--END"));
  text += "trailing words\r\n";  // not a data line: 34 lines in all
  auto loaded = NewSculptState();
  EXPECT_EQ(LoadTemplateText(loaded->CP, g, text, "").Status, kTemplateWrongLineCount);
  text.erase(text.find("trailing"));
  const TemplateLoadResult r = LoadTemplateText(loaded->CP, g, text, "");
  EXPECT_EQ(r.Status, kTemplateNoEndLine);
  EXPECT_NEAR(loaded->CP[0][1].X, s->CP[0][1].X, 1e-6);  // the profile was read
  EXPECT_NEAR(loaded->CP[0][1].Z, s->CP[0][1].Z, 1e-6);
  // Column 7 still has the cylinder's 12 levels in row 1. A built ring would have the ball's
  // radius there, 96 * sin(pi / 32), about 9.4 levels.
  EXPECT_NEAR(loaded->CP[7][1].X, 12.0 / 127 * std::cos(2 * kPi * 7 / 32), 1e-6);  // no ring built
}

TEST(TemplateReaderTest, ShortBendLineReportsItsIndexAndKeepsItsRow) {
  auto s = Cylinder();
  const GridSize g = GridOf(*s);
  std::vector<std::string> lines = SplitTextLines(FormatKurvText(s->CP, g));
  // Gives rows 31 to 1 the same two points and leaves the single-point pole lines at both ends
  // alone.
  for (size_t k = 2; k < lines.size() - 2; ++k) lines[k] = "100\t120\t154\t120";
  lines[3] = "100\t120";                        // third data line: row 30
  lines.insert(lines.begin(), "made by hand");  // lines before the header are ignored
  const TemplateLoadResult r = LoadTemplateText(s->CP, g, JoinCrLf(lines), "bend.txt");
  EXPECT_EQ(r.Status, 4);
  EXPECT_NE(r.Message.find("bend.txt: line 5"), std::string::npos) << r.Message;
  auto initial = Cylinder();
  EXPECT_EQ(std::memcmp(&s->CP[0][30], &initial->CP[0][30], 12), 0);
  // Bend values read as (value - 127) / 127: 100 gives -27 levels for column 0, and 154 gives +27
  // for column 16.
  EXPECT_NEAR(s->CP[0][29].X, -27.0 / 127, 1e-6);
  EXPECT_NEAR(s->CP[16][29].X, 27.0 / 127, 1e-6);
  EXPECT_NEAR(s->CP[16][29].Z, -7.0 / 127, 1e-6);
  EXPECT_EQ(std::memcmp(&s->CP[5][29], &initial->CP[5][29], 12), 0);  // no ring built
}

TEST(TemplateReaderTest, LatheFieldsAreSplitByBlanksAndBadNumbersCountAs127) {
  auto s = Cylinder();
  const GridSize g = GridOf(*s);
  std::vector<std::string> lines = SplitTextLines(FormatTornexText(s->CP, g));
  lines[1 + 32 - 16] = "96 31";     // row 16
  // A decimal comma makes the field no number. In the next line the quotes are dropped and the
  // third field is ignored, so the radius is 50.
  lines[1 + 32 - 17] = "96,5\t31";  // row 17: the radius reads as 127
  lines[1 + 32 - 18] = "\"50\" 100 extra";
  auto loaded = NewSculptState();
  ASSERT_TRUE(LoadTemplateText(loaded->CP, g, JoinCrLf(lines), "").Built());
  EXPECT_NEAR(loaded->CP[0][16].X, kR, 1e-6);
  EXPECT_NEAR(loaded->CP[0][16].Z, kR, 1e-6);
  EXPECT_NEAR(loaded->CP[0][17].X, 1.0, 1e-6);
  EXPECT_NEAR(loaded->CP[5][17].X, std::cos(2 * kPi * 5 / 32), 1e-6);
  EXPECT_NEAR(loaded->CP[0][18].X, 50.0 / 127, 1e-6);
}

TEST(TemplateReaderTest, LatheFileWithoutDirectionIsRefused) {
  const GridSize g = GridSizeOf(0);
  auto s = NewSculptState();
  std::vector<std::string> lines = SplitTextLines(Fixture("cylinder_33_tornex.txt"));
  lines[1] = "0";
  // The parser throws when the first data line lacks its second number. LoadTemplateText turns
  // that into a refusal and leaves the starting shape behind.
  EXPECT_THROW(ParseTornexText(JoinCrLf(lines), s->CP, g), DecodeError);
  const TemplateLoadResult r = LoadTemplateText(s->CP, g, JoinCrLf(lines), "one.txt");
  EXPECT_TRUE(r.Refused);
  EXPECT_TRUE(IsInitialShape(s->CP, g));
  // A short line in between is only reported.
  lines[1] = "0\t31";
  lines[5] = "";
  // The same kind of defect further down does not stop the reading; the result is the index of
  // that line.
  EXPECT_EQ(LoadTemplateText(s->CP, g, JoinCrLf(lines), "").Status, 5);
}

TEST(TemplateReaderTest, BendCurvesAtPlusMinusHalfGiveCirclesAboutTheAxis) {
  std::vector<std::string> lines = {"--KURV DATA V1", "127\t254"};
  for (int j = 31; j >= 1; --j) {
    // Heights run evenly over the full range: row 16 gives 127, the middle, and the poles are
    // written as 254 and 0. The curves at 190.5 and 63.5 lie 63.5 levels, or 0.5, on either side
    // of the axis.
    const std::string z = FormatGeneral(127 + 127 * (j - 16) / 16.0);
    lines.push_back("190.5\t" + z + "\t63.5\t" + z);
  }
  lines.push_back("127\t0");
  lines.push_back("--END OF KURV DATA V1");
  auto s = NewSculptState();
  const GridSize g = GridSizeOf(0);
  ASSERT_TRUE(LoadTemplateText(s->CP, g, JoinCrLf(lines), "").Built());
  for (int j : {1, 10, 31})
    for (int i : {0, 3, 8, 16, 27}) {
      const TVector3f p = s->CP[i][j];
      // Each ring is a circle whose diameter joins the two curve points, so here it is centred on
      // the axis with radius 0.5. Column i stands at 2 * pi * i / 32.
      EXPECT_NEAR(std::hypot(p.X, p.Y), 0.5, 1e-6) << i << "," << j;
      EXPECT_NEAR(std::remainder(std::atan2(p.Y, p.X) - 2 * kPi * i / 32, 2 * kPi), 0, 1e-6);
    }
  EXPECT_EQ(s->CP[9][0].Z, -1.0f);
}

TEST(TemplateReaderTest, ValuesBeyondTheLevelsAreFitted) {
  std::vector<std::string> lines = SplitTextLines(Fixture("cylinder_33_tornex.txt"));
  lines[1 + 16] = "508\t127";  // radius 4
  auto s = NewSculptState();
  const GridSize g = GridSizeOf(0);
  ASSERT_TRUE(LoadTemplateText(s->CP, g, JoinCrLf(lines), "").Built());
  EXPECT_FLOAT_EQ(s->CP[0][16].X, 1.0f);
  // The whole shape is scaled by one factor rather than clipped point by point: radius 508 / 127 =
  // 4 shrinks to 1, and the lower pole goes from -kR to a quarter of it.
  EXPECT_NEAR(s->CP[0][0].Z, -kR / 4, 1e-6);
}

// A first data line with one number cannot tell which way the profile runs.
TEST(TemplateTextTest, ProfileWithoutDirectionIsRefused) {
  auto s = Cylinder();
  const GridSize g = GridOf(*s);
  std::vector<std::string> lines = SplitTextLines(FormatTornexText(s->CP, g));
  lines[1] = "64";
  const TemplateLoadResult noDirection = LoadTemplateText(s->CP, g, JoinCrLf(lines), "");
  EXPECT_TRUE(noDirection.Refused);
  // The refusal carries its own code, so a caller can tell this cause from others without reading
  // the message.
  EXPECT_EQ(noDirection.Code, TemplateStatusCode{kTemplateNoDirection});
}

}  // namespace
}  // namespace tornex
