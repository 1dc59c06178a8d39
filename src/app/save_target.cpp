#include "app/save_target.h"

#include <QFileInfo>

namespace tornex {
namespace {

bool IsTextType(SculptSaveType t) {
  return t == SculptSaveType::TornexText || t == SculptSaveType::PressolinText ||
         t == SculptSaveType::KurvText;
}

const char* ExtensionOf(SculptSaveType t) {
  switch (t) {
    case SculptSaveType::SculptMap:
      return ".tga";
    case SculptSaveType::GridObj:
      return ".obj";
    case SculptSaveType::TornexText:
    case SculptSaveType::PressolinText:
    case SculptSaveType::KurvText:
      return ".txt";
    case SculptSaveType::Collada:
      return ".dae";
    case SculptSaveType::Png:
      return ".png";
  }
  return "";
}

}  // namespace

SaveTarget ResolveSaveTarget(const QString& typed, SculptSaveType chosen) {
  const QString ext = QFileInfo(typed).suffix().toLower();
  if (ext == "tga") return {typed, SculptSaveType::SculptMap};
  if (ext == "png") return {typed, SculptSaveType::Png};
  if (ext == "obj") return {typed, SculptSaveType::GridObj};
  if (ext == "dae") return {typed, SculptSaveType::Collada};
  // Three formats share .txt: the chosen one if it is one of them.
  if (ext == "txt") return {typed, IsTextType(chosen) ? chosen : SculptSaveType::TornexText};
  return {typed + ExtensionOf(chosen), chosen};
}

}  // namespace tornex
