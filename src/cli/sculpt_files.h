#pragma once
// The command-line side of loading and saving a whole sculpt: the options
// that choose a format, and the tool's rule that a file which reads only
// through a loader's fallback (the initial cylinder, a text file that did not
// fit) is a failure: the tool never writes a shape the file does not hold.
// The dispatch by file type is files/sculpt_files.h.

#include <optional>
#include <string>

#include "cli/commands.h"
#include "files/sculpt_files.h"
#include "model/settings.h"
#include "model/stitching.h"
#include "tornex/plugin.h"

namespace tornex::cli {

enum class TextFormat { None, Tornex, Pressolin, Kurv };

struct ReadOptions {
  bool blender = false;                 // sculpt maps in the layout of the 3-D package's exporter
  int textAR = 0;                       // a text file holds no aspect ratio: the grid it is read into
  std::optional<StitchType> stitch;     // --stitch: overrides what the file says or looks like
  bool mirror = false, invert = false;  // --mirror, --invert: added to the file's flags
};

struct WriteOptions {
  Settings settings;                   // TgaSize, SculptTransparent for sculpt maps
  TextFormat text = TextFormat::None;  // the format of a .txt output
};

// "32x32", "64x16", ... to the aspect-ratio tag; UsageError for anything else.
int ParseAspectRatio(const std::string& value);

// True for the extensions ReadSculptFile / WriteSculptFile handle.
bool IsSculptInput(const std::string& fileName);
bool IsSculptOutput(const std::string& fileName);

// Consumes args[i] (and its value, advancing i) when it is one of the output
// options --tga-size 64|128, --transparent, --text tornex|pressolin|kurv.
bool TakeWriteOption(const Args& args, size_t& i, WriteOptions& w);
// Usage errors for an OUT name that the options cannot write.
void CheckOutputName(const std::string& out, const WriteOptions& w);

// Reads the sculpt into s (AR and CP; the selection cleared). Returns "" when
// the file was read, otherwise a one-line reason naming the file.
// stitch (when given) receives how the sculpt is stitched, loaded the whole
// result of the load.
std::string ReadSculptFile(TSPCtrlState& s, const std::string& fileName, const ReadOptions& r,
                           Stitching* stitch = nullptr, SculptLoadResult* loaded = nullptr);
// Consumes args[i] (and its value) when it is --stitch TYPE, --mirror or --invert.
bool TakeStitchOption(const Args& args, size_t& i, ReadOptions& r);

// Writes s by OUT's extension, atomically. Throws IoError naming the file.
// A grid OBJ names a stitching other than the plain sphere; a map is the same
// picture for every type (the prim carries the type).
void WriteSculptFile(const TSPCtrlState& s, const std::string& fileName, const WriteOptions& w,
                     const Stitching& stitch = {});

}  // namespace tornex::cli
