#pragma once
// Why a picture was refused, one code per reason, shared by every codec: the
// message names the format, the code names the reason.

#include "base/error_code.h"

namespace tornex {

enum class PictureErrorCode {
  NotThisFormat = 1,       // the data do not start as the format does
  Truncated,               // the data end before the picture does
  TooLarge,                // more pixels than kMaxImagePixels
  SizeExceedsData,         // a size whose pixels the data cannot hold
  BadSize,                 // a width or height of zero or below
  BadBitCount,             // BMP: a bit count no BMP has
  BadPalette,              // BMP: a palette larger than its bit count allows
  NoChannels,              // PSD: no channel
  UnsupportedVersion,      // a header version or size the reader does not take
  UnsupportedLayout,       // a colour mode, depth or sample layout the reader does not take
  UnsupportedColourData,   // PSD: indexed or duotone colours
  UnsupportedCompression,  // a compression the reader does not take
  RowOverrun,              // PackBits: a packet runs past its row's data
  RowTooShort,             // PSD: a packed row holds fewer bytes than the picture's width
  CorruptData,             // the codec library refused the data
  FileTooLarge,            // more bytes than the codec library takes
  OutOfMemory,
  EmptyPicture,     // an empty picture cannot be written
  TooLargeToWrite,  // the format cannot hold a picture of this size
  EncodeFailed,     // the codec library could not write the picture
  NotAPicture,      // the name's extension names no picture format
};
const char* ErrorCodeName(PictureErrorCode code);
inline const char* ErrorLayerName(PictureErrorCode) {
  return "picture";
}

}  // namespace tornex

TORNEX_ERROR_CODE_ENUM(tornex, PictureErrorCode)
