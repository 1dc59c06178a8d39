#include "render/picture_image.h"

#include <cstring>

namespace tornex {

QImage ToQImage(const TVCLBitmapEx& picture) {
  QImage img(picture.Width(), picture.Height(), QImage::Format_ARGB32);
  for (int y = 0; y < picture.Height(); ++y) {
    uchar* dst = img.scanLine(y);
    const uint8_t* src = picture.ScanLine(y);
    if constexpr (Q_BYTE_ORDER == Q_LITTLE_ENDIAN) {
      std::memcpy(dst, src, size_t(picture.Width()) * 4);
    } else {
      for (int x = 0; x < picture.Width(); ++x)
        reinterpret_cast<QRgb*>(dst)[x] = qRgba(src[4 * x + 2], src[4 * x + 1], src[4 * x], src[4 * x + 3]);
    }
  }
  if (!picture.AlphaDefined) img = img.convertToFormat(QImage::Format_RGB32);
  return img;
}

}  // namespace tornex
