#pragma once
// The glTF 2.0 binary (.glb) of one export mesh, written so that the Second
// Life uploader lands it where it lands our COLLADA document of the same mesh:
// glTF is Y-up with texture rows from the top, and the uploader turns
// (x, y, z) into (x, -z, y) and stores (u, -v), so a Z-up position (X, Y, Z)
// is written (X, Z, -Y) and a texture coordinate (u, v) as (u, 1 - v).
//
// Layout: one scene, one node (the export scale) with one mesh of one
// triangle primitive; POSITION, NORMAL (FLOAT VEC3) and TEXCOORD_0 (FLOAT VEC2)
// per distinct (position, normal, texture) corner, indices UNSIGNED_SHORT (or
// UNSIGNED_INT past 65,535 vertices); one material, white, with the texture
// embedded in the BIN chunk. Everything lives in buffer 0 (the BIN chunk).

#include <string>
#include <string_view>

#include "export/collada_writer.h"
#include "export/export_types.h"
#include "imaging/bitmap.h"

namespace tornex {

// A picture ready to embed: PNG or JPEG bytes and their media type.
struct GltfImage {
  std::string mimeType;  // "image/png" or "image/jpeg"; empty: no texture
  std::string bytes;
};

// A texture picture's bytes as glTF takes them: PNG and JPEG as they are
// (recognised by their signature), every other picture kind the imaging layer
// reads (TGA, BMP, PSD; kind names it, from the file's extension) converted to
// PNG. Throws DecodeError, or IoError without a file name, when the bytes
// cannot be decoded or encoded.
GltfImage GltfImageOf(std::string bytes, TPictureKind kind);
// Whether GltfImageOf takes the bytes as they are (a PNG or JPEG signature).
bool GltfEmbedsAsIs(std::string_view bytes);

// base + "-" + level word + ".glb", or with slNames the uploader's names
// (base + ".glb", "_LOD2", "_LOD1", "_LOD0", "_PHYS"), as ColladaFileName.
std::string GltfFileName(const std::string& base, const std::string& levelWord, bool slNames = false);

// The file's bytes. info gives the names (node and mesh are named as the
// COLLADA geometry, the material as the COLLADA material, so the uploader
// pairs the levels and their materials alike) and the export scale; image
// (when it has a type) becomes the base colour texture.
std::string GltfBytes(const ColladaInfo& info, const ExportMesh& mesh, const GltfImage& image);

}  // namespace tornex
