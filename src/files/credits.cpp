/*
 * Builds the table of shipped libraries and turns an entry into one line of text. The versions
 * come from macros of the headers compiled against, so they tell what the program was built with.
 * An entry whose version is empty is printed by CreditLine without one.
 */
#include "files/credits.h"

#include <cstddef>
#include <cstdio>
// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>
#include <meshoptimizer.h>
#include <png.h>
#include <zlib.h>

namespace tornex {
namespace {

// Two steps, because # takes its argument unexpanded: the outer macro expands
// LIBJPEG_TURBO_VERSION to its number first, where this one alone would give the macro's name.
#define TORNEX_STRINGIFY2(x) #x
#define TORNEX_STRINGIFY(x) TORNEX_STRINGIFY2(x)

// meshoptimizer states its version as 180 for 0.18.
std::string MeshoptimizerVersion() {
  const int v = MESHOPTIMIZER_VERSION;
  // 180 gives "0" and "18"; its last digit is 0, so no third part follows. 181 would give
  // "0.18.1".
  return std::to_string(v / 1000) + "." + std::to_string(v % 1000 / 10) +
         (v % 10 ? "." + std::to_string(v % 10) : std::string());
}

}  // namespace

std::vector<LibraryCredit> CoreLibraryCredits() {
  return {
      {"zlib", ZLIB_VERSION, "Zlib licence",
       "deflates PNG data and the mesh blocks the download weight is measured on"},
      {"libpng", PNG_LIBPNG_VER_STRING, "libpng licence 2", "reads and writes PNG sculpt maps and textures"},
#ifdef LIBJPEG_TURBO_VERSION
      {"libjpeg-turbo", TORNEX_STRINGIFY(LIBJPEG_TURBO_VERSION), "IJG licence and BSD-3-Clause",
       "reads and writes JPEG pictures"},
#else
      {"libjpeg-turbo", "", "IJG licence and BSD-3-Clause", "reads and writes JPEG pictures"},
#endif
      {"stb_image, stb_image_write", "", "MIT licence or public domain", "reads and writes BMP pictures"},
      {"meshoptimizer", MeshoptimizerVersion(), "MIT licence", "simplifies the Lightest levels of detail"},
  };
}

std::string CreditLine(const LibraryCredit& c) {
  std::string line = c.Name;
  if (!c.Version.empty()) line += " " + c.Version;
  line += " (" + c.Licence + "): " + c.Use;
  return line;
}

}  // namespace tornex
