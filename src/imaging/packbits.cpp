#include "imaging/packbits.h"

#include <algorithm>
#include <cstring>

#include "base/io_error.h"
#include "imaging/picture_error.h"

namespace tornex {

namespace {

void FlushLiteral(std::string& out, const uint8_t* src, size_t from, size_t to, size_t stride) {
  if (to == from) return;
  out += char(to - from - 1);
  if (stride == 1) {
    out.append(reinterpret_cast<const char*>(src + from), to - from);
  } else {
    for (size_t i = from; i < to; ++i) out += char(src[i * stride]);
  }
}

}  // namespace

void AppendPackBitsRow(std::string& out, const uint8_t* src, size_t size, size_t stride) {
  size_t literal = 0;  // start of the pending literal run; it ends at i
  size_t i = 0;
  while (i < size) {
    const uint8_t b = src[i * stride];
    size_t count = 1;
    while (count < 128 && i + count < size && src[(i + count) * stride] == b) ++count;
    if (count >= 4) {
      FlushLiteral(out, src, literal, i, stride);
      out += char(int8_t(1 - int(count)));
      out += char(b);
      i += count;
      literal = i;
    } else if (i - literal == 128) {
      FlushLiteral(out, src, literal, i, stride);
      literal = i;
    } else {
      ++i;
    }
  }
  FlushLiteral(out, src, literal, size, stride);
}

uint64_t UnpackedBitsSize(const uint8_t* src, size_t srcSize) {
  uint64_t total = 0;
  size_t in = 0;
  while (in < srcSize) {
    const int n = int8_t(src[in++]);
    if (n >= 0) {
      if (srcSize - in < size_t(n) + 1)
        throw DecodeError(PictureErrorCode::RowOverrun, "PackBits literal packet runs past its row's data.");
      in += size_t(n) + 1;
      total += uint64_t(n) + 1;
    } else if (n != -128) {
      if (in == srcSize)
        throw DecodeError(PictureErrorCode::RowOverrun, "PackBits run packet runs past its row's data.");
      ++in;
      total += uint64_t(1 - n);
    }
  }
  return total;
}

size_t UnpackBitsRow(const uint8_t* src, size_t srcSize, uint8_t* dst, size_t dstSize, size_t dstStride) {
  size_t in = 0, outCount = 0;
  while (in < srcSize) {
    const int n = int8_t(src[in++]);
    if (n >= 0) {
      const size_t len = size_t(n) + 1;
      if (srcSize - in < len)
        throw DecodeError(PictureErrorCode::RowOverrun, "PackBits literal packet runs past its row's data.");
      const size_t take = std::min(len, dstSize - outCount);
      if (dstStride == 1) {
        std::memcpy(dst + outCount, src + in, take);
      } else {
        uint8_t* d = dst + outCount * dstStride;
        for (size_t k = 0; k < take; ++k) d[k * dstStride] = src[in + k];
      }
      outCount += take;
      in += len;
    } else if (n != -128) {
      if (in == srcSize)
        throw DecodeError(PictureErrorCode::RowOverrun, "PackBits run packet runs past its row's data.");
      const uint8_t value = src[in++];
      const size_t take = std::min(size_t(1 - n), dstSize - outCount);
      if (dstStride == 1) {
        std::memset(dst + outCount, value, take);
      } else {
        uint8_t* d = dst + outCount * dstStride;
        for (size_t k = 0; k < take; ++k) d[k * dstStride] = value;
      }
      outCount += take;
    }
  }
  return outCount;
}

}  // namespace tornex
