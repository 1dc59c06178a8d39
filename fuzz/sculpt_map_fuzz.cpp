// Reads arbitrary pictures as sculpt maps. The first four bytes give the
// picture's size, the rest its pixels (whose first byte also picks the layout
// and the stitching type, or detection); a map that reads must write back to a
// picture that reads, as the same type, to the same grid.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "model/sculpt.h"
#include "model/sculpt_map.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  const int width = (data[0] | data[1] << 8) % 4200;
  const int height = (data[2] | data[3] << 8) % 4200;
  if (int64_t(width) * height > (int64_t(1) << 20)) return 0;
  data += 4;
  size -= 4;
  tornex::TVCLBitmapEx pic(width, height);
  for (size_t i = 0; size && i < pic.ByteSize(); ++i) pic.Bits()[i] = data[i % size];

  static auto state = tornex::NewSculptState();  // 1.65 MB, reused between runs
  tornex::InitSculpt(*state, 0);
  const bool blender = size && (data[0] & 1);
  const int pick = size ? (data[0] >> 1) % 5 : 0;
  const tornex::StitchType type =
      pick < tornex::kStitchTypeCount ? tornex::StitchType(pick) : tornex::DetectStitchType(pic);
  const tornex::SculptMapReadResult r = tornex::ReadSculptMapPicture(*state, pic, blender, type);
  if (r.FellBack) return 0;

  tornex::Settings settings;
  // A small map's points between the viewer's fall between levels; the map
  // written from them is where the round trip must then hold.
  if (r.Coarseness > 1 &&
      tornex::ReadSculptMapPicture(*state, tornex::MakeSculptMapPicture(*state, settings), blender, type)
          .FellBack)
    std::abort();
  const tornex::TVCLBitmapEx map = tornex::MakeSculptMapPicture(*state, settings);
  static auto again = tornex::NewSculptState();
  tornex::InitSculpt(*again, 0);
  if (tornex::ReadSculptMapPicture(*again, map, blender, type).FellBack) std::abort();
  const tornex::GridSize g = tornex::GridOf(*state);
  for (int i = 0; i < g.GridW; ++i)
    if (std::memcmp(state->CP[i], again->CP[i], sizeof(TVector3f) * size_t(g.GridH)) != 0) std::abort();
  return 0;
}
