/*
 * Holds the table of export options and the functions that read, check, set and print their
 * values. A value travels as a double whatever type its Settings field has; OptionValue and
 * SetOptionValue convert it through the row's member pointer. CheckedOptionValue brings a value
 * into the option's range, and both SetOptionValue and OptionCliArgs pass through it. Defaults are
 * not in the table: they are read from a freshly made Settings.
 */
#include "files/export_options.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "base/float_chars.h"
#include "export/lightest_levels.h"
#include "files/file_formats.h"

namespace tornex {
namespace {

// The scale's range: 0.01 (the smallest prim in-world) to 64, in hundredths; a
// scale of 0 would export an object of no size.
constexpr double kMinExportScale = 0.01;
constexpr double kMaxExportScale = 64.0;

// The export formats as a list's items: "collada" / "COLLADA (.dae)", ...
// Item 0 is the format written when no format setting is on, item 1 the one
// "Save glTF" chooses.
std::vector<OptionChoice> FormatChoices() {
  std::vector<OptionChoice> items;
  for (const FileFormat& f : kFileFormats) {
    if (!(f.uses & kExports)) continue;
    // The choice is stored in the bool SaveGLTF, so an item's index must equal the stored value.
    // The first export row must therefore have no setting (index 0, false), and a later one must
    // have SaveGLTF (index 1, true). Any other order in kFileFormats throws on the first use of
    // the options.
    if ((f.exportSetting != nullptr) != !items.empty() ||
        (f.exportSetting != nullptr && f.exportSetting != &Settings::SaveGLTF))
      throw std::logic_error("the format option holds COLLADA and then the format of \"Save glTF\"");
    items.push_back({std::string(f.cliName), std::string(f.name) + " (" + FirstExtension(f) + ")", ""});
  }
  return items;
}

std::vector<ExportOption> MakeExportOptions() {
  // The budgets are printed from the constants themselves, so the tip follows when they change.
  const std::string lightestTip = "Lower levels with the fewest bytes whose shape stays within " +
                                  OptionNumberText(kErrorBudgetPixels[0]) + ", " +
                                  OptionNumberText(kErrorBudgetPixels[1]) + " and " +
                                  OptionNumberText(kErrorBudgetPixels[2]) +
                                  " pixels\nof the high level where the viewer starts to show them";
  // Designators must follow the order of ExportOption's members; those left out take the defaults
  // declared there. The position of an item in .choices is the value stored in Settings, so moving
  // or inserting one changes what saved settings mean: "lightest" is 3 and "auto" is 4.
  return {
      {.name = "ExportScale",
       .kind = OptionKind::Number,
       .field = &Settings::ExportScale,
       .min = kMinExportScale,
       .max = kMaxExportScale,
       .increment = 0.1,
       .decimals = 2,
       .keptDecimals = 2,
       .cliFlag = "--scale",
       .cliValue = "S",
       .cliHelp = "the size of the exported object, 1 for the sculpt as it is",
       .settingsGroup = "Collada",
       .settingsKey = "Scale",
       .caption = "Scale",
       .dialogControl = "BMDSpinEdit2",
       .tip = "The size of the exported object, 1 for the sculpt as it is: " +
              OptionNumberText(kMinExportScale) + " to " + OptionNumberText(kMaxExportScale),
       .pageKey = "scale",
       .pageControl = "opt-scale"},
      {.name = "HardAngle",
       .kind = OptionKind::Number,
       .field = &Settings::HardAngle,
       .min = 0,
       .max = 180,
       .increment = 1,
       .decimals = 3,
       .unit = "degrees",
       .cliFlag = "--hard-angle",
       .cliValue = "DEG",
       .cliHelp = "faces that meet at a sharper angle keep their own normals: a hard edge",
       .settingsGroup = "Collada",
       .settingsKey = "Hard Angle",
       .caption = "Hard Angle",
       .dialogControl = "BMDSpinEdit1",
       .pageKey = "hardAngle",
       .pageControl = "opt-hard-angle"},
      {.name = "SaveOBJ2",
       .kind = OptionKind::Flag,
       .field = &Settings::SaveOBJ2,
       .cliFlag = "--obj",
       .cliHelp = "also write the high level as OBJ and MTL files (NAME-Collada.obj, NAME-Collada.mtl)",
       .settingsGroup = "Collada",
       .settingsKey = "Save OBJ2",
       .caption = "Save .dae and .obj File",
       .dialogControl = "CheckBox2",
       .pageKey = "obj",
       .pageControl = "opt-obj"},
      {.name = "SaveLOD",
       .kind = OptionKind::Flag,
       .field = &Settings::SaveLOD,
       .cliFlag = "--no-lod",
       .cliHelp = "write the high level alone instead of four levels of detail",
       .settingsGroup = "Collada",
       .settingsKey = "Save LOD",
       .caption = "Save lowest/low/medium/high LoD",
       .dialogControl = "CheckBox1",
       .pageKey = "noLod",
       .pageControl = "opt-lod"},
      {.name = "SaveCubePhisics",
       .kind = OptionKind::Flag,
       .field = &Settings::SaveCubePhisics,
       .cliFlag = "--no-physics",
       .cliHelp = "write no physics box",
       .settingsGroup = "Collada",
       .settingsKey = "Save Cube Phisics",
       .caption = "Save Cube Phisics Shape",
       .dialogControl = "CheckBox3",
       .pageKey = "noPhysics",
       .pageControl = "opt-physics"},
      {.name = "SaveSLNames",
       .kind = OptionKind::Flag,
       .field = &Settings::SaveSLNames,
       .cliFlag = "--sl-names",
       .cliHelp = "name the files as the Second Life uploader finds them: NAME.dae, NAME_LOD2.dae, "
                  "NAME_LOD1.dae, NAME_LOD0.dae, NAME_PHYS.dae",
       .settingsGroup = "Collada",
       .settingsKey = "SL File Names",
       .caption = "Second Life file names",
       .dialogControl = "CheckBox4",
       .tip = "NAME.dae, NAME_LOD2.dae, NAME_LOD1.dae, NAME_LOD0.dae and NAME_PHYS.dae,\n"
              "the names the Second Life uploader loads by itself",
       .pageKey = "slNames",
       .pageControl = "opt-sl-names"},
      {.name = "OptimizeMesh",
       .kind = OptionKind::Choice,
       .field = &Settings::OptimizeMesh,
       .choices = {{"0", "Not optimize vertices", ""},
                   {"1", "Optimize vertices - Keep UVMap", ""},
                   {"2", "Optimize vertices", ""},
                   {"lightest", "Lightest", lightestTip},
                   {"auto", "Auto (lowest download weight)",
                    "Each mode weighed, and the one with the lowest download weight\n"
                    "whose levels the uploader accepts written"}},
       .cliFlag = "--optimize",
       .cliHelp = "how the levels' meshes are built",
       .settingsGroup = "Collada",
       .settingsKey = "Optimize Mesh",
       .caption = "Optimize",
       .dialogControl = "ComboBox1",
       .pageKey = "optimize",
       .pageControl = "opt-optimize",
       .jsonField = "optimize"},
      {.name = "SaveGLTF",
       .kind = OptionKind::Choice,
       .field = &Settings::SaveGLTF,
       .choices = FormatChoices(),
       .cliFlag = "--format",
       .cliHelp = "the files' format",
       .settingsGroup = "Collada",
       .settingsKey = "Save glTF",
       .caption = "Format",
       .dialogControl = "ComboBox2",
       .tip = "glTF: for the Second Life uploader of viewer 7.2 and later and for any modern tool\n"
              "(Blender, game engines, web viewers); each .glb carries its texture inside.\n"
              "COLLADA: for older viewers and tools. Both land in-world alike, at the same download weight.",
       .pageKey = "format",
       .pageControl = "opt-format"},
  };
}

}  // namespace

std::span<const ExportOption> ExportOptions() {
  // Built once, on the first call, and kept until the program ends, so the span and the pointers
  // FindExportOption returns stay valid.
  static const std::vector<ExportOption> options = MakeExportOptions();
  return options;
}

// One search serves both spellings: "--scale" and "scale" find the same row. The match is exact,
// and an unknown name gives null.
const ExportOption* FindExportOption(std::string_view cliFlagOrPageKey) {
  for (const ExportOption& o : ExportOptions())
    if (o.cliFlag == cliFlagOrPageKey || o.pageKey == cliFlagOrPageKey) return &o;
  return nullptr;
}

double OptionValue(const ExportOption& o, const Settings& s) {
  // The visit picks the pointer type the row holds; a bool field reads as 0 or 1, which is also
  // the item index of a Choice stored as a bool.
  return std::visit([&](auto member) { return double(s.*member); }, o.field);
}

void SetOptionValue(const ExportOption& o, Settings& s, double value) {
  // Checked before it is stored, so the field cannot receive a value outside the option's range,
  // and NaN puts the default back.
  const double v = CheckedOptionValue(o, value);
  std::visit(
      [&](auto member) {
        using T = std::remove_reference_t<decltype(s.*member)>;
        // bool is tested first so that nonzero becomes true explicitly. The int branch drops a
        // fraction, which a Choice no longer has after the check.
        if constexpr (std::is_same_v<T, bool>)
          s.*member = v != 0;
        else if constexpr (std::is_same_v<T, int>)
          s.*member = int(v);
        else
          s.*member = v;
      },
      o.field);
}

double DefaultOptionValue(const ExportOption& o) {
  // Settings' own member initialisers are the one source of defaults. This does not go through
  // CheckedOptionValue, which calls it for NaN, so the two cannot recurse.
  return OptionValue(o, Settings{});
}

double CheckedOptionValue(const ExportOption& o, double value) {
  // NaN has to go first: it compares false with everything, so clamp would let it through, and
  // converting it to an int or an index is undefined.
  if (std::isnan(value)) return DefaultOptionValue(o);
  switch (o.kind) {
    case OptionKind::Number:
      // With two kept decimals 2.346 becomes 234.6, then 235, then 2.35. Rounding comes before the
      // limits so that its result is limited too: 0.004 rounds to 0 and is then raised to the
      // scale's minimum of 0.01.
      if (o.keptDecimals >= 0) {
        const double p = std::pow(10.0, o.keptDecimals);
        value = std::nearbyint(value * p) / p;
      }
      return std::clamp(value, o.min, o.max);
    case OptionKind::Flag:
      return value != 0 ? 1 : 0;
    case OptionKind::Choice:
      // A fraction is cut off, not rounded: 2.9 is item 2. With five items -1 becomes 0 and 9
      // becomes 4. The list must not be empty, since size() - 1 is unsigned and would wrap.
      return std::clamp(std::trunc(value), 0.0, double(o.choices.size() - 1));
  }
  // Reached only by a kind outside the enum; the value then passes unchanged.
  return value;
}

bool IsExactOptionValue(const ExportOption& o, double value) {
  // Written as a negation so that NaN, for which both comparisons are false, is refused as well.
  if (!(value >= o.min && value <= o.max)) return false;
  if (o.keptDecimals < 0) return true;
  // Decimal fractions are rarely exact in binary: 0.29 * 100 comes out just below 29, so a small
  // tolerance is needed. 0.295 gives 29.5, half a unit away, and is refused.
  const double scaled = value * std::pow(10.0, o.keptDecimals);
  return std::abs(scaled - std::nearbyint(scaled)) < 1e-6;
}

double FlagOptionValue(const ExportOption& o, bool given) {
  const double fallback = DefaultOptionValue(o);
  // A Flag is 0 or 1, so 1 - fallback is the other value: an option whose default is 1 is turned
  // off by giving it, one whose default is 0 is turned on.
  return given ? 1 - fallback : fallback;
}

std::optional<double> ChoiceOptionValue(const ExportOption& o, std::string_view word) {
  // Words match exactly, case included; the index found is the value SetOptionValue takes.
  for (size_t k = 0; k < o.choices.size(); ++k)
    if (o.choices[k].word == word) return double(k);
  return std::nullopt;
}

void CheckExportOptions(Settings& s) {
  // Each field is read and written back through SetOptionValue, which does the checking; a value
  // already valid stays the same.
  for (const ExportOption& o : ExportOptions()) SetOptionValue(o, s, OptionValue(o, s));
}

std::vector<std::string> OptionCliArgs(const ExportOption& o, double value) {
  // Checking first keeps the index into choices below within bounds and makes a Flag exactly 0 or
  // 1, so that comparing it with its default by == is sound.
  const double v = CheckedOptionValue(o, value);
  switch (o.kind) {
    case OptionKind::Flag:
      // A Flag's option can only say "not the default", so the default is expressed by leaving it
      // out. The other kinds name their value even when it is the default.
      if (v == DefaultOptionValue(o)) return {};
      return {o.cliFlag};
    case OptionKind::Choice:
      return {o.cliFlag, o.choices[size_t(v)].word};
    case OptionKind::Number:
      return {o.cliFlag, OptionNumberText(v)};
  }
  return {};
}

std::string OptionNumberText(double v) {
  char buf[64];
  const auto r = FloatToChars(buf, buf + sizeof buf, v);
  // The text is taken up to r.ptr, so no terminating zero is needed in the buffer.
  return std::string(buf, r.ptr);
}

std::string DecimalsWord(int decimals) {
  static const char* const kWords[] = {"no", "one", "two", "three", "four", "five", "six"};
  // The table has words for 0 to 6 only; outside that, 7 gives "7" and -1 gives "-1" instead of
  // reading past its ends.
  return decimals >= 0 && decimals <= 6 ? kWords[decimals] : std::to_string(decimals);
}

}  // namespace tornex
