// Writes the fuzz targets' seed inputs with our own writers: for each target a
// folder of varied files of its format (sizes, aspect ratios, stitching types,
// alpha, compression, metadata), so that no target starts from one or two
// files and none needs a file from another project.
//
//   fuzz_seeds OUT      writes OUT/<target>/seed-*
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "editors/extrusion_shapes.h"
#include "editors/lathe.h"
#include "editors/template_text.h"
#include "imaging/bitmap.h"
#include "imaging/psd.h"
#include "imaging/tga.h"
#include "model/grid_obj.h"
#include "model/sculpt.h"
#include "model/sculpt_map.h"
#include "model/stitching.h"

namespace tornex {
namespace {

namespace fs = std::filesystem;

void Put(const fs::path& folder, const std::string& name, const std::string& bytes) {
  fs::create_directories(folder);
  std::ofstream(folder / ("seed-" + name), std::ios::binary) << bytes;
}

// A picture with smooth gradients, a few hard edges and (when asked) varied
// alpha: compressors and decoders take different paths on each.
TVCLBitmapEx Pattern(int w, int h, bool alpha, uint32_t seed) {
  TVCLBitmapEx pic(w, h);
  pic.AlphaDefined = alpha;
  uint32_t r = seed * 2654435761u + 1;
  for (int y = 0; y < h; ++y) {
    uint8_t* p = pic.ScanLine(y);
    for (int x = 0; x < w; ++x, p += 4) {
      r = r * 1664525u + 1013904223u;
      const bool edge = (x / 5 + y / 3) % 4 == 0;
      p[0] = uint8_t(edge ? 255 : x * 255 / std::max(1, w - 1));
      p[1] = uint8_t(y * 255 / std::max(1, h - 1));
      p[2] = uint8_t((r >> 24) & (seed % 2 ? 0xFF : 0x0F));
      p[3] = alpha ? uint8_t((x + y) * 17) : 255;
    }
  }
  return pic;
}

// Sculpts of every aspect ratio in a few shapes: the initial cylinder, the
// lathe presets and extruded polygons.
std::vector<std::unique_ptr<TSPCtrlState>> Sculpts() {
  std::vector<std::unique_ptr<TSPCtrlState>> out;
  for (int ar = 0; ar < kAspectRatioCount; ++ar)
    for (int shape = 0; shape < 4; ++shape) {
      auto s = NewSculptState();
      InitSculpt(*s, ar);
      if (shape < 3) {
        LatheBallShape(*s, shape, StitchType::Sphere);
      } else {
        CopyCPToDP(*s);
        ExtrusionPolygon(*s, 3 + ar, ar % 2 == 0, StitchType::Sphere);
      }
      out.push_back(std::move(s));
    }
  return out;
}

// The sculpt-map target's input: width and height (16 bits each, little
// endian), a flags byte, then the pixels.
std::string SculptMapInput(const TVCLBitmapEx& pic, uint8_t flags) {
  std::string in;
  for (int v : {pic.Width(), pic.Height()}) {
    in += char(v & 255);
    in += char(v >> 8);
  }
  in += char(flags);
  in.append(reinterpret_cast<const char*>(pic.Bits()), pic.ByteSize());
  return in;
}

void WritePictures(const fs::path& out) {
  const struct {
    int w, h;
    bool alpha;
  } kSizes[] = {{1, 1, false},  {2, 3, true},    {7, 5, false},  {16, 16, true},  {17, 9, false},
                {32, 32, true}, {64, 16, false}, {33, 65, true}, {64, 64, false}, {128, 32, true},
                {5, 40, false}, {100, 3, true},  {48, 48, true}};
  uint32_t n = 0;
  for (const auto& size : kSizes) {
    TVCLBitmapEx pic = Pattern(size.w, size.h, size.alpha, n);
    pic.Author = n % 3 == 0 ? "" : "seed author";
    pic.StitchingText = n % 2 ? "plane mirror" : "";
    const std::string name = std::to_string(size.w) + "x" + std::to_string(size.h) + (size.alpha ? "a" : "");
    Put(out / "png_fuzz", name + ".png", pic.SaveToMemory(TPictureKind::Png));
    Put(out / "bmp_fuzz", name + ".bmp", pic.SaveToMemory(TPictureKind::Bmp));
    Put(out / "psd_fuzz", name + ".psd", SavePSDFile(pic));
    pic.CompressionQuality = int(5 + n * 7 % 95);
    Put(out / "jpeg_fuzz", name + ".jpg", pic.SaveToMemory(TPictureKind::Jpeg));
    TTGAParamsVals params;
    params.ResetInfo();
    params.AlphaUsed = size.alpha;
    params.TGA_Compressed = n % 2 == 1;
    if (n % 4 == 0) params.TGA_Descriptor = "Stitching: torus";
    Put(out / "tga_fuzz", name + ".tga", SaveTGAFile(pic, params));
    ++n;
  }
}

void WriteSculptFormats(const fs::path& out) {
  const auto sculpts = Sculpts();
  int n = 0;
  for (const auto& s : sculpts) {
    const int ar = s->AR;
    const GridSize g = GridOf(*s);
    const StitchType type = StitchType(n % kStitchTypeCount);
    const Stitching stitch{type, n % 3 == 1, n % 5 == 2};
    const std::string name = std::to_string(n);
    Put(out / "grid_obj_fuzz", name + ".obj", FormatGridObj(*s, stitch));
    // The text target's first byte picks the grid; the text fits that grid.
    const std::string grid(1, char(ar));
    const std::string texts[] = {FormatTornexText(s->CP, g), FormatPressolinText(s->CP, g),
                                 FormatKurvText(s->CP, g)};
    Put(out / "template_text_fuzz", name + ".txt", grid + texts[n % 3]);
    // Maps of every grid, read in each layout and as each type. The map target
    // gets the small size only: its work grows with the picture, and the
    // fuzzer reaches the larger sizes from these.
    Settings settings;
    settings.TgaSize = 64;
    const TVCLBitmapEx map = MakeSculptMapPicture(*s, settings, stitch);
    Put(out / "sculpt_map_fuzz", name + ".map", SculptMapInput(map, uint8_t(n * 37)));
    settings.TgaSize = n % 2 ? 128 : 64;
    const TVCLBitmapEx stored = MakeSculptMapPicture(*s, settings, stitch);
    Put(out / "tga_fuzz", "map" + name + ".tga", stored.SaveToMemory(TPictureKind::Tga));
    if (n % 4 == 0) Put(out / "png_fuzz", "map" + name + ".png", stored.SaveToMemory(TPictureKind::Png));
    ++n;
  }
  // Small maps the viewer reads on a coarser grid, of a few aspect ratios.
  for (const auto& [w, h] : {std::pair{32, 32}, {16, 16}, {8, 8}, {32, 16}, {16, 32}, {64, 8}})
    Put(out / "sculpt_map_fuzz", "small" + std::to_string(w) + "x" + std::to_string(h) + ".map",
        SculptMapInput(Pattern(w, h, false, uint32_t(w + h)), uint8_t(w + 2 * h)));
}

}  // namespace
}  // namespace tornex

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_seeds OUT\n");
    return 2;
  }
  tornex::WritePictures(argv[1]);
  tornex::WriteSculptFormats(argv[1]);
  return 0;
}
