// The web page's way into the core: the command line's own commands, run on
// files in the module's memory file system, so that the page reads, weighs
// and exports exactly as tornex-cli does. Each opened sculpt has a folder of
// its own holding its file (and the export texture when one is used); every
// call works in that folder with bare names, as `cd folder; tornex-cli ...`.
// A sculpt is decoded once, when it is opened: the preview shows that state,
// and the commands read it (cli::SculptReader) instead of the file.

#include <emscripten/bind.h>
#include <emscripten/val.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/error_code.h"
#include "base/io_error.h"
#include "cli/commands.h"
#include "cli/sculpt_files.h"
#include "export/upload_cost.h"
#include "files/credits.h"
#include "files/export_options.h"
#include "files/export_sculpt.h"
#include "files/file_io.h"
#include "files/sculpt_files.h"
#include "imaging/bitmap.h"
#include "model/preview_mesh.h"
#include "model/sculpt.h"
#include "model/sculpt_map.h"
#include "model/stitching.h"

namespace tornex::web {
namespace {

using emscripten::val;
namespace fs = std::filesystem;

constexpr const char* kCliPrefix = "tornex-cli: ";
// The code of a failure the core gave none for (an unexpected exception).
constexpr const char* kUnexpected = "web.unexpected";
// The code of a call that names no open sculpt.
constexpr const char* kNoSuchSculpt = "web.no-such-sculpt";

// "io.no-such-file" and the like, or kUnexpected where the core named no reason.
std::string CodeText(const std::error_code& code) {
  return code ? ErrorCodeText(code) : std::string(kUnexpected);
}

// A name from outside stays one file in the sculpt's folder: no folders, no
// "." or "..", nothing the shell or the file system would read otherwise.
std::string SafeFileName(const std::string& name) {
  std::string base =
      name.substr(name.find_last_of("/\\") == std::string::npos ? 0 : name.find_last_of("/\\") + 1);
  base.erase(
      std::remove_if(base.begin(), base.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }),
      base.end());
  if (base.empty() || base == "." || base == "..") base = "sculpt";
  if (base.front() == '-') base.insert(0, "_");  // never read as an option
  return base;
}

std::vector<uint8_t> BytesOf(const val& bytes) {
  return emscripten::convertJSArrayToNumberVector<uint8_t>(bytes);
}

val Uint8ArrayOf(const std::string& bytes) {
  return val::global("Uint8Array")
      .new_(emscripten::typed_memory_view(bytes.size(), reinterpret_cast<const uint8_t*>(bytes.data())))
      .call<val>("slice");
}

template <class T>
val ArrayOf(const char* type, const std::vector<T>& v) {
  return val::global(type)
      .new_(emscripten::typed_memory_view(v.size(), v.data()))
      .template call<val>("slice");
}

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::string bytes(static_cast<size_t>(fs::file_size(p)), '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

void WriteAll(const fs::path& p, const std::vector<uint8_t>& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The first line of what a command said on its error stream, without the
// program's name: the reason for a person.
std::string ReasonOf(const std::string& err) {
  std::string line = err.substr(0, err.find('\n'));
  if (line.rfind(kCliPrefix, 0) == 0) line.erase(0, std::char_traits<char>::length(kCliPrefix));
  return line.empty() ? "could not be read" : line;
}

val ParseJson(const std::string& json) {
  return val::global("JSON").call<val>("parse", json);
}

bool Flag(const val& o, const char* name) {
  const val v = o[name];
  return !v.isUndefined() && !v.isNull() && v.as<bool>();
}

std::optional<std::string> Text(const val& o, const char* name) {
  const val v = o[name];
  if (v.isUndefined() || v.isNull()) return std::nullopt;
  if (v.isNumber()) {
    std::ostringstream number;
    number << v.as<double>();
    return number.str();
  }
  return v.as<std::string>();
}

// --stitch, --mirror, --invert from the options.
void AddStitchArgs(const val& o, cli::Args& args) {
  if (const auto stitch = Text(o, "stitch"); stitch && !stitch->empty()) {
    args.push_back("--stitch");
    args.push_back(*stitch);
  }
  if (Flag(o, "mirror")) args.push_back("--mirror");
  if (Flag(o, "invert")) args.push_back("--invert");
}

// The export options' command-line words from the options object, each
// option under its page key (files/export_options.h); a number is given as the
// export takes it, anything else as it came, for the command to check.
void AddExportOptionArgs(const val& o, cli::Args& args) {
  for (const ExportOption& op : ExportOptions()) {
    const val v = o[op.pageKey];
    if (v.isUndefined() || v.isNull()) continue;
    if (op.kind == OptionKind::Flag) {
      if (Flag(o, op.pageKey.c_str())) args.push_back(op.cliFlag);
    } else if (op.kind == OptionKind::Number && v.isNumber()) {
      for (std::string& word : OptionCliArgs(op, v.as<double>())) args.push_back(std::move(word));
    } else {
      args.insert(args.end(), {op.cliFlag, *Text(o, op.pageKey.c_str())});
    }
  }
}

// The settings the options object gives, where its values are ones the options take.
Settings SettingsOf(const val& o) {
  Settings s;
  for (const ExportOption& op : ExportOptions()) {
    const val v = o[op.pageKey];
    if (v.isUndefined() || v.isNull()) continue;
    if (op.kind == OptionKind::Flag)
      SetOptionValue(op, s, FlagOptionValue(op, Flag(o, op.pageKey.c_str())));
    else if (op.kind == OptionKind::Number && v.isNumber())
      SetOptionValue(op, s, v.as<double>());
    else if (const auto index = ChoiceOptionValue(op, *Text(o, op.pageKey.c_str())))
      SetOptionValue(op, s, *index);
  }
  return s;
}

// The table of export options for the page's generated form and types.
val ExportOptionsTable() {
  static const char* const kKinds[] = {"number", "flag", "choice"};
  val rows = val::array();
  for (const ExportOption& op : ExportOptions()) {
    val row = val::object();
    row.set("name", op.name);
    row.set("kind", std::string(kKinds[int(op.kind)]));
    row.set("pageKey", op.pageKey);
    row.set("pageControl", op.pageControl);
    row.set("caption", op.caption);
    row.set("tip", op.tip);
    row.set("cliFlag", op.cliFlag);
    row.set("cliHelp", op.cliHelp);
    row.set("settingsKey", op.settingsGroup + "/" + op.settingsKey);
    row.set("jsonField", op.jsonField);
    const double fallback = DefaultOptionValue(op);
    if (op.kind == OptionKind::Number) {
      row.set("default", fallback);
      row.set("min", op.min);
      row.set("max", op.max);
      // The browser's arrows step by what a value keeps, or by the dialog's step.
      row.set("step", op.keptDecimals >= 0 ? std::pow(10.0, -op.keptDecimals) : op.increment);
      row.set("decimals", op.decimals);
    } else if (op.kind == OptionKind::Flag) {
      row.set("default", fallback != 0);  // the check box shows the setting: on unless the option is given
    } else {
      row.set("default", op.choices.at(size_t(fallback)).word);
      val items = val::array();
      for (const OptionChoice& c : op.choices) {
        val item = val::object();
        item.set("word", c.word);
        item.set("caption", c.caption);
        item.set("tip", c.tip);
        items.call<void>("push", item);
      }
      row.set("choices", items);
    }
    rows.call<void>("push", row);
  }
  return rows;
}

// Works in a folder for as long as it lives.
class InFolder {
 public:
  explicit InFolder(const std::string& dir) : before_(fs::current_path()) { fs::current_path(dir); }
  ~InFolder() {
    std::error_code ignored;
    fs::current_path(before_, ignored);
  }
  InFolder(const InFolder&) = delete;
  InFolder& operator=(const InFolder&) = delete;

 private:
  fs::path before_;
};

struct CommandRun {
  int status = 0;
  std::string out, err;
  std::error_code code;  // why, when status says it failed
};

using Command = std::function<int(const cli::Args&, std::ostream&, std::ostream&, std::error_code&)>;

// A command whose failures say nothing beyond their text but a wrong call's code.
Command Plain(int (*command)(const cli::Args&, std::ostream&, std::ostream&)) {
  return [command](const cli::Args& args, std::ostream& out, std::ostream& err, std::error_code&) {
    return command(args, out, err);
  };
}

// What the wasm carries besides the core's libraries: emscripten's runtime
// and the C and C++ libraries it links in.
std::vector<LibraryCredit> RuntimeCredits() {
  const std::string emscripten = std::to_string(__EMSCRIPTEN_major__) + "." +
                                 std::to_string(__EMSCRIPTEN_minor__) + "." +
                                 std::to_string(__EMSCRIPTEN_tiny__);
  return {
      {"Emscripten runtime", emscripten, "MIT licence or University of Illinois/NCSA Open Source Licence",
       "loads the core in the browser: its JavaScript glue, memory file system and bindings"},
      {"libc++ and libc++abi",
       std::to_string(_LIBCPP_VERSION / 1000) + "." + std::to_string(_LIBCPP_VERSION % 1000 / 100),
       "Apache License 2.0 with LLVM exception", "the C++ standard library in the core"},
      {"musl libc", "", "MIT licence", "the C library in the core"},
      {"dlmalloc", "", "public domain (CC0)", "the core's memory allocator"},
  };
}

class TornexCore {
 public:
  TornexCore() { fs::create_directories(kRoot); }

  std::string open(const std::string& name, const val& bytes, const std::string& optionsJson) {
    const val o = ParseJson(optionsJson);
    const int id = nextId_++;
    Sculpt& sc = sculpts_[id];
    sc.dir = std::string(kRoot) + "/" + std::to_string(id);
    sc.name = SafeFileName(name);
    fs::create_directories(sc.dir);
    WriteAll(fs::path(sc.dir) / sc.name, BytesOf(bytes));
    sc.options = optionsJson;

    val result = val::object();
    const SculptLoadResult loaded = Load(id, o);
    if (!loaded.Read()) {
      close(id);
      Failed(result, loaded.Reason.empty() ? std::string("could not be read") : loaded.Reason,
             CodeText(loaded.Code));
      return Json(result);
    }
    const CommandRun json = Run(sc, InfoOf(sc), {sc.name, "--json"});
    result.set("ok", true);
    result.set("id", id);
    result.set("name", sc.name);
    if (json.status == cli::kExitOk)
      result.set("info", ParseJson(json.out));
    else
      result.set("infoReason", ReasonOf(json.err));
    result.set("width", loaded.PictureWidth);
    result.set("height", loaded.PictureHeight);
    result.set("step", loaded.SampleStep);
    const GridSize g = GridOf(*sc.state);
    result.set("gridWidth", g.GridW);
    result.set("gridHeight", g.GridH);
    result.set("stitching", std::string(StitchTypeName(loaded.Stitch.Type)));
    result.set("mirror", loaded.Stitch.Mirror);
    result.set("invert", loaded.Stitch.Invert);
    result.set("stitchingFrom", std::string(StitchSourceName(loaded.StitchFrom)));
    result.set("stitchingTolerant", loaded.StitchTolerant);
    return Json(result);
  }

  // What tornex-cli info prints for the sculpt's file.
  std::string describe(int id) {
    const auto it = sculpts_.find(id);
    return it == sculpts_.end() ? std::string() : Run(it->second, InfoOf(it->second), {it->second.name}).out;
  }

  void close(int id) {
    const auto it = sculpts_.find(id);
    if (it == sculpts_.end()) return;
    std::error_code ignored;
    fs::remove_all(it->second.dir, ignored);
    sculpts_.erase(it);
  }

  val preview(int id, int lod) {
    val result = val::object();
    const auto it = sculpts_.find(id);
    if (it == sculpts_.end()) return result;
    const Sculpt& sc = it->second;
    const Stitching& stitch = sc.loaded.Stitch;
    PreviewMesh mesh;
    RefreshPreview(*sc.state, stitch, lod, mesh);
    result.set("positions", ArrayOf("Float32Array", mesh.Vertices));
    result.set("uvs", ArrayOf("Float32Array", mesh.TexCoords));
    result.set("normals", ArrayOf("Float32Array", mesh.Normals));
    result.set("indices", ArrayOf("Uint32Array", mesh.Indices));
    result.set("edges", ArrayOf("Float32Array", OpenEdges(*sc.state, stitch, lod, mesh)));
    return result;
  }

  void setTexture(const std::string& name, const val& bytes) {
    textureName_ = name.empty() ? std::string() : SafeFileName(name);
    texture_ = name.empty() ? std::vector<uint8_t>() : BytesOf(bytes);
  }

  // A picture decoded as the desktop decodes it (TGA and PSD too), as RGBA
  // rows from the top: the preview's texture.
  val picture(const std::string& name, const val& bytes) {
    val result = val::object();
    const std::string dir = std::string(kRoot) + "/picture";
    fs::create_directories(dir);
    const InFolder here(dir);
    const std::string file = SafeFileName(name);
    WriteAll(file, BytesOf(bytes));
    TVCLBitmapEx pic;
    try {
      LoadPictureFile(pic, file);
    } catch (const IoError& e) {
      fs::remove(file);
      return Failed(result, e.what(), CodeText(e.code()));
    }
    fs::remove(file);
    std::vector<uint8_t> rgba(size_t(pic.Width()) * size_t(pic.Height()) * 4);
    for (int y = 0; y < pic.Height(); ++y) {
      const uint8_t* bgra = pic.ScanLine(y);
      uint8_t* out = rgba.data() + size_t(y) * size_t(pic.Width()) * 4;
      for (int x = 0; x < pic.Width(); ++x, bgra += 4, out += 4) {
        out[0] = bgra[2];
        out[1] = bgra[1];
        out[2] = bgra[0];
        out[3] = pic.AlphaDefined ? bgra[3] : 255;
      }
    }
    Succeeded(result);
    result.set("width", pic.Width());
    result.set("height", pic.Height());
    result.set("rgba", ArrayOf("Uint8ClampedArray", rgba));
    return result;
  }

  // The export options, and the names of the levels of detail high first.
  val exportOptions() { return ExportOptionsTable(); }
  val levelNames() {
    val names = val::array();
    for (int level = 0; level < 4; ++level) names.call<void>("push", std::string(LevelName(level)));
    return names;
  }
  // A number as the export takes it for the option under `key`: rounded,
  // within its range, the default for NaN.
  double checkOption(const std::string& key, double value) {
    const ExportOption* op = FindExportOption(key);
    return op ? CheckedOptionValue(*op, value) : value;
  }

  // Every library the wasm ships, with its version and licence: the page's credits.
  val credits() {
    std::vector<LibraryCredit> all = CoreLibraryCredits();
    for (LibraryCredit& c : RuntimeCredits()) all.push_back(std::move(c));
    val list = val::array();
    for (const LibraryCredit& c : all) {
      val entry = val::object();
      entry.set("name", c.Name);
      entry.set("version", c.Version);
      entry.set("licence", c.Licence);
      entry.set("use", c.Use);
      list.call<void>("push", entry);
    }
    return list;
  }

  // How many times a sculpt's file was decoded, opening it included.
  int decodes() const { return decodes_; }

  val exportSet(int id, const std::string& optionsJson) { return Export(id, optionsJson, true); }
  val weight(int id, const std::string& optionsJson) { return Export(id, optionsJson, false); }

  val saveMap(int id, const std::string& optionsJson) {
    val result = val::object();
    const auto it = sculpts_.find(id);
    if (it == sculpts_.end()) return Failed(result, "no such sculpt", kNoSuchSculpt);
    const Sculpt& sc = it->second;
    const val o = ParseJson(optionsJson);
    const std::string format = Text(o, "format").value_or("tga");
    const std::string size = Text(o, "size").value_or("64");
    const std::string stem = sc.name.substr(0, sc.name.find_last_of('.'));
    const std::string outName = "map-" + stem + (format == "png" ? ".png" : ".tga");
    cli::Args args{sc.name, outName, "--tga-size", size};
    AddStitchArgs(ParseJson(sc.options), args);
    const CommandRun run = Run(sc, Plain(&cli::RunConvert), args);
    if (run.status != cli::kExitOk) return Failed(result, ReasonOf(run.err), CodeText(run.code));
    val file = val::object();
    file.set("name", stem + (format == "png" ? ".png" : ".tga"));
    file.set("bytes", Uint8ArrayOf(ReadAll(fs::path(sc.dir) / outName)));
    fs::remove(fs::path(sc.dir) / outName);
    Succeeded(result);
    result.set("file", file);
    return result;
  }

 private:
  static constexpr const char* kRoot = "/sculpts";

  struct Sculpt {
    std::string dir, name, options;
    // The file decoded when it was opened, with the options it was read with.
    std::unique_ptr<TSPCtrlState> state;
    SculptLoadOptions readWith;
    SculptLoadResult loaded;
  };

  static bool SameReading(const SculptLoadOptions& a, const SculptLoadOptions& b) {
    return a.BlenderLayout == b.BlenderLayout && a.TextAR == b.TextAR && a.Stitch == b.Stitch &&
           a.Mirror == b.Mirror && a.Invert == b.Invert;
  }

  // tornex-cli info on the sculpt, reading the state decoded when it was opened.
  Command InfoOf(const Sculpt& sc) {
    return [this, &sc](const cli::Args& a, std::ostream& out, std::ostream& err, std::error_code&) {
      return cli::RunInfo(a, out, err, ReaderOf(sc));
    };
  }

  // Reads the sculpt's own file, read as it was opened, by copying the state decoded then;
  // anything else as the command line reads it.
  cli::SculptReader ReaderOf(const Sculpt& sc) {
    return [this, &sc](TSPCtrlState& s, const std::string& file, const SculptLoadOptions& r,
                       Stitching* stitch, SculptLoadResult* loaded) -> std::string {
      if (file != sc.name || !sc.loaded.Read() || !SameReading(r, sc.readWith)) {
        decodes_ += file == sc.name;
        return cli::ReadSculptFile(s, file, r, stitch, loaded);
      }
      s = *sc.state;
      if (stitch) *stitch = sc.loaded.Stitch;
      if (loaded) *loaded = sc.loaded;
      return {};
    };
  }

  static std::string Json(const val& v) { return val::global("JSON").call<std::string>("stringify", v); }

  // Every answer says ok, and when not ok the reason for a person and the core's code for it.
  static val Failed(val& result, const std::string& reason, const std::string& code) {
    result.set("ok", false);
    result.set("reason", reason);
    result.set("code", code);
    return result;
  }
  static void Succeeded(val& result) {
    result.set("ok", true);
    result.set("reason", std::string());
    result.set("code", std::string());
  }

  // The sculpt decoded into its own state, with the stitching the options give.
  SculptLoadResult Load(int id, const val& o) {
    Sculpt& sc = sculpts_.at(id);
    if (!sc.state) sc.state = NewSculptState();
    SculptLoadOptions& options = sc.readWith;
    if (const auto stitch = Text(o, "stitch"); stitch && !stitch->empty())
      options.Stitch = ParseStitchType(*stitch);
    options.Mirror = Flag(o, "mirror");
    options.Invert = Flag(o, "invert");
    InitSculpt(*sc.state, 0);
    ++decodes_;
    // In the sculpt's folder, so that a reason names the file as the user knows it.
    const InFolder here(sc.dir);
    sc.loaded = LoadSculptFile(*sc.state, sc.name, options);
    return sc.loaded;
  }

  // Line segments along the edges the stitching leaves open, on the preview's grid.
  static std::vector<float> OpenEdges(const TSPCtrlState& s, const Stitching& stitch, int lod,
                                      const PreviewMesh& mesh) {
    const GridSize g = GridOf(s);
    const int step = (lod == 2 || lod == 4) ? lod : 1;
    const int nu = (g.GridW - 1) / step + 1, nv = (g.GridH - 1) / step + 1;
    std::vector<float> lines;
    auto segment = [&](int a, int b) {
      for (int k : {a, b})
        for (int c = 0; c < 3; ++c) lines.push_back(mesh.Vertices[size_t(k) * 3 + size_t(c)]);
    };
    if (!JoinsSeam(stitch.Type))
      for (int v = 0; v + 1 < nv; ++v) {
        segment(v * nu, (v + 1) * nu);
        segment(v * nu + nu - 1, (v + 1) * nu + nu - 1);
      }
    if (!JoinsRows(stitch.Type) && !HasPoles(stitch.Type))
      for (int u = 0; u + 1 < nu; ++u) {
        segment(u, u + 1);
        segment((nv - 1) * nu + u, (nv - 1) * nu + u + 1);
      }
    return lines;
  }

  CommandRun Run(const Sculpt& sc, const Command& command, const cli::Args& args) {
    CommandRun run;
    std::ostringstream out, err;
    const InFolder here(sc.dir);
    try {
      run.status = command(args, out, err, run.code);
    } catch (const cli::UsageError& e) {  // a wrong call: main would print it
      err << kCliPrefix << e.what() << "\n";
      run.status = cli::kExitUsage;
      run.code = e.code();
    } catch (const std::system_error& e) {
      err << kCliPrefix << e.what() << "\n";
      run.status = cli::kExitFileError;
      run.code = e.code();
    } catch (const std::exception& e) {
      err << kCliPrefix << e.what() << "\n";
      run.status = cli::kExitUsage;
    }
    run.out = out.str();
    run.err = err.str();
    return run;
  }

  // The export set (or only its figures) of a sculpt: tornex-cli export NAME
  // with the options, in the sculpt's folder; the files it wrote are taken
  // out of the folder again.
  val Export(int id, const std::string& optionsJson, bool files) {
    val result = val::object();
    const auto it = sculpts_.find(id);
    if (it == sculpts_.end()) return Failed(result, "no such sculpt", kNoSuchSculpt);
    const Sculpt& sc = it->second;
    const val o = ParseJson(optionsJson);
    // The figures (--json) cost about as much again as the files: asked for only when wanted.
    // --optimize auto weighs every mode in any case.
    const ExportOption& optimize = *FindExportOption("--optimize");
    const bool figures = !files || o["figures"].isUndefined() || Flag(o, "figures") ||
                         Text(o, optimize.pageKey.c_str()) == optimize.choices.at(kOptimizeAuto).word;
    cli::Args args{sc.name, figures ? "--json" : "--no-cost", "--no-sync"};
    AddExportOptionArgs(o, args);
    AddStitchArgs(o, args);
    const bool texture = Flag(o, "texture") && !textureName_.empty() && textureName_ != sc.name;
    if (texture) {
      WriteAll(fs::path(sc.dir) / textureName_, texture_);
      args.insert(args.end(), {"--texture", textureName_});
    }
    std::set<std::string> present;
    for (const auto& e : fs::directory_iterator(sc.dir)) present.insert(e.path().filename().string());
    const CommandRun run = Run(
        sc,
        [this, &sc](const cli::Args& a, std::ostream& out, std::ostream& err, std::error_code& code) {
          return cli::RunExport(a, out, err, &code, ReaderOf(sc));
        },
        args);
    std::vector<fs::path> written;
    for (const auto& e : fs::directory_iterator(sc.dir))
      if (!present.count(e.path().filename().string())) written.push_back(e.path());
    std::sort(written.begin(), written.end());
    val list = val::array();
    for (const fs::path& p : written) {
      if (files) {
        val f = val::object();
        f.set("name", p.filename().string());
        f.set("bytes", Uint8ArrayOf(ReadAll(p)));
        list.call<void>("push", f);
      }
      fs::remove(p);  // the next export starts from the input alone
    }
    if (texture) fs::remove(fs::path(sc.dir) / textureName_);
    // The documents name the texture: the set carries it beside them unless its files hold it.
    val companions = val::array();
    if (files && texture && !ExportEmbedsTexture(SettingsOf(o)) &&
        std::none_of(written.begin(), written.end(),
                     [&](const fs::path& p) { return p.filename() == textureName_; })) {
      val f = val::object();
      f.set("name", textureName_);
      f.set("bytes", Uint8ArrayOf(std::string(texture_.begin(), texture_.end())));
      companions.call<void>("push", f);
    }
    if (run.status == cli::kExitOk)
      Succeeded(result);
    else
      Failed(result, ReasonOf(run.err), CodeText(run.code));
    const std::string json = figures ? run.out.substr(0, run.out.find('\n')) : std::string();
    result.set("json", json);
    if (files) {
      result.set("files", list);
      result.set("companions", companions);
    }
    return result;
  }

  std::map<int, Sculpt> sculpts_;
  int decodes_ = 0;  // sculpt files decoded, for the figure of how often one is
  int nextId_ = 1;
  std::string textureName_;
  std::vector<uint8_t> texture_;
};

}  // namespace
}  // namespace tornex::web

EMSCRIPTEN_BINDINGS(tornex_core) {
  using tornex::web::TornexCore;
  emscripten::class_<TornexCore>("Core")
      .constructor<>()
      .function("open", &TornexCore::open)
      .function("describe", &TornexCore::describe)
      .function("close", &TornexCore::close)
      .function("preview", &TornexCore::preview)
      .function("setTexture", &TornexCore::setTexture)
      .function("exportSet", &TornexCore::exportSet)
      .function("weight", &TornexCore::weight)
      .function("saveMap", &TornexCore::saveMap)
      .function("picture", &TornexCore::picture)
      .function("credits", &TornexCore::credits)
      .function("exportOptions", &TornexCore::exportOptions)
      .function("levelNames", &TornexCore::levelNames)
      .function("checkOption", &TornexCore::checkOption)
      .function("decodes", &TornexCore::decodes);
}
