#pragma once
// Which file Save As writes for the name typed in its dialog and the format
// chosen in its list. A typed extension that names a format we save chooses
// that format (vase.obj is a grid OBJ whatever the list says); any other name
// keeps what was typed and gets the chosen format's extension (vase.v2.png),
// so a file that was not named is never the one replaced.

#include <QString>

#include "files/file_formats.h"

namespace tornex {

struct SaveTarget {
  QString fileName;
  SculptFormat format;
};

SaveTarget ResolveSaveTarget(const QString& typed, SculptFormat chosen);

}  // namespace tornex
