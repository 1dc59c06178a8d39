// The download weight as the command-line tool reports it: one line per
// sculpt after its files, JSON Lines with --json, the default export's figure
// in info, and --optimize auto.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <variant>

#include "editors/lathe.h"
#include "export/export_driver.h"
#include "export/upload_cost_text.h"
#include "files/file_io.h"
#include "imaging/bitmap.h"
#include "model/sculpt.h"
#include "model/sculpt_map.h"
#include "run_cli.h"

namespace tornex {
namespace {

// Just enough JSON for the tool's lines: objects, arrays, strings without
// escapes beyond \" and \\, numbers, true, false, null. Fails the test on anything else.
struct Json {
  // The null alternative comes first, so a default-made Json holds null. A value that failed to
  // parse therefore reads as null too.
  std::variant<std::nullptr_t, bool, double, std::string, std::vector<Json>, std::map<std::string, Json>> v;
  // Looks up a key in an object. A missing key, or a value that is no object, fails the test but
  // does not stop it: the shared null value comes back, so a chain such as
  // levels[l]["name"].String() still runs to its end. Because of this, IsNull() on a lookup also
  // proves that the key is there.
  const Json& operator[](const std::string& key) const {
    static const Json missing;
    const auto* m = std::get_if<std::map<std::string, Json>>(&v);
    if (!m || !m->count(key)) {
      ADD_FAILURE() << "no key " << key;
      return missing;
    }
    return m->at(key);
  }
  // The getters don't report a wrong type themselves; they return a stand-by value: -1 here, an
  // empty string or an empty array below. A count or weight of another type thus shows up as -1 in
  // the failed comparison.
  double Number() const { return std::holds_alternative<double>(v) ? std::get<double>(v) : -1; }
  std::string String() const {
    return std::holds_alternative<std::string>(v) ? std::get<std::string>(v) : "";
  }
  std::vector<Json> Array() const {
    return std::holds_alternative<std::vector<Json>>(v) ? std::get<std::vector<Json>>(v)
                                                        : std::vector<Json>{};
  }
  bool IsNull() const { return std::holds_alternative<std::nullptr_t>(v); }
};

// A recursive descent reader: Value() looks at the next character, picks the kind of value and
// calls itself for members and elements, while i_ moves forward through the text. Blanks between
// tokens are not skipped, so {"a": "b"} is refused where {"a":"b"} is read.
class JsonReader {
 public:
  explicit JsonReader(const std::string& s) : s_(s) {}
  // The whole text must be one value.
  bool Parse(Json& out) {
    if (!Value(out)) return false;
    // Text left over after the value is a failure, so two objects on one line don't pass as one.
    return i_ == s_.size();
  }

