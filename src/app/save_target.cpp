#include "app/save_target.h"

namespace tornex {

SaveTarget ResolveSaveTarget(const QString& typed, SculptFormat chosen) {
  // Three formats share .txt: the chosen one if it is one of them.
  if (const std::optional<SculptFormat> named = SaveFormatOfName(typed.toStdString(), chosen))
    return {typed, *named};
  return {typed + QString::fromStdString(FirstExtension(FormatRow(chosen))), chosen};
}

}  // namespace tornex
