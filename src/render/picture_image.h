#pragma once
// Pictures of the imaging layer as QImages, for drawing and for textures.

#include <QImage>

#include "imaging/bitmap.h"

namespace tornex {

// A deep copy: ARGB32 keeps the same blue, green, red, alpha byte order.
QImage ToQImage(const TVCLBitmapEx& picture);

}  // namespace tornex
