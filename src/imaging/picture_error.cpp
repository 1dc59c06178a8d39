#include "imaging/picture_error.h"

namespace tornex {

const char* ErrorCodeName(PictureErrorCode code) {
  switch (code) {
    case PictureErrorCode::NotThisFormat:
      return "not-this-format";
    case PictureErrorCode::Truncated:
      return "truncated";
    case PictureErrorCode::TooLarge:
      return "too-large";
    case PictureErrorCode::SizeExceedsData:
      return "size-exceeds-data";
    case PictureErrorCode::BadSize:
      return "bad-size";
    case PictureErrorCode::BadBitCount:
      return "bad-bit-count";
    case PictureErrorCode::BadPalette:
      return "bad-palette";
    case PictureErrorCode::NoChannels:
      return "no-channels";
    case PictureErrorCode::UnsupportedVersion:
      return "unsupported-version";
    case PictureErrorCode::UnsupportedLayout:
      return "unsupported-layout";
    case PictureErrorCode::UnsupportedColourData:
      return "unsupported-colour-data";
    case PictureErrorCode::UnsupportedCompression:
      return "unsupported-compression";
    case PictureErrorCode::RowOverrun:
      return "row-overrun";
    case PictureErrorCode::RowTooShort:
      return "row-too-short";
    case PictureErrorCode::CorruptData:
      return "corrupt-data";
    case PictureErrorCode::FileTooLarge:
      return "file-too-large";
    case PictureErrorCode::OutOfMemory:
      return "out-of-memory";
    case PictureErrorCode::EmptyPicture:
      return "empty-picture";
    case PictureErrorCode::TooLargeToWrite:
      return "too-large-to-write";
    case PictureErrorCode::EncodeFailed:
      return "encode-failed";
    case PictureErrorCode::NotAPicture:
      return "not-a-picture";
  }
  return "unknown";
}

}  // namespace tornex
