/*
 * Answers questions about file types by scanning kFileFormats: the format a name has, the
 * extensions a use covers, the filters a dialog shows. The table's order matters, because lookups
 * return the first row that fits. Extensions are compared in lower case with their dot, the form
 * LowerFileExtension gives. DialogFilters, DialogFilterNumber and DialogFilterFormat must agree on
 * the numbering, so all three take their rows from DialogRows.
 */
#include "files/file_formats.h"

#include <algorithm>
#include <cctype>

namespace tornex {
namespace {

bool Has(const FileFormat& row, unsigned uses, SculptFileKind kind) {
  // One shared bit in uses is enough, and a kind of None accepts rows of every kind.
  return (row.uses & uses) != 0 && (kind == SculptFileKind::None || row.kind == kind);
}

// The rows a dialog lists as filters of their own, in the dialog's order.
std::vector<const FileFormat*> DialogRows(FileDialog dialog) {
  std::vector<const FileFormat*> rows;
  for (const FileFormat& f : kFileFormats) {
    // An order number of 0 keeps a row out of the list. The background dialog has no rows of its
    // own, only its "All File" filter.
    const bool listed = dialog == FileDialog::Load      ? (f.uses & kLoads) && f.openOrder > 0
                        : dialog == FileDialog::Texture ? (f.uses & kTexture) && f.openOrder > 0
                        : dialog == FileDialog::Save    ? f.saveOrder > 0
                                                        : false;
    if (listed) rows.push_back(&f);
  }
  const bool save = dialog == FileDialog::Save;
  // Stable, so rows with equal order numbers keep the table's order and the filter numbers do not
  // vary between calls.
  std::stable_sort(rows.begin(), rows.end(), [save](const FileFormat* a, const FileFormat* b) {
    return save ? a->saveOrder < b->saveOrder : a->openOrder < b->openOrder;
  });
  return rows;
}

// The uses whose rows the dialog's "All File" filter covers; 0 for a dialog without one.
unsigned AllFilesUses(FileDialog dialog) {
  switch (dialog) {
    case FileDialog::Load:
      return kLoads;
    case FileDialog::Texture:
      return kTexture;
    case FileDialog::Background:
      return kBackground;
    case FileDialog::Save:
      break;
  }
  return 0;
}

// A row's extensions one by one.
std::vector<std::string_view> Split(std::string_view extensions) {
  // The results are views into the text passed in, which must outlive them. ".jpg .jpeg" is cut at
  // 4 and goes on at 5; after the last item `at` passes the end and the loop stops.
  std::vector<std::string_view> out;
  size_t at = 0;
  while (at < extensions.size()) {
    size_t end = extensions.find(' ', at);
    if (end == std::string_view::npos) end = extensions.size();
    out.push_back(extensions.substr(at, end - at));
    at = end + 1;
  }
  return out;
}

// The extensions "All File" covers, in the order that dialog has always shown them.
std::vector<std::string_view> AllFilesExtensions(FileDialog dialog, unsigned uses) {
  std::vector<const FileFormat*> rows;
  for (const FileFormat& f : kFileFormats)
    if (f.uses & uses) rows.push_back(&f);
  const bool background = dialog == FileDialog::Background;
  std::stable_sort(rows.begin(), rows.end(), [background](const FileFormat* a, const FileFormat* b) {
    return background ? a->backgroundOrder < b->backgroundOrder : a->allFilesOrder < b->allFilesOrder;
  });
  std::vector<std::string_view> out;
  // Rows may share an extension; it is listed once, at the place of the first row that has it.
  for (const FileFormat* f : rows)
    for (std::string_view e : Split(f->extensions))
      if (std::find(out.begin(), out.end(), e) == out.end()) out.push_back(e);
  return out;
}

// "*.jpg *.jpeg"
std::string Patterns(const std::vector<std::string_view>& extensions) {
  std::string out;
  for (std::string_view ext : extensions) out += (out.empty() ? "*" : " *") + std::string(ext);
  return out;
}

}  // namespace

const FileFormat& FormatRow(SculptFormat format) {
  // The enum's value is the index, so the rows of kFileFormats must stand in the order of
  // SculptFormat. The index is not checked.
  return kFileFormats[size_t(format)];
}

bool HasExtension(const FileFormat& row, std::string_view lowerExtension) {
  const std::vector<std::string_view> all = Split(row.extensions);
  // A whole extension must match, dot included: "jpg" does not find ".jpg". An empty one, from a
  // name without an extension, matches no row.
  return !lowerExtension.empty() && std::find(all.begin(), all.end(), lowerExtension) != all.end();
}

std::string FirstExtension(const FileFormat& row) {
  // With a single extension find returns npos, and substr then takes the whole text.
  return std::string(row.extensions.substr(0, row.extensions.find(' ')));
}

std::string LowerFileExtension(const std::string& fileName) {
  const size_t slash = fileName.find_last_of('/');
  const size_t dot = fileName.find_last_of('.');
  // A dot before the last slash belongs to a folder: "a.b/vase" has no extension. Only '/' counts
  // as a separator here.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  std::string ext = fileName.substr(dot);
  // The cast is needed because tolower is undefined for negative values, which bytes above 127 can
  // be where char is signed.
  for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

TPictureKind PictureKindOf(const std::string& fileName) {
  const std::string ext = LowerFileExtension(fileName);
  // Goes by the row's picture kind alone, whatever the row's uses are.
  for (const FileFormat& f : kFileFormats)
    if (f.picture != TPictureKind::None && HasExtension(f, ext)) return f.picture;
  return TPictureKind::None;
}

std::string ChangeFileExtension(const std::string& fileName, const std::string& ext) {
  const size_t slash = fileName.find_last_of('/');
  const size_t start = slash == std::string::npos ? 0 : slash + 1;
  const size_t dot = fileName.find_last_of('.');
  // A name that starts with its only dot (".tga") is all stem.
  if (dot == std::string::npos || dot <= start) return fileName + ext;
  return fileName.substr(0, dot) + ext;
}

std::optional<SculptFormat> FormatOfName(const std::string& fileName, unsigned uses) {
  const std::string ext = LowerFileExtension(fileName);
  for (const FileFormat& f : kFileFormats)
    if ((f.uses & uses) && HasExtension(f, ext)) return f.format;
  return std::nullopt;
}

SculptFileKind SculptFileKindOf(const std::string& fileName) {
  const std::optional<SculptFormat> f = FormatOfName(fileName, kLoads);
  // A name that matches only rows without kLoads gives None, just like an unknown extension.
  return f ? FormatRow(*f).kind : SculptFileKind::None;
}

std::vector<std::string_view> FormatExtensions(unsigned uses, SculptFileKind kind, bool firstOnly) {
  std::vector<std::string_view> out;
  for (const FileFormat& f : kFileFormats) {
    if (!Has(f, uses, kind)) continue;
    for (std::string_view ext : Split(f.extensions)) {
      if (std::find(out.begin(), out.end(), ext) == out.end()) out.push_back(ext);
      // Leaves after the row's first extension even when that was a duplicate, so a row may add
      // nothing; its second extension does not take the place.
      if (firstOnly) break;
    }
  }
  return out;
}

std::vector<std::string_view> FormatCliNames(unsigned uses, SculptFileKind kind) {
  std::vector<std::string_view> out;
  for (const FileFormat& f : kFileFormats)
    if (Has(f, uses, kind) && !f.cliName.empty()) out.push_back(f.cliName);
  return out;
}

std::optional<SculptFormat> FormatOfCliName(std::string_view name, unsigned uses) {
  for (const FileFormat& f : kFileFormats)
    if ((f.uses & uses) && !f.cliName.empty() && f.cliName == name) return f.format;
  return std::nullopt;
}

std::string JoinWords(const std::vector<std::string_view>& words, std::string_view separator,
                      std::string_view last) {
  std::string out;
  for (size_t k = 0; k < words.size(); ++k) {
    // The last gap gets its own separator: three words with ", " and " or " give "a, b or c", and
    // two give "a or b".
    if (k > 0) out += k + 1 == words.size() ? last : separator;
    out += words[k];
  }
  return out;
}

SculptFormat ExportFormatOf(const Settings& settings) {
  std::optional<SculptFormat> plain;
  for (const FileFormat& f : kFileFormats) {
    if (!(f.uses & kExports)) continue;
    // The first export row whose setting is on wins at once; the first row without a setting is
    // only remembered, as the answer when none is on.
    if (f.exportSetting && settings.*f.exportSetting) return f.format;
    if (!f.exportSetting && !plain) plain = f.format;
  }
  // Relies on the table having an export row without a setting; dereferencing an empty optional is
  // undefined.
  return *plain;
}

void ChooseExportFormat(Settings& settings, SculptFormat exportFormat) {
  // Writes every export setting, not just the chosen one, so no earlier choice stays on. Choosing
  // the format without a setting turns them all off, which ExportFormatOf reads back as that
  // format.
  for (const FileFormat& f : kFileFormats)
    if ((f.uses & kExports) && f.exportSetting) settings.*f.exportSetting = f.format == exportFormat;
}

std::optional<SculptFormat> SaveFormatOfName(const std::string& fileName, SculptFormat chosen) {
  const std::string ext = LowerFileExtension(fileName);
  const FileFormat& row = FormatRow(chosen);
  // The chosen format is tried first because several rows may share an extension; the table's
  // order decides only when the name does not fit the choice.
  if (row.saveOrder > 0 && HasExtension(row, ext)) return chosen;
  for (const FileFormat& f : kFileFormats)
    if (f.saveOrder > 0 && HasExtension(f, ext)) return f.format;
  return std::nullopt;
}

std::vector<std::string> DialogFilters(FileDialog dialog) {
  std::vector<std::string> filters;
  // "All File" goes first and so takes number 1, which the two functions below count on.
  if (const unsigned all = AllFilesUses(dialog)) {
    filters.push_back("All File (" + Patterns(AllFilesExtensions(dialog, all)) + ")");
  }
  for (const FileFormat* f : DialogRows(dialog))
    filters.push_back(std::string(f->caption) + " (" + Patterns(Split(f->extensions)) + ")");
  return filters;
}

int DialogFilterNumber(FileDialog dialog, std::optional<SculptFormat> format) {
  // Filters count from 1. Where "All File" is number 1, the first row is 2, so the row at index 1
  // gets 3; in the save dialog it gets 2.
  const int first = AllFilesUses(dialog) ? 2 : 1;
  // No format means "All File", or 0 in a dialog without that filter. A format the dialog does not
  // list also gives 0.
  if (!format) return first == 2 ? 1 : 0;
  const std::vector<const FileFormat*> rows = DialogRows(dialog);
  for (size_t k = 0; k < rows.size(); ++k)
    if (rows[k]->format == *format) return first + int(k);
  return 0;
}

std::optional<SculptFormat> DialogFilterFormat(FileDialog dialog, int number) {
  const int first = AllFilesUses(dialog) ? 2 : 1;
  const std::vector<const FileFormat*> rows = DialogRows(dialog);
  // The inverse of DialogFilterNumber: "All File" lies below first and has no single format, and a
  // number past the last row has none either. The check also keeps the index below in range.
  if (number < first || number >= first + int(rows.size())) return std::nullopt;
  return rows[size_t(number - first)]->format;
}

}  // namespace tornex
