#pragma once
// Every export option once: what it is, its range, and how each front end
// shows it. The command line's parser and --help, the COLLADA option dialog,
// the settings store, the web binding and the page's option form (generated
// from it at build time) all read this table; nothing else lists the export
// options. Adding one is one row in export_options.cpp (and its field in
// Settings, which holds its default).

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "model/settings.h"

namespace tornex {

enum class OptionKind {
  Number,  // a real number within [min, max]
  Flag,    // on or off
  Choice,  // one of `choices`; the value is the item's index
};

// One item of a Choice option: its command-line word, its caption in the
// dialog's and the page's list, and a tip ("" for none).
struct OptionChoice {
  std::string word;
  std::string caption;
  std::string tip;
};

// The Settings field an option lives in, and so its stored type. A Choice
// stored as a bool is the item 0 (false) or 1 (true).
using ExportOptionField = std::variant<int Settings::*, double Settings::*, bool Settings::*>;

struct ExportOption {
  std::string name = {};  // for people and tests: the Settings field's name
  OptionKind kind;
  ExportOptionField field;
  // Number: the range, the step of the dialog's arrows, the decimals shown,
  // and the decimals every value is rounded to (-1: kept as given).
  double min = 0, max = 0, increment = 0;
  int decimals = 0;
  int keptDecimals = -1;
  std::string unit = {};  // "degrees": said in messages only
  std::vector<OptionChoice> choices = {};
  // The command line: a Flag's option gives it the value other than its
  // default ("--no-lod" turns "Save LOD" off); the others take a value,
  // named `cliValue` in the usage line.
  std::string cliFlag = {};
  std::string cliValue = {};
  std::string cliHelp = {};  // one line for `export --help`
  // The settings store: group and key.
  std::string settingsGroup = {};
  std::string settingsKey = {};
  // The dialog: the caption (a field's label, a check box's text; none for a
  // list), the control's object name, its tip. Number fields are
  // TBMDSpinEdit, flags QCheckBox, choices QComboBox.
  std::string caption = {};
  std::string dialogControl = {};
  std::string tip = {};
  // The page and the binding: the key in the options object, the camelCase
  // of the command-line option, whose value is what the command line says: a
  // Flag true when its option is given, a Choice its word, a Number the
  // number. pageControl is the form control's element id.
  std::string pageKey = {};
  std::string pageControl = {};
  // The field of `export --json` that reports what was used, "" for none.
  std::string jsonField = {};
};

// The options in the order the dialog and the page show them.
std::span<const ExportOption> ExportOptions();
const ExportOption* FindExportOption(std::string_view cliFlagOrPageKey);

// The value an option has in s: a Number as it is, a Flag 0 or 1, a Choice
// its item's index.
double OptionValue(const ExportOption& o, const Settings& s);
void SetOptionValue(const ExportOption& o, Settings& s, double value);
double DefaultOptionValue(const ExportOption& o);
// The value the export takes for one given: NaN becomes the default, a
// Number is rounded to its kept decimals and limited to its range, a Flag is 0 or
// 1, a Choice an index within its items.
double CheckedOptionValue(const ExportOption& o, double value);
// A Number given on the command line: within the range and with no more
// than its kept decimals.
bool IsExactOptionValue(const ExportOption& o, double value);

// The value a Flag takes when its option is given or not, and the index of a
// Choice's word (none for a word it does not have).
double FlagOptionValue(const ExportOption& o, bool given);
std::optional<double> ChoiceOptionValue(const ExportOption& o, std::string_view word);

// Applies every option's check to the values read from the settings store.
void CheckExportOptions(Settings& s);

// The command-line words that give an option the value: {"--no-lod"},
// {"--optimize", "auto"}, {"--scale", "2.5"}; none for a Flag at its default.
std::vector<std::string> OptionCliArgs(const ExportOption& o, double value);

// A number as the command line and the messages write it: the shortest text
// that reads back as the same double ("0.01", "64", "2.5").
std::string OptionNumberText(double v);
// "no", "one" to "six", then digits.
std::string DecimalsWord(int decimals);

}  // namespace tornex
