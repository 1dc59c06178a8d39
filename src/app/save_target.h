#pragma once
// Which file Save As writes for the name typed in its dialog and the type
// chosen in its list. A typed extension that names a type we save chooses
// that type (vase.obj is a grid OBJ whatever the list says); any other name
// keeps what was typed and gets the chosen type's extension (vase.v2.png), so
// a file that was not named is never the one replaced.

#include <QString>

#include "files/sculpt_files.h"

namespace tornex {

struct SaveTarget {
  QString fileName;
  SculptSaveType type;
};

SaveTarget ResolveSaveTarget(const QString& typed, SculptSaveType chosen);

}  // namespace tornex
