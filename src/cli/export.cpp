// tornex-cli export IN... [-o OUT.dae|OUT.glb] [EXPORT OPTIONS] [--texture FILE] [--blender] [--ar AR]
//                  [--no-sync] [--json] [--no-cost] [--stitch sphere|torus|plane|cylinder] [--mirror]
//                  [--invert]
// (the export options are those of files/export_options.h)
//
// Each input is read and exported on its own; the inputs are shared out to a
// few workers, each with one sculpt state that it reuses, and the files
// written, then the download weight of the set, are printed in the order of
// the inputs as soon as each input is done (--json: one JSON object per input).

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <ostream>
#include <set>
#include <thread>

#include "base/atomic_file.h"
#include "base/float_chars.h"
#include "base/io_error.h"
#include "cli/commands.h"
#include "cli/sculpt_files.h"
#include "export/export_text.h"
#include "export/upload_cost_text.h"
#include "files/export_options.h"
#include "files/export_sculpt.h"
#include "files/file_io.h"
#include "model/sculpt.h"

namespace tornex::cli {
namespace {

// The author the program puts into every file it writes.
constexpr char kAuthor[] = "ORVEL PROJECT";
// More workers than this only add sculpt states (1.65 MB each) for no gain:
// writing the files is what a large batch waits for.
constexpr unsigned kMaxWorkers = 4;

struct FreeState {
  void operator()(TSPCtrlState* s) const { std::free(s); }
};
using StatePtr = std::unique_ptr<TSPCtrlState, FreeState>;

// A zero-filled state like NewSculptState's, but from calloc: a block this
// large comes as fresh zero pages, so only the pages a grid touches are ever
// faulted in (a 33 x 33 grid uses a tenth of the 1.65 MB), which is most of a
// single export's start-up cost.
StatePtr NewZeroedState() {
  void* p = std::calloc(1, sizeof(TSPCtrlState));
  if (!p) throw std::bad_alloc();
  return StatePtr(static_cast<TSPCtrlState*>(p));
}

struct ExportCall {
  std::vector<std::string> inputs;
  std::string out;  // -o: only with one input
  SculptLoadOptions read;
  Settings settings;
  std::string texture;
  bool sync = true;
  bool json = false;
  bool weigh = true;  // --no-cost: no download weight, for the fastest batches
};

double ParseNumber(const std::string& option, const std::string& v) {
  double d = 0;
  const auto [end, ec] = FloatFromChars(v.data(), v.data() + v.size(), d);
  if (ec != std::errc() || end != v.data() + v.size() || !std::isfinite(d))
    throw UsageError(UsageErrorCode::BadValue, option + " needs a number, not '" + v + "'");
  return d;
}

// An option's value as the command line gives it, refused with what the option takes.
double ParseOptionValue(const ExportOption& o, const std::string& v) {
  if (o.kind == OptionKind::Choice) {
    if (const std::optional<double> index = ChoiceOptionValue(o, v)) return *index;
    std::vector<std::string_view> words;
    for (const OptionChoice& c : o.choices) words.push_back(c.word);
    throw UsageError(UsageErrorCode::BadValue,
                     o.cliFlag + " must be " + JoinWords(words, ", ", " or ") + ", not '" + v + "'");
  }
  const double d = ParseNumber(o.cliFlag, v);
  if (!IsExactOptionValue(o, d))
    throw UsageError(
        UsageErrorCode::BadValue,
        o.cliFlag + " must be from " + OptionNumberText(o.min) + " to " + OptionNumberText(o.max) +
            (o.unit.empty() ? "" : " " + o.unit) +
            (o.keptDecimals >= 0 ? " with at most " + DecimalsWord(o.keptDecimals) + " decimals" : "") +
            ", not '" + v + "'");
  return d;
}

ExportCall ParseExport(const Args& args) {
  ExportCall call;
  bool arGiven = false;
  const ExportOption& formatOption = *FindExportOption("--format");
  bool formatGiven = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&]() -> const std::string& {
      if (i + 1 == args.size()) throw UsageError(UsageErrorCode::MissingValue, a + " needs a value");
      return args[++i];
    };
    if (a == "-o") {
      call.out = value();
    } else if (const ExportOption* option = FindExportOption(a); option && option->cliFlag == a) {
      const double v = option->kind == OptionKind::Flag ? FlagOptionValue(*option, true)
                                                        : ParseOptionValue(*option, value());
      SetOptionValue(*option, call.settings, v);
      formatGiven = formatGiven || &option->field == &formatOption.field;
    } else if (a == "--json") {
      call.json = true;
    } else if (a == "--no-cost") {
      call.weigh = false;
    } else if (a == "--texture") {
      call.texture = value();
    } else if (a == "--blender") {
      call.read.BlenderLayout = true;
    } else if (a == "--ar") {
      call.read.TextAR = ParseAspectRatio(value());
      arGiven = true;
    } else if (a == "--no-sync") {
      call.sync = false;
    } else if (TakeStitchOption(args, i, call.read)) {
      continue;
    } else if (a.starts_with("-")) {
      throw UsageError(UsageErrorCode::UnknownOption, "unknown option '" + a + "'");
    } else {
      call.inputs.push_back(a);
    }
  }
  if (call.inputs.empty()) throw UsageError(UsageErrorCode::WrongFileCount, "expects at least one IN");
  // -o NAME.glb chooses glTF as --format gltf does; a contradiction is refused.
  // NAME.dae is the default format's name, which every format's files are named after.
  const std::optional<SculptFormat> named = FormatOfName(call.out, kExports);
  if (named && *named != ExportFormatOf(Settings{})) {
    if (formatGiven && ExportFormatOf(call.settings) != *named)
      throw UsageError(UsageErrorCode::ConflictingOptions,
                       "-o " + call.out + " names " + std::string(FormatRow(*named).name) +
                           " files, but --format " +
                           std::string(FormatRow(ExportFormatOf(call.settings)).cliName) + " was given");
    ChooseExportFormat(call.settings, *named);
  }
  if (!call.out.empty() && call.inputs.size() > 1)
    throw UsageError(UsageErrorCode::ConflictingOptions,
                     "-o names the documents of one IN only; without it each IN's documents go beside it");
  bool anyText = false;
  for (const std::string& in : call.inputs) {
    CheckInputName(in);
    anyText = anyText || SculptFileKindOf(in) == SculptFileKind::Text;
  }
  if (arGiven && !anyText) throw ArWithoutTextInput();
  if (!call.weigh && (call.json || call.settings.OptimizeMesh == kOptimizeAuto))
    throw UsageError(UsageErrorCode::ConflictingOptions,
                     "--no-cost leaves out the download weight that --json and --optimize auto need");
  return call;
}

