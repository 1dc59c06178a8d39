/*
 * Loads and writes pictures, sculpt maps, grid OBJ files, editor texts and export files by name. A
 * load given a plain name wraps it in a LoadSource, so files and bytes already in memory share one
 * path: Read applies the size limit, then a decoder or parser takes the bytes. Writers build the
 * whole content before WriteFileAtomically is called, so a refused encoding leaves the old file
 * alone. NamingTheFile surrounds the picture codec calls, so that their refusals reach the caller
 * with a file name.
 */
#include "files/file_io.h"

#include <filesystem>
#include <new>
#include <stdexcept>

#include "base/atomic_file.h"
#include "base/io_error.h"
#include "files/file_formats.h"
#include "imaging/picture_error.h"
#include "model/sculpt.h"

namespace tornex {
namespace {

// Runs a decoder or encoder on bytes of fileName: its refusal, which cannot
// know the name, becomes an IoError that names the file. A decoder that runs
// out of memory (a picture near the pixel limit) is refused the same way.
enum class Running { Decoder, Encoder };
// Returns whatever work returns, which may be nothing, as with the lambda in LoadPictureFile.
template <typename Work>
auto NamingTheFile(const std::string& fileName, Running running, Work work) {
  try {
    return work();
  } catch (const DecodeError& e) {
    throw IoError(fileName, e);
  } catch (const IoError& e) {
    // An error that already carries a name passes unchanged; one without gets this name and keeps
    // its code and text.
    if (!e.fileName().empty()) throw;
    throw IoError(e.code(), fileName, e.what());
  } catch (const std::bad_alloc&) {
    // Only a decoder's memory demand is blamed on the file. While encoding, the shortage goes on
    // to the caller as std::bad_alloc.
    if (running == Running::Encoder) throw;
    throw IoError(PictureErrorCode::OutOfMemory, fileName, "out of memory");
  }
}

}  // namespace

std::string TemplateText(TemplateFormat format, const TControlPoints& cp, const GridSize& g) {
  switch (format) {
    case TemplateFormat::Tornex:
      return FormatTornexText(cp, g);
    case TemplateFormat::Pressolin:
      return FormatPressolinText(cp, g);
    case TemplateFormat::Kurv:
      return FormatKurvText(cp, g);
    case TemplateFormat::None:
      break;
  }
  // None ends up here, before a caller such as WriteTemplateFile has touched its file.
  throw std::invalid_argument("no editor text format to write");
}

std::string LoadSource::Read(size_t maxBytes) const {
  if (!bytes) return ReadWholeFile(name, maxBytes);
  // A size equal to maxBytes is still accepted. Bytes in memory are checked here because they do
  // not pass through ReadWholeFile, which gets the same limit.
  if (bytes->size() > maxBytes)
    throw IoError(IoErrorCode::TooLarge, name,
                  "file is too large (" + std::to_string(bytes->size()) + " bytes, at most " +
                      std::to_string(maxBytes) + ")");
  return *bytes;
}

void LoadPictureFile(TVCLBitmapEx& picture, const std::string& fileName) {
  LoadPictureFile(picture, LoadSource{fileName});
}

void LoadPictureFile(TVCLBitmapEx& picture, const LoadSource& source) {
  // Emptied first, so an unknown extension or a failed read cannot leave the previous picture in
  // place.
  picture.LoadFromMemory({}, TPictureKind::None);
  const TPictureKind kind = PictureKindOf(source.name);
  if (kind == TPictureKind::None) return;
  const std::string data = source.Read(kMaxPictureFileBytes);
  NamingTheFile(source.name, Running::Decoder, [&] { picture.LoadFromMemory(data, kind); });
}

bool SavePictureFile(const TVCLBitmapEx& picture, const std::string& fileName) {
  const TPictureKind kind = PictureKindOf(fileName);
  if (kind == TPictureKind::None) return false;
  // The encoder runs while the arguments are evaluated, so if it throws, no write has begun.
  WriteFileAtomically(fileName,
                      NamingTheFile(fileName, Running::Encoder, [&] { return picture.SaveToMemory(kind); }));
  return true;
}

SculptMapReadResult ReadSculptMapFile(TSPCtrlState& s, const std::string& fileName, bool blenderLayout,
                                      std::optional<StitchType> type) {
  return ReadSculptMapFile(s, LoadSource{fileName}, blenderLayout, type);
}

SculptMapReadResult ReadSculptMapFile(TSPCtrlState& s, const LoadSource& source, bool blenderLayout,
                                      std::optional<StitchType> type) {
  const std::string& fileName = source.name;
  TVCLBitmapEx pic;
  try {
    LoadPictureFile(pic, source);
  } catch (const IoError& e) {
    // A read or decoder failure is not thrown on: the sculpt gets the initial shape, and the
    // result carries the code and the reason.
    return FallBackToInitialShape(s, e.code(), e.what());
  }
  // LoadPictureFile returns normally for an unknown extension, so that case is told apart here. An
  // empty picture of a known kind goes on to ReadSculptMap.
  if (pic.Empty() && PictureKindOf(fileName) == TPictureKind::None)
    return FallBackToInitialShape(s, PictureErrorCode::NotAPicture,
                                  fileName + ": the extension names no picture format");
  SculptMapReadResult r = ReadSculptMap(s, pic, blenderLayout, type);
  if (r.FellBack) r.Reason = fileName + ": " + r.Reason;
  r.PictureWidth = pic.Width();
  r.PictureHeight = pic.Height();
  return r;
}

std::string WriteSculptMapFile(const TSPCtrlState& s, const Settings& settings, const std::string& fileName,
                               const Stitching& stitch) {
  const bool png = PictureKindOf(fileName) == TPictureKind::Png;
  // The extension is replaced even when it already fits: "a.bmp" becomes "a.tga" and "a.PNG"
  // becomes "a.png". Callers must therefore use the returned name.
  const std::string target =
      ChangeFileExtension(fileName, FirstExtension(FormatRow(png ? SculptFormat::Png : SculptFormat::Tga)));
  WriteFileAtomically(
      target, SculptMapBytes(s, settings, png ? TPictureKind::Png : TPictureKind::Tga, stitch, target));
  return target;
}

std::string SculptMapBytes(const TSPCtrlState& s, const Settings& settings, TPictureKind kind,
                           const Stitching& stitch, const std::string& fileName) {
  const TVCLBitmapEx picture = MakeSculptMapPicture(s, settings, stitch);
  return NamingTheFile(fileName, Running::Encoder, [&] { return picture.SaveToMemory(kind); });
}

GridObjReadResult ReadGridObjFile(TSPCtrlState& s, const std::string& fileName) {
  return ReadGridObjFile(s, LoadSource{fileName});
}

GridObjReadResult ReadGridObjFile(TSPCtrlState& s, const LoadSource& source) {
  // Read before s is passed to the parser, so an unreadable file leaves the sculpt as it was.
  const std::string text = source.Read(kMaxGridObjBytes);
  return ParseGridObj(s, text);
}

void WriteGridObjFile(const TSPCtrlState& s, const Stitching& stitch, const std::string& fileName) {
  WriteFileAtomically(fileName, FormatGridObj(s, stitch));
}

TemplateLoadResult LoadTemplateFile(TControlPoints& cp, const GridSize& g, const std::string& fileName) {
  return LoadTemplateFile(cp, g, LoadSource{fileName});
}

TemplateLoadResult LoadTemplateFile(TControlPoints& cp, const GridSize& g, const LoadSource& source) {
  // Must come before the read: when Read throws, LoadText in sculpt_files.cpp reports a fallback
  // and relies on the grid already holding the initial shape.
  MakeInitialShape(cp, g);
  const std::string bytes = source.Read(kMaxTemplateBytes);
  return LoadTemplateText(cp, g, bytes, source.name);
}

void WriteTemplateFile(TemplateFormat format, const TControlPoints& cp, const GridSize& g,
                       const std::string& fileName) {
  WriteFileAtomically(fileName, TemplateText(format, cp, g));
}

bool IsRegularFile(const std::string& fileName) {
  std::error_code ec;
  // With the error_code form, a name that cannot be examined counts as not regular instead of
  // throwing.
  return std::filesystem::is_regular_file(fileName, ec);
}

std::string AbsoluteFileName(const std::string& fileName) {
  std::error_code ec;
  // From the folder /a/b, "../c/./x.png" gives "/a/c/x.png". The file need not exist; if the
  // absolute name cannot be formed, the result is empty.
  return std::filesystem::absolute(fileName, ec).lexically_normal().string();
}

ExportTexture ReadExportTexture(const std::string& textureFile, bool embed) {
  ExportTexture texture{textureFile, {}};
  // The texture keeps its name here while its image stays empty.
  if (!embed || textureFile.empty()) return texture;
  std::string bytes = ReadWholeFile(textureFile);
  // A picture that is converted is held to the picture files' limit, as when
  // it is loaded: the second read refuses it by its size, reading nothing.
  if (bytes.size() > kMaxPictureFileBytes && !GltfEmbedsAsIs(bytes))
    ReadWholeFile(textureFile, kMaxPictureFileBytes);
  const TPictureKind kind = PictureKindOf(textureFile);
  // The bytes are moved away here, so the size and GltfEmbedsAsIs checks have to come first.
  texture.image =
      NamingTheFile(textureFile, Running::Decoder, [&] { return GltfImageOf(std::move(bytes), kind); });
  return texture;
}

void WriteExportedFiles(std::vector<ExportedFile>& files, bool sync) {
  StagedFiles set(sync);
  for (ExportedFile& f : files) {
    set.Add(f.name, f.bytes);
    // Swapping with an empty string releases the memory, which clear() need not do. The caller
    // gets its list back with the names kept and the bytes gone.
    std::string().swap(f.bytes);
  }
  // Nothing is renamed before this point, so an exception from any Add leaves the old set in
  // place.
  set.Commit();
}

}  // namespace tornex
