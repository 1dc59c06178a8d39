// Reads arbitrary pictures as sculpt maps. The first four bytes give the
// picture's size (16 bits each, little endian), the fifth picks the layout,
// the stitching type (or detection) and the size of the map written back; the
// rest are the pixels, repeated when too few (a picture holds at most four
// times the pixels given, so the input's length, which the fuzzer keeps short,
// bounds the work). A map that reads must write back to a picture that reads,
// as the same type, to the same grid: checked on one input in eight
// (SampledInput), since the check costs more than the read. The same sample
// alone reads pictures of sizes no map has.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fuzz_sample.h"
#include "model/sculpt.h"
#include "model/sculpt_map.h"

namespace {

// Maps are at most 16 pixels a point: 4,096 x 64 for the widest grid, 512 x 512
// for the square one. Larger pictures only cost time to fill and scan.
constexpr int64_t kMaxPixels = int64_t(1) << 18;
// Pictures up to this size (the coarse maps, 32 x 32) may repeat their pixels freely.
constexpr int64_t kFreePixels = 1024;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 5) return 0;
  const int width = (data[0] | data[1] << 8) % 4200;
  const int height = (data[2] | data[3] << 8) % 4200;
  const int64_t pixels = int64_t(width) * height;
  const uint8_t flags = data[4];
  data += 5;
  size -= 5;
  if (pixels > kMaxPixels || (pixels > kFreePixels && pixels > int64_t(size))) return 0;
  const bool sampled = SampledInput(data, size);
  // A picture of a size no map has only gives the initial shape (no pixel is
  // read, but making the shape costs more than reading a map): on the sample alone.
  if (!sampled && !tornex::SculptMapLayoutOf(width, height).Usable) return 0;
  tornex::TVCLBitmapEx pic(width, height);
  if (size > 0)
    for (size_t at = 0; at < pic.ByteSize(); at += size)
      std::memcpy(pic.Bits() + at, data, std::min(size, pic.ByteSize() - at));

  // 1.65 MB, reused between runs. A map that reads sets AR and every point of
  // its grid; one that does not writes the initial shape at the AR it finds.
  static auto state = tornex::NewSculptState();
  state->AR = 0;
  const bool blender = flags & 1;
  const int pick = (flags >> 1) % 5;
  const tornex::StitchType type =
      pick < tornex::kStitchTypeCount ? tornex::StitchType(pick) : tornex::DetectStitchType(pic);
  const tornex::SculptMapReadResult r = tornex::ReadSculptMapPicture(*state, pic, blender, type);
  if (r.FellBack || !sampled) return 0;

  tornex::Settings settings;
  settings.TgaSize = flags & 0x10 ? 128 : 64;
  // A small map's points between the viewer's fall between levels; the map
  // written from them is where the round trip must then hold.
  if (r.Coarseness > 1 &&
      tornex::ReadSculptMapPicture(*state, tornex::MakeSculptMapPicture(*state, settings, std::nullopt),
                                   blender, type)
          .FellBack)
    std::abort();
  const tornex::TVCLBitmapEx map = tornex::MakeSculptMapPicture(*state, settings, std::nullopt);
  static auto again = tornex::NewSculptState();
  again->AR = 0;
  if (tornex::ReadSculptMapPicture(*again, map, blender, type).FellBack) std::abort();
  const tornex::GridSize g = tornex::GridOf(*state);
  for (int i = 0; i < g.GridW; ++i)
    if (std::memcmp(state->CP[i], again->CP[i], sizeof(TVector3f) * size_t(g.GridH)) != 0) std::abort();
  return 0;
}
