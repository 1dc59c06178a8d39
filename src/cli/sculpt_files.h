#pragma once
// The command-line side of loading and saving a whole sculpt: the options
// that choose a format, and the tool's rule that a file which reads only
// through a loader's fallback (the initial cylinder, a text file that did not
// fit) is a failure: the tool never writes a shape the file does not hold.
// The dispatch by format is files/sculpt_files.h, the formats files/file_formats.h.

#include <functional>
#include <optional>
#include <string>
#include <system_error>

#include "cli/commands.h"
#include "files/sculpt_files.h"
#include "model/stitching.h"
#include "tornex/plugin.h"

namespace tornex::cli {

// What the output options chose: the settings a sculpt map is written with
// and, for a .txt OUT, which editor's text format (--text).
struct OutputOptions {
  SculptSaveOptions save;
  std::optional<SculptFormat> text;
};

// "32x32", "64x16", ... to the aspect-ratio tag; UsageError for anything else.
int ParseAspectRatio(const std::string& value);

// True for the names ReadSculptFile reads.
bool IsSculptInput(const std::string& fileName);
// Usage error for an IN that ReadSculptFile does not read.
void CheckInputName(const std::string& in);

// Refuses --ar for inputs none of which is editor text: maps and OBJ files
// carry their own grid.
UsageError ArWithoutTextInput();

// Consumes args[i] (and its value, advancing i) when it is one of the output
// options --tga-size 64|128, --transparent, --text tornex|pressolin|kurv.
bool TakeWriteOption(const Args& args, size_t& i, OutputOptions& w);
// Usage errors for an OUT name that the options cannot write.
void CheckOutputName(const std::string& out, const OutputOptions& w);

// Reads the sculpt into s (AR and CP; the selection cleared). Returns "" when
// the file was read, otherwise a one-line reason naming the file.
// stitch (when given) receives how the sculpt is stitched, loaded the whole
// result of the load.
std::string ReadSculptFile(TSPCtrlState& s, const std::string& fileName, const SculptLoadOptions& r,
                           Stitching* stitch = nullptr, SculptLoadResult* loaded = nullptr);
// How the commands read an input: ReadSculptFile's arguments and answer. A caller that holds an
// input decoded already gives one that copies it, so the file is not decoded again.
using SculptReader =
    std::function<std::string(TSPCtrlState& s, const std::string& fileName, const SculptLoadOptions& r,
                              Stitching* stitch, SculptLoadResult* loaded)>;

// RunInfo and RunExport with the inputs read by read; failure (when given) receives the code
// of the first input that was not exported, for a caller that passes the reason on with its
// code rather than as text.
int RunInfo(const Args& args, std::ostream& out, std::ostream& err, const SculptReader& read);
int RunExport(const Args& args, std::ostream& out, std::ostream& err, std::error_code* failure,
              const SculptReader& read);

// Consumes args[i] (and its value) when it is --stitch TYPE, --mirror or --invert.
bool TakeStitchOption(const Args& args, size_t& i, SculptLoadOptions& r);

// Writes s by OUT's extension, atomically, carrying stitch. Throws IoError
// naming the file. A grid OBJ names a stitching other than the plain sphere;
// a map is the same picture for every type (the prim carries the type).
void WriteSculptFile(const TSPCtrlState& s, const std::string& fileName, const OutputOptions& w,
                     const Stitching& stitch);

}  // namespace tornex::cli
