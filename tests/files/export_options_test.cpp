/*
 * Checks the table of export options that the command line, the stored settings, the dialog and
 * the page all draw on. One group of tests looks at the rows themselves: unique names, matching
 * keys and usable defaults. The others follow a value through the helpers: CheckedOptionValue
 * repairs it or IsExactOptionValue judges it, SetOptionValue puts it into Settings, and
 * OptionCliArgs turns it back into command-line words. An option is a number throughout, so flags
 * and choices travel as doubles too.
 */
#include "files/export_options.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <set>

#include "files/file_formats.h"

namespace tornex {
namespace {

// Throws on an unknown flag, so a misspelt name fails the test with that name in the message
// instead of dereferencing null.
const ExportOption& Option(std::string_view flag) {
  const ExportOption* o = FindExportOption(flag);
  if (!o) throw std::runtime_error("no option " + std::string(flag));
  return *o;
}

// "--no-physics" -> "noPhysics": the page's and the binding's key is the
// command line's option in camelCase, as the script API promises.
std::string CamelCase(std::string_view flag) {
  std::string key;
  bool upper = false;
  // Drops the leading "--"; a flag shorter than two characters would make substr throw.
  for (char c : flag.substr(2)) {
    if (c == '-') {
      upper = true;
      continue;
    }
    // toupper is undefined for negative values other than EOF, and a plain char may be negative,
    // hence the cast.
    key.push_back(upper ? char(std::toupper(static_cast<unsigned char>(c))) : c);
    upper = false;
  }
  return key;
}

TEST(ExportOptionsTest, EachOptionIsNamedOnceInEveryFrontEnd) {
  // A set for each front end: the same name may appear in two of them, but a repeat within one
  // makes insert return false in second.
  std::set<std::string> flags, keys, controls, pageKeys, pageControls;
  for (const ExportOption& o : ExportOptions()) {
    EXPECT_TRUE(flags.insert(o.cliFlag).second) << o.name;
    EXPECT_TRUE(keys.insert(o.settingsGroup + "/" + o.settingsKey).second) << o.name;
    EXPECT_TRUE(controls.insert(o.dialogControl).second) << o.name;
    EXPECT_TRUE(pageKeys.insert(o.pageKey).second) << o.name;
    EXPECT_TRUE(pageControls.insert(o.pageControl).second) << o.name;
    EXPECT_EQ(o.pageKey, CamelCase(o.cliFlag)) << o.name;
    EXPECT_EQ(o.settingsGroup, "Collada") << o.name;
    EXPECT_FALSE(o.cliHelp.empty()) << o.name;
    // Both tests run in both directions: a Choice must have items and nothing else may have them,
    // and likewise a value word for Number.
    EXPECT_EQ(o.kind == OptionKind::Choice, !o.choices.empty()) << o.name;
    EXPECT_EQ(o.kind == OptionKind::Number, !o.cliValue.empty()) << o.name;
    // Settings{} holds the defaults: each must be a value the option takes.
    EXPECT_EQ(CheckedOptionValue(o, DefaultOptionValue(o)), DefaultOptionValue(o)) << o.name;
  }
  // The keys users' stored settings are read by never change.
  for (const char* key : {"Hard Angle", "Scale", "Optimize Mesh", "Save OBJ2", "Save LOD",
                          "Save Cube Phisics", "SL File Names", "Save glTF"})
    EXPECT_TRUE(keys.count(std::string("Collada/") + key)) << key;
}

TEST(ExportOptionsTest, ValuesFromOutsideAreCheckedAsTheExportTakesThem) {
  struct Case {
    const char* flag;
    double given, taken;
  };
  // Out-of-range values go to the nearest bound, 0.01 to 64 for the scale and 0 to 180 for the
  // angle, while NaN gives the default, 1 or 75. The scale is cut to hundredths, and the tie 0.125
  // gives 0.12, not 0.13. A choice drops its fraction, 2.7 to 2, and one past the end becomes
  // kOptimizeAuto.
  const Case cases[] = {
      {"--scale", 1.234, 1.23},   {"--scale", 0.125, 0.12},
      {"--scale", 0.001, 0.01},   {"--scale", 99, 64},
      {"--scale", NAN, 1},        {"--hard-angle", -5, 0},
      {"--hard-angle", 200, 180}, {"--hard-angle", 45.12345, 45.12345},
      {"--hard-angle", NAN, 75},  {"--optimize", 7, kOptimizeAuto},
      {"--optimize", -1, 0},      {"--optimize", 2.7, 2},
      {"--no-lod", 3, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CheckedOptionValue(Option(c.flag), c.given), c.taken) << c.flag << " " << c.given;

  // A stored scale keeps hundredths: 0.5 stays, a third of a hundredth goes.
  for (const auto& [stored, read] : {std::pair{0.5, 0.5}, {0.333, 0.33}, {64.004, 64.0}, {-2.0, 0.01}}) {
    // All three fields are set before the one call, so each must be repaired whatever state the
    // others are in.
    Settings s;
    s.ExportScale = stored;
    s.HardAngle = NAN;
    s.OptimizeMesh = 9;
    CheckExportOptions(s);
    EXPECT_DOUBLE_EQ(s.ExportScale, read) << stored;
    EXPECT_EQ(s.HardAngle, 75.0);
    EXPECT_EQ(s.OptimizeMesh, kOptimizeAuto);
  }

  // The command line refuses rather than rounds.
  EXPECT_TRUE(IsExactOptionValue(Option("--scale"), 2.57));
  // 2.575 lies between two hundredths and 0 is below the smallest scale; the angle has a range but
  // no such step, so 45.12345 is exact.
  EXPECT_FALSE(IsExactOptionValue(Option("--scale"), 2.575));
  EXPECT_FALSE(IsExactOptionValue(Option("--scale"), 0));
  EXPECT_TRUE(IsExactOptionValue(Option("--hard-angle"), 45.12345));
  EXPECT_FALSE(IsExactOptionValue(Option("--hard-angle"), 180.5));
}

// Each option reaches its Settings field, and the command-line words that
// give a value are those the parser takes.
TEST(ExportOptionsTest, ValuesReachTheirSettingsAndTheirCommandLineWords) {
  Settings s;
  // The flag is worded as a negative: giving it stores 0 and clears SaveLOD, whereas giving --obj
  // stores 1 and sets SaveOBJ2.
  SetOptionValue(Option("--no-lod"), s, FlagOptionValue(Option("--no-lod"), true));
  SetOptionValue(Option("--obj"), s, FlagOptionValue(Option("--obj"), true));
  SetOptionValue(Option("--optimize"), s, *ChoiceOptionValue(Option("--optimize"), "auto"));
  SetOptionValue(Option("--format"), s, *ChoiceOptionValue(Option("--format"), "gltf"));
  SetOptionValue(Option("--scale"), s, 2.5);
  EXPECT_FALSE(s.SaveLOD);
  EXPECT_TRUE(s.SaveOBJ2);
  EXPECT_EQ(s.OptimizeMesh, kOptimizeAuto);
  EXPECT_EQ(ExportFormatOf(s), SculptFormat::Gltf);
  EXPECT_EQ(s.ExportScale, 2.5);
  // A word outside the list gives nullopt, so dereferencing the result directly, as above, is only
  // right for words known to be in the table.
  EXPECT_EQ(ChoiceOptionValue(Option("--optimize"), "3"), std::nullopt);

  using Words = std::vector<std::string>;
  EXPECT_EQ(OptionCliArgs(Option("--no-lod"), 0), Words{"--no-lod"});
  EXPECT_EQ(OptionCliArgs(Option("--no-lod"), 1), Words{});  // the default: nothing to say
  EXPECT_EQ(OptionCliArgs(Option("--obj"), 1), Words{"--obj"});
  // The extra parentheses keep the macro from splitting its arguments at the comma inside the
  // braces.
  EXPECT_EQ(OptionCliArgs(Option("--scale"), 2.5), (Words{"--scale", "2.5"}));
  EXPECT_EQ(OptionCliArgs(Option("--scale"), 0.07), (Words{"--scale", "0.07"}));
  EXPECT_EQ(OptionCliArgs(Option("--optimize"), kOptimizeLightest), (Words{"--optimize", "lightest"}));
  EXPECT_EQ(OptionCliArgs(Option("--format"), 1), (Words{"--format", "gltf"}));
}

// The format list is the table of formats' export rows, COLLADA first.
TEST(ExportOptionsTest, FormatItemsAreTheExportFormats) {
  const ExportOption& format = Option("--format");
  const std::vector<std::string_view> words = FormatCliNames(kExports);
  // Must stop the test on a mismatch, because the loop indexes choices by the positions in words.
  ASSERT_EQ(format.choices.size(), words.size());
  for (size_t k = 0; k < words.size(); ++k) {
    EXPECT_EQ(format.choices[k].word, words[k]);
    Settings s;
    // A choice's value is its position in the list, so reordering the export rows changes what a
    // stored number means.
    SetOptionValue(format, s, double(k));
    EXPECT_EQ(FormatRow(ExportFormatOf(s)).cliName, words[k]);
  }
  EXPECT_EQ(format.choices[0].caption, "COLLADA (.dae)");
  EXPECT_EQ(format.choices[1].caption, "glTF (.glb)");
}

}  // namespace
}  // namespace tornex