// vase.tga -> vase.dae, from which the export names its documents.
std::string DocumentNameFor(const std::string& input) {
  return input.substr(0, input.size() - LowerFileExtension(input).size()) +
         FirstExtension(FormatRow(SculptFormat::Collada));
}

// Two inputs that differ only in their extension would overwrite each other's documents.
void RefuseSharedDocuments(const std::vector<std::string>& documents) {
  std::set<std::string> seen;
  for (const std::string& d : documents) {
    if (!seen.insert(AbsoluteFileName(d)).second)
      throw UsageError(UsageErrorCode::ConflictingOptions,
                       "two INs would write the same documents (" + d + ")");
  }
}

struct InputResult {
  std::vector<std::string> written;
  std::string error;     // empty when every document was written
  std::error_code code;  // why, when error says so
  UploadCost cost;       // of the documents written
  int optimize = -1;     // the "Optimize Mesh" mode --optimize auto chose
  bool done = false;
};

InputResult ExportOne(TSPCtrlState& s, const ExportCall& call, const std::string& input,
                      const std::string& document, const SculptReader& read) {
  InputResult r;
  try {
    // Each input as detected (a map's look, a grid OBJ's line) unless --stitch says otherwise.
    SculptExportOptions o;
    SculptLoadResult loaded;
    r.error = read(s, input, call.read, &o.Stitch, &loaded);
    if (!r.error.empty()) {
      r.code = loaded.Code;
      return r;
    }
    o.settings = call.settings;
    o.TextureFile = call.texture;
    o.Stamp = ExportStamp{kAuthor, ""};
    o.Sync = call.sync;
    o.Weigh = call.weigh;
    o.MeasureErrors = call.json;
    SculptExportResult e = ExportSculpt(s, document, o);
    if (e.Cost) r.cost = *e.Cost;
    r.optimize = e.Optimize;
    r.written = std::move(e.Files);
  } catch (const IoError& e) {
    r.error = e.what();
    r.code = e.code();
  } catch (const NothingToExport& e) {
    r.error = input + ": " + e.what();
    r.code = e.code();
  } catch (const std::system_error& e) {
    r.error = input + ": " + e.what();
    r.code = e.code();
  } catch (const std::exception& e) {
    r.error = input + ": " + e.what();
  }
  return r;
}