 private:
  // Steps over c if it is next and otherwise leaves i_ alone, so callers can use it both to demand
  // a character and to test for an optional one.
  bool Eat(char c) {
    if (i_ < s_.size() && s_[i_] == c) return ++i_, true;
    return false;
  }
  bool Str(std::string& out) {
    if (!Eat('"')) return false;
    while (i_ < s_.size() && s_[i_] != '"') {
      // The backslash is dropped and the character after it is taken as it stands, even a quote,
      // which then doesn't end the string. If the text ends right after a backslash, the check
      // below keeps the read in range and the missing closing quote makes Str() fail.
      if (s_[i_] == '\\') ++i_;
      if (i_ < s_.size()) out += s_[i_++];
    }
    return Eat('"');
  }
  // Reads one value at i_. On failure i_ may stand in the middle of the text, so the reader can't
  // be used again after a false result.
  bool Value(Json& out) {
    if (i_ >= s_.size()) return false;
    const char c = s_[i_];
    if (c == '{') {
      ++i_;
      std::map<std::string, Json> m;
      // The empty object is settled here because the loop wants at least one member. It also means
      // a comma must be followed by another key: {"a":1,} fails in Str().
      if (!Eat('}')) {
        do {
          std::string k;
          Json v;
          if (!Str(k) || !Eat(':') || !Value(v)) return false;
          // If a key comes twice, the later value wins.
          m[k] = v;
        } while (Eat(','));
        if (!Eat('}')) return false;
      }
      out.v = m;
      return true;
    }
    if (c == '[') {
      ++i_;
      std::vector<Json> a;
      if (!Eat(']')) {
        do {
          Json v;
          if (!Value(v)) return false;
          a.push_back(v);
        } while (Eat(','));
        if (!Eat(']')) return false;
      }
      out.v = a;
      return true;
    }
    if (c == '"') {
      std::string str;
      if (!Str(str)) return false;
      out.v = str;
      return true;
    }
    if (s_.compare(i_, 4, "null") == 0) {
      i_ += 4;
      out.v = nullptr;
      return true;
    }
    for (const bool b : {true, false}) {
      const std::string word = b ? "true" : "false";
      if (s_.compare(i_, word.size(), word) == 0) {
        i_ += word.size();
        out.v = b;
        return true;
      }
    }
    // Whatever matched nothing above has to be a number. stod reads as far as it can and tells the
    // length in used: for 12,"b" it stops at the comma with used = 2, and i_ moves by that much.
    // Text that is no number, or one out of range, throws and becomes an ordinary failure.
    size_t used = 0;
    try {
      out.v = std::stod(s_.substr(i_), &used);
    } catch (const std::exception&) {
      return false;
    }
    i_ += used;
    return used > 0;
  }
  // A reference, not a copy: the text must outlive the reader.
  const std::string& s_;
  size_t i_ = 0;
};

using Args = std::vector<std::string>;

// Splits at line feeds, which are dropped. The one at the end adds no empty line, so "a\nb\n"
// gives two entries, but a blank line in between counts as one.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

// A line that doesn't parse fails the test and comes back as null, so the lookups that follow fail
// as well rather than crash.
Json ParseLine(const std::string& line) {
  Json j;
  EXPECT_TRUE(JsonReader(line).Parse(j)) << line;
  return j;
}

// Each map is written and then read back into the same state. The expected figures are computed
// from these states, so they must hold the points as the file stores them, not the exact ones they
// were built from.
class CliCostTest : public testing::CliTest {
 protected:
  // vase.tga: the 32x32 cylinder; cone.tga: a cone on 64x16, as the tool reads them back.
  void SetUp() override {
    CliTest::SetUp();
    vase_ = NewSculptState();
    InitSculpt(*vase_, 0);
    WriteSculptMapFile(*vase_, Settings(), Path("vase.tga"), Stitching{});
    ReadSculptMapFile(*vase_, Path("vase.tga"), false, StitchType::Sphere);
    cone_ = NewSculptState();
    InitSculpt(*cone_, 1);
    LatheBallShape(*cone_, 2, StitchType::Sphere);
    WriteSculptMapFile(*cone_, Settings(), Path("cone.tga"), Stitching{});
    ReadSculptMapFile(*cone_, Path("cone.tga"), false, StitchType::Sphere);
  }
  std::unique_ptr<TSPCtrlState> vase_, cone_;
};

// The expected output is built with the library's own calls and compared as a whole list: the
// vase's files, its weight line, then the cone's files and its line. A line too many, missing or
// out of place fails.
TEST_F(CliCostTest, ExportPrintsTheWeightOfEachSculptAfterItsFiles) {
  const testing::CliRun run =
      Run({"export", Path("vase.tga"), Path("cone.tga"), "--scale", "4", "--no-sync"});
  ASSERT_EQ(run.status, 0) << run.err;
  Settings st;
  // Has to match the --scale given above, since the weight is charged for a radius that grows with
  // the scale.
  st.ExportScale = 4;
  std::vector<std::string> want;
  for (auto [name, s] : {std::pair{"vase", vase_.get()}, std::pair{"cone", cone_.get()}}) {
    for (const ExportedFile& f :
         ColladaExportFiles(*s, Stitching{}, st, Path(std::string(name) + ".dae"), ExportTexture{}))
      want.push_back(f.name);
    want.push_back(UploadCostLine(name, EstimateUploadCost(*s, Stitching{}, st)));
  }
  EXPECT_EQ(Lines(run.out), want);
  // The wording is checked literally once, because the expected lines come from UploadCostLine and
  // would change along with it.
  EXPECT_NE(run.out.find("vase: download weight "), std::string::npos);

  // --no-cost: the files alone; it cannot go with what needs the weight.
  const testing::CliRun plain = Run({"export", Path("vase.tga"), "--no-cost", "--no-sync"});
  ASSERT_EQ(plain.status, 0) << plain.err;
  EXPECT_EQ(plain.out.find("download weight"), std::string::npos) << plain.out;
  EXPECT_EQ(Lines(plain.out).size(), 5u);
  // Both need the weight: --json prints it and auto compares it between modes. Auto is the value
  // of --optimize, so it takes two arguments.
  for (const char* other : {"--json", "auto"}) {
    Args args = {"export", Path("vase.tga"), "--no-cost"};
    if (std::string(other) == "auto")
      args.insert(args.end(), {"--optimize", "auto"});
    else
      args.push_back(other);
    const testing::CliRun refused = Run(args);
    EXPECT_EQ(refused.status, 2) << other;
  }
}

TEST_F(CliCostTest, JsonLinesCarryFilesRadiusWeightAndLevelsHighFirst) {
  const testing::CliRun run = Run({"export", "--json", Path("vase.tga"), Path("cone.tga"), "--no-sync"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<std::string> lines = Lines(run.out);
  ASSERT_EQ(lines.size(), 2u) << run.out;
  for (size_t k = 0; k < 2; ++k) {
    const TSPCtrlState& s = k == 0 ? *vase_ : *cone_;
    const std::string name = k == 0 ? "vase" : "cone";
    // No option that changes the mesh was passed, so default settings give the same figures.
    const UploadCost want = EstimateUploadCost(s, Stitching{}, Settings{});
    const Json j = ParseLine(lines[k]);
    EXPECT_EQ(j["input"].String(), Path(name + ".tga"));
    std::vector<std::string> files;
    for (const Json& f : j["files"].Array()) files.push_back(f.String());
    ASSERT_EQ(files.size(), 5u);
    // The files have their own order: the high document is fourth here, while the levels below
    // begin with high.
    EXPECT_EQ(files[3], Path(name + "-high.dae"));
    for (const std::string& f : files) EXPECT_TRUE(std::filesystem::exists(f)) << f;
    // The parser yields doubles from decimal text; comparing as floats leaves room for the last
    // digits lost in printing.
    EXPECT_FLOAT_EQ(float(j["radius"].Number()), want.weight.radius);
    EXPECT_FLOAT_EQ(float(j["download_weight"].Number()), want.weight.download);
    EXPECT_TRUE(j["physics_weight"].IsNull());
    const std::vector<Json> levels = j["levels"].Array();
    ASSERT_EQ(levels.size(), 4u);
    const char* const kNames[] = {"high", "medium", "low", "lowest"};
    for (size_t l = 0; l < 4; ++l) {
      EXPECT_EQ(levels[l]["name"].String(), kNames[l]);
      EXPECT_EQ(levels[l]["triangles"].Number(), want.levels[l].triangles);
      EXPECT_EQ(levels[l]["vertices"].Number(), want.levels[l].vertices);
      EXPECT_EQ(levels[l]["bytes"].Number(), want.levels[l].bytes);
    }
    // The counts above would also match if all levels were the same, so this checks that they
    // really get lighter.
    EXPECT_GT(levels[0]["triangles"].Number(), levels[3]["triangles"].Number());
  }
}

TEST_F(CliCostTest, InfoGivesTheDefaultExportsFigureAndWritesNothing) {
  const testing::CliRun text = Run({"info", Path("cone.tga")});
  ASSERT_EQ(text.status, 0) << text.err;
  // substr(6) below cuts off "cone: ", four letters, a colon and a space, because info puts its
  // own label before the figure.
  const std::string line = UploadCostLine("cone", EstimateUploadCost(*cone_, Stitching{}, Settings{}));
  EXPECT_NE(text.out.find("\ndefault export: " + line.substr(6) + "\n"), std::string::npos) << text.out;

  const testing::CliRun json = Run({"info", "--json", Path("cone.tga")});
  ASSERT_EQ(json.status, 0) << json.err;
  // Must stay ahead of the export further down, which writes this very file.
  EXPECT_FALSE(std::filesystem::exists(Path("cone-high.dae")));
  // The object the export prints for the default settings, with how the map
  // read after the input, and its files named as what an export would write
  // (nothing was written).
  const testing::CliRun exported = Run({"export", "--json", Path("cone.tga"), "--no-sync"});
  ASSERT_EQ(exported.status, 0) << exported.err;
  std::string expected = exported.out;
  const size_t files = expected.find(",\"files\":");
  ASSERT_NE(files, std::string::npos) << expected;
  // The 9 characters replaced are ,"files": with its comma, quotes and colon. The rest of the
  // export's line stays, so the comparison also pins the order of the keys and the way numbers are
  // printed.
  expected.replace(files, 9,
                   ",\"stitching\":\"sphere\",\"mirror\":false,\"invert\":false,\"stitching_from\":"
                   "\"stored\",\"stitching_tolerant\":false,"
                   "\"gamma\":null,\"would_write\":");
  EXPECT_EQ(json.out, expected);
  EXPECT_EQ(json.out.find("\"files\""), std::string::npos);
  ASSERT_EQ(Lines(json.out).size(), 1u);
  // Checks that the line is well-formed JSON; the value itself isn't needed.
  ParseLine(Lines(json.out)[0]);

  // A picture that is no sculpt has no figure; with --json that is an error.
  TVCLBitmapEx pic(100, 100);
  SavePictureFile(pic, Path("photo.bmp"));
  const testing::CliRun photo = Run({"info", Path("photo.bmp")});
  EXPECT_EQ(photo.status, 0);
  EXPECT_EQ(photo.out.find("download weight"), std::string::npos) << photo.out;
  // The same picture that plain info accepts with status 0 gives status 1 here, and nothing on
  // standard output that could be taken for a result.
  const testing::CliRun photoJson = Run({"info", "--json", Path("photo.bmp")});
  EXPECT_EQ(photoJson.status, 1);
  EXPECT_TRUE(photoJson.out.empty());
}

TEST_F(CliCostTest, OptimizeAutoWritesTheLightestModeTheUploaderAccepts) {
  for (const char* input : {"vase.tga", "cone.tga"}) {
    const TSPCtrlState& s = std::string(input) == "vase.tga" ? *vase_ : *cone_;
    double lightest = 1e9;
    int best = -1;
    // Finds the expected mode by trying each one. The comparison is strict, so on equal weights
    // the mode listed first is kept, and the tool has to settle a tie the same way.
    for (const int mode : {0, 1, 2, kOptimizeLightest}) {
      Settings st;
      st.OptimizeMesh = mode;
      const UploadCost c = EstimateUploadCost(s, Stitching{}, st);
      // With every mode accepted, the lightest one is simply the smallest weight; a refused mode
      // would have to be left out of the search.
      ASSERT_TRUE(PassesUploaderChecks(c));
      if (c.weight.download < lightest) lightest = c.weight.download, best = mode;
    }
    const testing::CliRun run = Run({"export", "--optimize", "auto", "--json", Path(input), "--no-sync"});
    ASSERT_EQ(run.status, 0) << run.err;
    const Json j = ParseLine(Lines(run.out).at(0));
    // JSON names the mode by its number, even the lightest one, which the text output further down
    // spells as a word.
    EXPECT_EQ(j["optimize"].Number(), best) << input;
    EXPECT_FLOAT_EQ(float(j["download_weight"].Number()), float(lightest));
    // The files written are that mode's export.
    Settings st;
    st.OptimizeMesh = best;
    // Both inputs have four-letter names, so substr(0, 4) cuts off ".tga".
    const std::string document = Path(std::string(input).substr(0, 4) + ".dae");
    for (const ExportedFile& f :
         ColladaExportFiles(s, Stitching{}, st, document, ExportTexture{}, {"ORVEL PROJECT", ""})) {
      const std::string got = Slurp(f.name);
      // Same but for the two dates, which have the same length and may fall
      // on either side of a second.
      ASSERT_EQ(got.size(), f.bytes.size()) << f.name;
      EXPECT_EQ(testing::WithoutDates(got), testing::WithoutDates(f.bytes)) << f.name;
    }
    const testing::CliRun textRun = Run({"export", "--optimize", "auto", Path(input), "--no-sync"});
    const std::string named = best == kOptimizeLightest ? "lightest" : std::to_string(best);
    EXPECT_NE(textRun.out.find("[optimize " + named + "]\n"), std::string::npos) << textRun.out;
  }
  const testing::CliRun bad = Run({"export", "--optimize", "best", Path("vase.tga")});
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.err.find("--optimize must be 0, 1, 2, lightest or auto"), std::string::npos) << bad.err;
}

// One scale range, 0.01 to 64 in hundredths: a smaller scale makes a smaller
// object (the documents' node scale and the radius the weight is charged for),
// and anything else is refused before a file is written.
TEST_F(CliCostTest, ScaleFromAHundredthTo64MakesTheObjectThatSize) {
  // Returns the first scale element with its tags, or an empty string if there is none. The 8 is
  // the length of the closing tag, which the search finds only the start of.
  auto nodeScale = [&](const std::string& document) {
    const std::string text = Slurp(document);
    const size_t at = text.find("<scale>");
    return at == std::string::npos ? std::string() : text.substr(at, text.find("</scale>", at) + 8 - at);
  };
  // Zero means not yet measured. The first row sets it, so the row with scale 1 must stay first:
  // later radii are divided by this one and by their own scale, which should give 1.
  double unitRadius = 0;
  // The node's scale is half the option's: 1 gives 0.5 and 64 gives 32. At 0.01 it is 0.005, which
  // five decimals still show exactly.
  for (const auto& [scale, node] : {std::pair{"1", "<scale>0.50000 0.50000 0.50000</scale>"},
                                    {"0.5", "<scale>0.25000 0.25000 0.25000</scale>"},
                                    {"0.01", "<scale>0.00500 0.00500 0.00500</scale>"},
                                    {"64", "<scale>32.00000 32.00000 32.00000</scale>"}}) {
    const testing::CliRun run = Run({"export", "--json", Path("vase.tga"), "--scale", scale, "--no-sync"});
    ASSERT_EQ(run.status, 0) << scale << run.err;
    EXPECT_TRUE(run.err.empty()) << run.err;
    EXPECT_EQ(nodeScale(Path("vase-high.dae")), node) << scale;
    // The number is taken within this one expression, as the reference from the lookup points into
    // a temporary that is gone after it.
    const double radius = ParseLine(Lines(run.out).at(0))["radius"].Number();
    if (unitRadius == 0) unitRadius = radius;
    EXPECT_NEAR(radius / unitRadius / std::stod(scale), 1.0, 1e-6) << scale;
  }

  // Values on both sides of the range, some just past its ends (0.005 and 64.01), and 0.125, which
  // lies inside it but has three decimals.
  for (const char* bad : {"0", "0.005", "-1", "64.01", "100", "0.125", "1e-3", "inf"}) {
    // The accepted scales above left this file behind; unless it is removed, the last check
    // couldn't tell whether the refused run wrote it.
    std::filesystem::remove(Path("vase-high.dae"));
    const testing::CliRun run = Run({"export", Path("vase.tga"), "--scale", bad});
    EXPECT_EQ(run.status, 2) << bad;
    // "inf" is turned down as no number at all, so it gets another message than the values that
    // are read and then found out of range or too fine.
    const std::string word = std::string(bad) == "inf" ? "--scale needs a number"
                                                       : "--scale must be from 0.01 to 64 with at most two "
                                                         "decimals, not '" +
                                                             std::string(bad) + "'";
    EXPECT_NE(run.err.find(word), std::string::npos) << run.err;
    EXPECT_TRUE(run.out.empty()) << run.out;
    EXPECT_FALSE(std::filesystem::exists(Path("vase-high.dae"))) << bad;
  }
}

}  // namespace
}  // namespace tornex
