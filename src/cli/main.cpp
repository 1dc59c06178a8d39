// tornex-cli: loads, converts and exports sculpts without a display.

#include <algorithm>
#include <iostream>
#include <optional>
#include <span>
#include <string_view>

#include "base/heap.h"
#include "cli/commands.h"
#include "files/credits.h"
#include "files/export_options.h"
#include "files/file_formats.h"

namespace tornex::cli {
namespace {

// One row of the command table. Main matches name and calls run; usage and summary may hold {NAME}
// marks, so both must pass through WithFormats before they are printed.
struct Command {
  const char* name;
  const char* usage;    // the words after the command's name
  const char* summary;  // one line for --help
  // The result becomes the exit status of the process. A wrong call is reported by throwing
  // UsageError, which Main turns into a message and the usage line.
  int (*run)(const Args&, std::ostream&, std::ostream&);
  // Null for a command with no list of options; Main tests it before calling.
  std::string (*options)() = nullptr;  // a line per option for COMMAND --help
};

// The words an export option takes on the command line: "--scale S", "--optimize 0|1|2|lightest|auto".
std::string OptionUsage(const ExportOption& o) {
  // A flag takes no value, so its name is the whole usage. Below the next test the option can only
  // be a choice, whose words are joined with bars.
  if (o.kind == OptionKind::Flag) return o.cliFlag;
  if (o.kind == OptionKind::Number) return o.cliFlag + " " + o.cliValue;
  std::vector<std::string_view> words;
  for (const OptionChoice& c : o.choices) words.push_back(c.word);
  return o.cliFlag + " " + JoinWords(words, "|", "|");
}

// {--scale} is the option's usage in brackets; {--scale min}, {--scale max},
// {--scale kept} (its decimals in words) and {--scale default} its figures.
std::optional<std::string> OptionText(std::string_view name) {
  // Without a space this is npos, and substr(0, npos) takes the whole name. "--scale min" splits
  // at 7 into the option "--scale" and the figure "min".
  const size_t space = name.find(' ');
  const ExportOption* o = FindExportOption(name.substr(0, space));
  if (!o) return std::nullopt;
  // The npos case needs its own branch: npos + 1 wraps to 0, and substr(0) would give the option's
  // name as the figure asked for.
  const std::string_view what = space == std::string_view::npos ? "" : name.substr(space + 1);
  if (what.empty()) {
    std::string usage(1, '[');
    usage.append(OptionUsage(*o)).push_back(']');
    return usage;
  }
  if (what == "min") return OptionNumberText(o->min);
  if (what == "max") return OptionNumberText(o->max);
  if (what == "kept") return DecimalsWord(o->keptDecimals);
  if (what == "default") return OptionNumberText(DefaultOptionValue(*o));
  // Not numbered text here is left to FormatList, which prints an unknown figure back in its
  // braces.
  return std::nullopt;
}

// The export options, one a line, for `export --help`.
std::string ExportOptionsHelp() {
  std::string text = "options of the export (the dialog's \"Collada Option\"):\n";
  for (const ExportOption& o : ExportOptions()) {
    std::string line(2, ' ');
    line.append(OptionUsage(o));
    // Pads the line so that the help texts start in one column, with at least two spaces after a
    // long usage: a usage of 8 characters makes a line of 10, padded to 34, while one of 40 makes
    // 42, padded to 44.
    line.resize(std::max<size_t>(line.size() + 2, 34), ' ');
    line += o.cliHelp;
    // For a choice this number is an index into choices, so it must lie within that list: the
    // default's word is looked up below without a bounds check.
    const double fallback = DefaultOptionValue(o);
    // Flags match neither branch and get their help text alone. A negative keptDecimals means that
    // no limit on decimals is printed.
    if (o.kind == OptionKind::Number) {
      line += " (" + OptionNumberText(o.min) + " to " + OptionNumberText(o.max) +
              (o.unit.empty() ? "" : " " + o.unit) +
              (o.keptDecimals >= 0 ? ", at most " + DecimalsWord(o.keptDecimals) + " decimals" : "") +
              "; default " + OptionNumberText(fallback) + ")";
    } else if (o.kind == OptionKind::Choice) {
      line += ":";
      for (const OptionChoice& c : o.choices)
        line.append(&c == &o.choices.front() ? " " : ", ").append(c.word).append(" ").append(c.caption);
      line += " (default " + o.choices[size_t(fallback)].word + ")";
    }
    text += line + "\n";
  }
  return text;
}

// The lists of formats in the usage lines and summaries come from the table
// of formats; each {NAME} below is replaced as it is printed.
std::string FormatList(std::string_view name) {
  // The fixed names are tried first and anything else is looked up as an export option, so a new
  // fixed name must be added above that lookup.
  if (name == "maps in")
    return JoinWords(FormatExtensions(kLoads, SculptFileKind::SculptMap, true), " ", " ");
  if (name == "maps out") return JoinWords(FormatExtensions(kSaves, SculptFileKind::SculptMap), " ", " ");
  if (name == "text") return JoinWords(FormatExtensions(kLoads, SculptFileKind::Text), " ", " ");
  if (name == "text formats") return JoinWords(FormatCliNames(kSaves, SculptFileKind::Text), "|", "|");
  if (name == "export names") {
    std::vector<std::string> names;
    for (std::string_view ext : FormatExtensions(kExports)) names.push_back("OUT" + std::string(ext));
    // The joined words are views into names, which therefore has to stay alive until JoinWords has
    // built its result.
    return JoinWords({names.begin(), names.end()}, "|", "|");
  }
  if (const std::optional<std::string> option = OptionText(name)) return *option;
  std::string unknown(1, '{');  // left as written, so a misspelt name shows
  unknown.append(name).push_back('}');
  return unknown;
}

// Copies text and puts FormatList's answer in place of each {NAME}. The answer is not scanned
// again, so a name that comes back in its braces cannot cause an endless loop.
std::string WithFormats(std::string_view text) {
  std::string out;
  for (size_t at = 0; at < text.size();) {
    const size_t open = text.find('{', at);
    // With no opening brace left, close becomes npos as well, so the one test below covers both a
    // text without marks and a brace that is never closed; either way the rest is copied as it
    // stands.
    const size_t close = open == std::string_view::npos ? open : text.find('}', open);
    if (close == std::string_view::npos) {
      out += text.substr(at);
      break;
    }
    out += text.substr(at, open - at);
    out += FormatList(text.substr(open + 1, close - open - 1));
    // Continues after the closing brace. As close lies beyond at, each round moves forward and the
    // loop ends.
    at = close + 1;
  }
  return out;
}

// PrintHelp lists the rows in this order, and Main runs the first row whose name matches, so names
// must be unique. A row that gives no options function gets the null default.
constexpr Command kCommands[] = {
    {"info", "FILE [--json]",
     "show what a picture or grid OBJ file holds, how it reads as a sculpt and the download\n"
     "      weight of its default export (--json: that figure alone, as one JSON object)",
     RunInfo},
    {"convert",
     "IN OUT [--blender] [--ar AR] [--tga-size 64|128] [--transparent] [--text {text formats}]\n"
     "      [--stitch sphere|torus|plane|cylinder] [--mirror] [--invert]",
     "read a sculpt map ({maps in}), grid OBJ or editor text ({text}, read for the grid --ar names,\n"
     "      32x32 unless given) and write a sculpt map ({maps out}), grid OBJ or editor text ({text}, "
     "--text);\n"
     "      a map reads as the stitching type it looks like, a grid OBJ as it names, unless --stitch says",
     RunConvert},
    {"new",
     "OUT [--ar 32x32|64x16|128x8|256x4|16x64|8x128|4x256] [--shape SHAPE] [--from-vertex|--no-from-vertex]\n"
     "      [--stitch sphere|torus|plane|cylinder] [--mirror] [--invert] [--tga-size 64|128] "
     "[--transparent]\n"
     "      [--text FORMAT]",
     "make a new sculpt, the initial cylinder or a Shape preset applied to it (SHAPE: cylinder, ball, cap, "
     "cone,\n"
     "      bevel, prism, pillar, pentagon, hexagon, heptagon, octagon, or cushion on 32x32 only; polygons "
     "start\n"
     "      from a vertex unless --no-from-vertex), and write it as convert does. --stitch makes the preset\n"
     "      for that stitching type (the ends a sphere would pinch stay open); a grid OBJ records the type "
     "and\n"
     "      the flags",
     RunNew},
    {"export",
     "IN... [-o {export names}] {--format} {--no-lod} {--obj} {--no-physics}\n"
     "      {--optimize} {--hard-angle} {--scale} [--texture FILE] [--blender] [--ar AR]\n"
     "      [--no-sync] {--sl-names} [--json] [--no-cost] [--stitch sphere|torus|plane|cylinder] [--mirror]\n"
     "      [--invert]",
     "export each IN as COLLADA documents (levels of detail, physics box, optional OBJ/MTL copy), named\n"
     "      after IN beside it unless -o names them; prints each file written. --no-sync skips waiting\n"
     "      for the disk after each file (faster batches; a power cut may lose recent files). --sl-names\n"
     "      names them as the Second Life uploader finds them: NAME.dae, NAME_LOD2.dae, NAME_LOD1.dae,\n"
     "      NAME_LOD0.dae, NAME_PHYS.dae. The mesh follows the stitching type read as convert reads it,\n"
     "      unless --stitch, --mirror or --invert say otherwise. After the files of each IN, its download\n"
     "      weight (the viewer's formula; the grid charges about 15 % less since 2024); --json prints one\n"
     "      JSON object per IN instead. --optimize auto picks the mode with the lowest download weight.\n"
     "      --no-cost skips weighing (it about doubles the CPU time of an export). --scale S: {--scale min} "
     "to {--scale max},\n"
     "      at most {--scale kept} decimals (default {--scale default}).\n"
     "      --format gltf (or -o OUT.glb) writes glTF 2.0 binaries (.glb) instead, with the same names,\n"
     "      levels and download weight: choose glTF for the Second Life uploader of viewer 7.2 and later\n"
     "      and for any modern tool (Blender, game engines, web viewers), since each file carries its\n"
     "      texture; choose COLLADA (the default) for older viewers and tools",
     RunExport, ExportOptionsHelp},
};

// Used for wrong calls, where Main sends it to the error stream; the full help goes to standard
// output and counts as success.
void PrintUsage(std::ostream& o) {
  o << "usage: tornex-cli COMMAND ARGS...   (tornex-cli --help for the commands)\n";
}

void PrintHelp(std::ostream& o) {
  o << "usage: tornex-cli COMMAND ARGS...\n       tornex-cli --version\n\ncommands:\n";
  // Both texts are expanded at the time of printing, so the lists shown follow the tables of
  // formats and options.
  for (const Command& c : kCommands)
    o << "  " << c.name << " " << WithFormats(c.usage) << "\n      " << WithFormats(c.summary) << "\n";
  o << "\nexit status: 0 done, 1 a file could not be read or written, 2 a wrong call\n";
}

int Main(std::span<char*> argv) {
  // argv[0] is the program's name, so a command needs two entries. This test also makes argv[1]
  // and argv.begin() + 2 below valid.
  if (argv.size() < 2) {
    PrintUsage(std::cerr);
    return kExitUsage;
  }
  const std::string_view name = argv[1];
  // These words are compared before the table is searched, so a command with one of these names
  // could never be reached.
  if (name == "--help" || name == "-h" || name == "help") {
    PrintHelp(std::cout);
    return kExitOk;
  }
  if (name == "--version" || name == "-v") {
    std::cout << "tornex-cli " << TORNEX_VERSION << "\nbuilt with:\n";
    for (const LibraryCredit& credit : CoreLibraryCredits()) std::cout << "  " << CreditLine(credit) << "\n";
    return kExitOk;
  }
  for (const Command& c : kCommands) {
    // Past this line the row has matched, and every path returns or throws, so at most one command
    // runs.
    if (name != c.name) continue;
    const Args args(argv.begin() + 2, argv.end());
    // Help is given only when it is the sole argument. In "export a.tga --help" the word goes on
    // to the command's own parser, which treats it like any other argument.
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
      std::cout << "usage: tornex-cli " << c.name << " " << WithFormats(c.usage) << "\n  "
                << WithFormats(c.summary) << "\n";
      if (c.options) std::cout << "\n" << c.options();
      return kExitOk;
    }
    // Only UsageError is caught here, because its report needs this row's name and usage. Other
    // exceptions pass on to main, which ends with the file error status.
    try {
      return c.run(args, std::cout, std::cerr);
    } catch (const UsageError& e) {
      std::cerr << "tornex-cli " << c.name << ": " << e.what() << "\nusage: tornex-cli " << c.name << " "
                << WithFormats(c.usage) << "\n";
      return kExitUsage;
    }
  }
  // The loop found no row of this name. That is a wrong call, so it gets the short usage and
  // status 2.
  std::cerr << "tornex-cli: unknown command '" << name << "'\n";
  PrintUsage(std::cerr);
  return kExitUsage;
}

}  // namespace
}  // namespace tornex::cli

int main(int argc, char** argv) {
  tornex::KeepFreedHeap();
  // Last stop for exceptions derived from std::exception that a command did not handle, such as a
  // failed allocation: they end in a message and status 1 instead of terminating the program.
  try {
    return tornex::cli::Main(std::span<char*>(argv, size_t(argc)));
  } catch (const std::exception& e) {
    std::cerr << "tornex-cli: " << e.what() << "\n";
    return tornex::cli::kExitFileError;
  }
}
