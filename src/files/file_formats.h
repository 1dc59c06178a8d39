#pragma once
// Every kind of file the program reads, writes or exports, one row each. The
// window's dialogs, the command-line tool's checks, messages and --help, and
// the load/save dispatcher all read this table; nothing else lists
// extensions. Adding a format is one row here (and its reader or writer in
// the dispatcher, sculpt_files.cpp, or in the export, export_sculpt.cpp).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "imaging/bitmap.h"
#include "model/settings.h"

namespace tornex {

// The rows of kFileFormats, in its order. The names say what a row is, never
// where a dialog lists it.
enum class SculptFormat {
  Tga,
  Png,
  Bmp,
  Jpeg,
  BlenderTga,
  Gif,
  Psd,
  GridObj,
  Template,
  TornexText,
  PressolinText,
  KurvText,
  Collada,
  Gltf,
};

// What a file of a format holds; None for a kind that holds no sculpt.
enum class SculptFileKind { None, SculptMap, GridObj, Text, Picture, Export };

// What a format is used for (a row's `uses`, several or'ed).
enum FormatUse : unsigned {
  kLoads = 1u << 0,       // read as a sculpt: the Load dialog, the tool's IN
  kSaves = 1u << 1,       // written from a sculpt: the Save dialog, the OUT of convert and new
  kExports = 1u << 2,     // exported as meshes: tornex-cli export, Save's export row
  kTexture = 1u << 3,     // a picture the Texture menu loads
  kBackground = 1u << 4,  // a picture the profile tabs load as background
  kInfo = 1u << 5,        // described by tornex-cli info
};

struct FileFormat {
  SculptFormat format;
  std::string_view name;  // for people, in messages: "glTF"
  // Lower case, space separated; the first is the one Save gives a name.
  std::string_view extensions;
  SculptFileKind kind;
  unsigned uses;
  // The caption of its filter in the dialogs (none when no dialog lists it).
  std::string_view caption = {};
  // Where the Load and Texture dialogs, and the Save dialog, list it (1 for
  // the first filter after "All File"; 0 when not listed). The dialogs keep
  // the orders users have always seen; the messages follow the table's order.
  int openOrder = 0;
  int saveOrder = 0;
  // Where its patterns stand in the "All File" filter of the Load and Texture
  // dialogs, and of the Background dialog: the captions users have always seen.
  int allFilesOrder = 0;
  int backgroundOrder = 0;
  // The word that chooses it on the command line (--text, --format).
  std::string_view cliName = {};
  // The setting that makes Save's export write this format ("Save glTF");
  // none for the export written when no such setting is on.
  bool Settings::*exportSetting = nullptr;
  // The codec that reads and writes it as a picture (None: not one of ours).
  TPictureKind picture = TPictureKind::None;
};

// One row a line or two, easier to compare than one field a line.
// clang-format off
inline constexpr FileFormat kFileFormats[] = {
    {.format = SculptFormat::Tga, .name = "TGA", .extensions = ".tga", .kind = SculptFileKind::SculptMap,
     .uses = kLoads | kSaves | kTexture | kInfo, .caption = "TGA File", .openOrder = 2, .saveOrder = 1,
     .allFilesOrder = 1, .picture = TPictureKind::Tga},
    {.format = SculptFormat::Png, .name = "PNG", .extensions = ".png", .kind = SculptFileKind::SculptMap,
     .uses = kLoads | kSaves | kTexture | kBackground | kInfo, .caption = "PNG File", .openOrder = 5,
     .saveOrder = 7, .allFilesOrder = 4, .backgroundOrder = 2, .picture = TPictureKind::Png},
    {.format = SculptFormat::Bmp, .name = "BMP", .extensions = ".bmp", .kind = SculptFileKind::SculptMap,
     .uses = kLoads | kTexture | kBackground | kInfo, .caption = "BMP File", .openOrder = 1,
     .allFilesOrder = 2, .backgroundOrder = 3, .picture = TPictureKind::Bmp},
    {.format = SculptFormat::Jpeg, .name = "JPEG", .extensions = ".jpg .jpeg", .kind = SculptFileKind::SculptMap,
     .uses = kLoads | kTexture | kBackground | kInfo, .caption = "JPEG File", .openOrder = 4,
     .allFilesOrder = 3, .backgroundOrder = 1, .picture = TPictureKind::Jpeg},
    // A TGA in the layout of the 3-D package's exporter (the tool's --blender).
    {.format = SculptFormat::BlenderTga, .name = "Blender TGA", .extensions = ".tga",
     .kind = SculptFileKind::SculptMap, .uses = kLoads, .caption = "Blender TGA File", .openOrder = 3, .picture = TPictureKind::Tga},
    // Read through Qt's reader: backgrounds only.
    {.format = SculptFormat::Gif, .name = "GIF", .extensions = ".gif", .kind = SculptFileKind::Picture,
     .uses = kBackground, .backgroundOrder = 4},
    {.format = SculptFormat::Psd, .name = "Photoshop PSD", .extensions = ".psd", .kind = SculptFileKind::Picture,
     .uses = kTexture | kBackground | kInfo, .caption = "Photoshop PSD File", .openOrder = 6,
     .allFilesOrder = 5, .backgroundOrder = 5, .picture = TPictureKind::Psd},
    {.format = SculptFormat::GridObj, .name = "grid OBJ", .extensions = ".obj", .kind = SculptFileKind::GridObj,
     .uses = kLoads | kSaves | kInfo, .caption = "OBJ File", .openOrder = 7, .saveOrder = 2,
     .allFilesOrder = 6},
    // The three editor text formats load as one: the reader knows them by their first line.
    {.format = SculptFormat::Template, .name = "editor text", .extensions = ".txt", .kind = SculptFileKind::Text,
     .uses = kLoads, .caption = "Template File", .openOrder = 8,
     .allFilesOrder = 7},
    {.format = SculptFormat::TornexText, .name = "TORNEX text", .extensions = ".txt", .kind = SculptFileKind::Text,
     .uses = kSaves, .caption = "TORNEX Text File", .saveOrder = 3, .cliName = "tornex"},
    {.format = SculptFormat::PressolinText, .name = "PRESSOLIN text", .extensions = ".txt",
     .kind = SculptFileKind::Text, .uses = kSaves, .caption = "PRESSOLIN Text File", .saveOrder = 4,
     .cliName = "pressolin"},
    {.format = SculptFormat::KurvText, .name = "KURV text", .extensions = ".txt", .kind = SculptFileKind::Text,
     .uses = kSaves, .caption = "KURV Text File", .saveOrder = 5, .cliName = "kurv"},
    {.format = SculptFormat::Collada, .name = "COLLADA", .extensions = ".dae", .kind = SculptFileKind::Export,
     .uses = kExports, .caption = "Collada File", .saveOrder = 6, .cliName = "collada"},
    // Save lists both export rows; the row chosen presets the export dialog's format.
    {.format = SculptFormat::Gltf, .name = "glTF", .extensions = ".glb", .kind = SculptFileKind::Export,
     .uses = kExports, .caption = "glTF File", .saveOrder = 8, .cliName = "gltf",
     .exportSetting = &Settings::SaveGLTF},
};
// clang-format on

inline constexpr bool FormatRowsInOrder() {
  int k = 0;
  for (const FileFormat& f : kFileFormats)
    if (int(f.format) != k++) return false;
  return true;
}
static_assert(FormatRowsInOrder(), "kFileFormats lists the formats in the order of SculptFormat");

const FileFormat& FormatRow(SculptFormat format);
bool HasExtension(const FileFormat& row, std::string_view lowerExtension);
// The extension Save gives a name of that format.
std::string FirstExtension(const FileFormat& row);

// The extension from the last dot of the file name on, lower case ("" when none).
std::string LowerFileExtension(const std::string& fileName);
// The name with its extension replaced (a name without one gets ext appended).
std::string ChangeFileExtension(const std::string& fileName, const std::string& ext);

// The first row with any of `uses` whose extensions hold the name's; none when no row has it.
std::optional<SculptFormat> FormatOfName(const std::string& fileName, unsigned uses);
// The picture codec the name's extension chooses, letter case ignored; None
// for any other extension or none at all.
TPictureKind PictureKindOf(const std::string& fileName);
// The kind Load reads fileName as; None for a name Load does not read.
SculptFileKind SculptFileKindOf(const std::string& fileName);

// The extensions of the rows with any of `uses` (and of `kind`, when given),
// each once, in the table's order; with firstOnly each row's first only.
std::vector<std::string_view> FormatExtensions(unsigned uses, SculptFileKind kind = SculptFileKind::None,
                                               bool firstOnly = false);
// The command-line words of the rows with any of `uses` and of `kind` (None: any kind).
std::vector<std::string_view> FormatCliNames(unsigned uses, SculptFileKind kind = SculptFileKind::None);
// The row with any of `uses` that the command-line word names.
std::optional<SculptFormat> FormatOfCliName(std::string_view name, unsigned uses);
// "a, b or c" (separator ", ", last " or "), "a|b|c" (both "|").
std::string JoinWords(const std::vector<std::string_view>& words, std::string_view separator,
                      std::string_view last);

// The export format the settings choose, and the settings that choose one.
SculptFormat ExportFormatOf(const Settings& settings);
void ChooseExportFormat(Settings& settings, SculptFormat exportFormat);

// The format Save writes for a typed name: a typed extension that a Save row
// has chooses that row (the chosen one when it is among them, as for the
// three text formats); none for any other extension.
std::optional<SculptFormat> SaveFormatOfName(const std::string& fileName, SculptFormat chosen);

// The window's file dialogs and their lists of filters.
enum class FileDialog {
  Load,        // "All File" for every loading row, then the loading rows
  Save,        // the saving and exporting rows
  Texture,     // "All File" for every texture row, then the texture rows
  Background,  // "All File" for every background row alone
};
// The filters as the dialog shows them: "TGA File (*.tga)".
std::vector<std::string> DialogFilters(FileDialog dialog);
// The number of a format's filter in that list (1 for the first); with no
// format, that of "All File". 0 when the dialog does not list it.
int DialogFilterNumber(FileDialog dialog, std::optional<SculptFormat> format);
// The format of the filter numbered so; none for "All File" or a number out of the list.
std::optional<SculptFormat> DialogFilterFormat(FileDialog dialog, int number);

}  // namespace tornex