// Each export allocates and frees a few MB of mesh arrays and document text.
// By default glibc hands such blocks back to the kernel at every free (mmap for
// large blocks, trimming and madvise for the rest), and faulting the pages in
// again cost more than the export itself. Keeping them in the process bounds
// the footprint by the largest single export per worker instead.
void KeepFreedMemoryForReuse() {
  mallopt(M_MMAP_THRESHOLD, 16 << 20);
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
}

}  // namespace

int RunExport(const Args& args, std::ostream& out, std::ostream& err) {
  return RunExport(args, out, err, nullptr, ReadSculptFile);
}

int RunExport(const Args& args, std::ostream& out, std::ostream& err, std::error_code* failure,
              const SculptReader& read) {
  ExportCall call = ParseExport(args);
  std::vector<std::string> documents;
  for (const std::string& in : call.inputs)
    documents.push_back(call.out.empty() ? DocumentNameFor(in) : call.out);
  RefuseSharedDocuments(documents);
  // The documents only name the texture, so a mistyped name would go unnoticed.
  if (!call.texture.empty() && !IsRegularFile(call.texture)) {
    err << "tornex-cli: " << call.texture << ": no such texture file; nothing was exported\n";
    if (failure) *failure = IoErrorCode::NoSuchFile;
    return kExitFileError;
  }
  KeepFreedMemoryForReuse();
  RemoveTemporariesOnSignals();

  const size_t n = call.inputs.size();
  std::vector<InputResult> results(n);
  std::mutex mutex;
  std::condition_variable doneOne;
  std::atomic<size_t> next{0};
  auto work = [&] {
    const StatePtr s = NewZeroedState();
    for (size_t k = next++; k < n; k = next++) {
      InputResult r = ExportOne(*s, call, call.inputs[k], documents[k], read);
      r.done = true;
      {
        std::lock_guard lock(mutex);
        results[k] = std::move(r);
      }
      doneOne.notify_one();
    }
  };
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  const size_t workers = std::min<size_t>(n, std::min(cores, kMaxWorkers));
  std::vector<std::thread> threads;
  struct JoinAll {  // also when printing throws
    std::vector<std::thread>& threads;
    ~JoinAll() {
      for (std::thread& t : threads) t.join();
    }
  } joinAll{threads};
  if (n == 1)
    work();  // one input: no thread to start
  else
    for (size_t w = 0; w < workers; ++w) threads.emplace_back(work);

  int status = kExitOk;
  for (size_t k = 0; k < n; ++k) {
    InputResult r;
    {
      std::unique_lock lock(mutex);
      doneOne.wait(lock, [&] { return results[k].done; });
      r = std::move(results[k]);
      results[k] = InputResult{};
    }
    if (r.error.empty()) {
      const std::string name = FileNameOf(RemoveExtension(call.inputs[k]));
      // The mode auto chose: its number in the JSON, its word in the text.
      const ExportOption& optimize = *FindExportOption("--optimize");
      if (call.json) {
        std::string line = UploadCostJson(call.inputs[k], r.written, r.cost);
        if (r.optimize >= 0)
          line.insert(line.size() - 1, ",\"" + optimize.jsonField + "\":" + std::to_string(r.optimize));
        out << line << "\n";
      } else {
        for (const std::string& written : r.written) out << written << "\n";
        if (call.weigh) {
          out << UploadCostLine(name, r.cost);
          if (r.optimize >= 0) out << " [optimize " << optimize.choices.at(size_t(r.optimize)).word << "]";
          out << "\n";
        }
      }
    } else {
      if (!call.json)
        for (const std::string& written : r.written) out << written << "\n";
      err << "tornex-cli: " << r.error << "\n";
      if (failure && status == kExitOk) *failure = r.code;
      status = kExitFileError;
    }
  }
  out.flush();
  return status;
}

}  // namespace tornex::cli
