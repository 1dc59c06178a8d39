/*
 * Checks the binary glTF export at three depths: exact bytes and decoded fields of small hand-made
 * meshes, the choice of embedded picture format, and a sweep of exported sculpts through two
 * independent readers. The small tests build an ExportMesh in memory, turn it into .glb bytes and
 * read those back with ReadGlb, touching no output files. The sweep writes its .glb files into a
 * TempDir that must outlive the validator run at the end, since the validator reads the folder and
 * not the bytes in memory.
 */
#include "export/gltf_writer.h"

#include <assimp/scene.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <assimp/Importer.hpp>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "base/atomic_file.h"
#include "base/io_error.h"
#include "export/export_driver.h"
#include "export/export_text.h"
#include "export/lod_bounds.h"
#include "export_matrix.h"
#include "glb_reader.h"
#include "imaging/bitmap.h"
#include "mesh_fixture.h"

namespace tornex {
namespace {

namespace fs = std::filesystem;
using testing::Glb;
using testing::ReadGlb;

struct TempDir {
  fs::path path;
  TempDir() {
    // mkdtemp overwrites the six X characters in place, so the template has to be a writable
    // string of our own.
    std::string t = (fs::temp_directory_path() / "tornex_gltf_XXXXXX").string();
    if (!mkdtemp(t.data())) throw std::runtime_error("mkdtemp failed");
    path = t;
  }
  // Runs also when an ASSERT leaves the test early, so a failed run does not leave its folder
  // behind.
  ~TempDir() { fs::remove_all(path); }
  std::string operator/(const std::string& name) const { return (path / name).string(); }
};

// The scale ends up on the glTF node as half its value (3 gives 1.5 below), while the positions
// stay as the mesh has them.
ColladaInfo VaseInfo(const char* levelWord, double scale) {
  ColladaInfo info;
  info.base = "/m/vase";
  info.levelWord = levelWord;
  info.scale = scale;
  return info;
}

// The physics box of a flat-ish sculpt at scale 2: eight vertices, twelve
// triangles, no texture. Every byte is pinned.
TEST(GltfBytesTest, PinnedPhysicsBox) {
  ExportMesh box;
  BuildPhysicsBox({-1, -0.5, -0.25}, {1, 0.5, 0.25}, box);
  const std::string bytes = GltfBytes(VaseInfo("phisics", 2), box, {});
  EXPECT_EQ(bytes, ReadWholeFile(std::string(TORNEX_TEST_DATA) + "/export/vase-phisics.glb"));
  // The byte comparison says only that something changed; the decoded checks below tell whether
  // the axes did.
  const Glb g = ReadGlb(bytes);
  // Z-up (X, Y, Z) is written (X, Z, -Y).
  EXPECT_EQ(g.Values(0).size(), 8u * 3);
  // The second component is the old Z, so its minimum is -0.25. The third is -Y, so its maximum is
  // 0.5, from Y = -0.5.
  EXPECT_EQ(g.json["accessors"][0]["min"][1].num, -0.25);
  EXPECT_EQ(g.json["accessors"][0]["max"][2].num, 0.5);
}

TEST(GltfBytesTest, NamesAxesTextureAndEmbeddedPicture) {
  const ExportMesh m = testing::SmallMesh();
  const Glb g = ReadGlb(GltfBytes(VaseInfo("low", 3), m, {"image/jpeg", "abcde"}));
  const auto& j = g.json;
  EXPECT_FALSE(j.has("extensionsRequired"));
  EXPECT_EQ(j["nodes"][0]["name"].str, "vase-Mesh");  // the COLLADA geometry's name
  EXPECT_EQ(j["meshes"][0]["name"].str, "vase-Mesh");
  EXPECT_EQ(j["materials"][0]["name"].str, "vase-Material");
  EXPECT_EQ(j["nodes"][0]["scale"][1].num, 1.5);
  const auto& pbr = j["materials"][0]["pbrMetallicRoughness"];
  for (size_t c = 0; c < 4; ++c) EXPECT_EQ(pbr["baseColorFactor"][c].num, 1.0);
  // Follows the references a viewer would: material to texture, texture to image, then image to
  // buffer view to the bytes in the binary chunk. A wrong index anywhere on the way fails one of
  // the checks below.
  const auto& image =
      j["images"]
       [size_t(j["textures"][size_t(pbr["baseColorTexture"]["index"].integer())]["source"].integer())];
  EXPECT_EQ(image["mimeType"].str, "image/jpeg");
  const auto& view = j["bufferViews"][size_t(image["bufferView"].integer())];
  EXPECT_EQ(view["byteOffset"].integer() % 4, 0);
  EXPECT_EQ(g.bin.substr(size_t(view["byteOffset"].integer()), size_t(view["byteLength"].integer())),
            "abcde");
  // One triangle: corner 0 is V0 (0.5, -0.25, 1), N6 (0.6, 0.8, 0), T4 (1, 0).
  const auto& prim = j["meshes"][0]["primitives"][0];
  EXPECT_EQ(prim["mode"].integer(), 4);
  const auto p = g.Values(size_t(prim["attributes"]["POSITION"].integer()));
  const auto n = g.Values(size_t(prim["attributes"]["NORMAL"].integer()));
  const auto t = g.Values(size_t(prim["attributes"]["TEXCOORD_0"].integer()));
  const auto idx = g.Values(size_t(prim["indices"].integer()));
  ASSERT_EQ(idx.size(), 3u);
  // The writer is free to order its vertices, so corner 0 is found through the first index and not
  // assumed to be vertex 0.
  const size_t v = size_t(idx[0]);
  EXPECT_EQ((std::vector<double>{p[3 * v], p[3 * v + 1], p[3 * v + 2]}), (std::vector<double>{0.5, 1, 0.25}));
  // The file holds single precision, and 0.6f widened to double is not 0.6, so the expected values
  // need the f suffix. The texture coordinate below goes from (1, 0) to (1, 1) because V is
  // flipped.
  EXPECT_EQ((std::vector<double>{n[3 * v], n[3 * v + 1], n[3 * v + 2]}),
            (std::vector<double>{0.6f, 0, -0.8f}));
  EXPECT_EQ((std::vector<double>{t[2 * v], t[2 * v + 1]}), (std::vector<double>{1, 1}));
}

// A strip of separate triangles with corners distinct: past 65,535 vertices
// the indices are 32-bit (65,535 itself is the primitive restart value).
TEST(GltfBytesTest, IndexWidthFollowsTheVertexCount) {
  // 21845 triangles make 65,535 vertices with a highest index of 65,534, which still fits in 16
  // bits; one more triangle makes 65,538.
  for (const int triangles : {21845, 21846}) {
    ExportMesh m;
    for (int k = 0; k < 3 * triangles; ++k) {
      // x = k keeps every corner apart from the others, so no merging lowers the vertex count.
      m.V.push_back({true, {double(k), double(k % 3), 0}, 0});
      m.N.push_back({true, {0, 0, 1}, 0});
      m.T.push_back({true, {0, 0}, 0});
    }
    for (int t = 0; t < triangles; ++t) {
      MeshTriangle f;
      f.used = true;
      for (int k = 0; k < 3; ++k) f.vertex[k] = f.normal[k] = f.texCoord[k] = 3 * t + k;
      m.F.push_back(f);
    }
    const Glb g = ReadGlb(GltfBytes(VaseInfo("high", 1), m, {}));
    // Accessor 3 holds the indices; 5123 is glTF's unsigned short and 5125 its unsigned int.
    EXPECT_EQ(g.json["accessors"][3]["componentType"].integer(), triangles == 21845 ? 5123 : 5125);
    const auto idx = g.Values(3);
    ASSERT_EQ(idx.size(), size_t(3 * triangles));
    // The last index of the larger mesh is 65,537, which would wrap to 1 if it were cut to 16
    // bits.
    EXPECT_EQ(idx.back(), 3.0 * triangles - 1);
  }
}

// The uploader merges corners whose numbers are equal as our COLLADA prints
// them; the .glb holds exactly those merged vertices.
TEST(GltfBytesTest, CornersEqualAsPrintedShareAVertex) {
  for (const double apart : {4e-7, 4e-5}) {
    ExportMesh m;
    m.V = {{true, {0, 0, 0}, 0}, {true, {1, 0, 0}, 0}, {true, {1, 1, 0}, 0}, {true, {0, 1, 0}, 0}};
    m.T = {{true, {0, 0}, 0}, {true, {1, 0}, 0}, {true, {1, 1}, 0}, {true, {0, 1}, 0}};
    // Triangle a uses normals 0 to 2 and b uses 3 to 5, so the corners they share at positions 0
    // and 2 differ only in the normal. With five decimals a tilt of 4e-7 prints as 0.00000 and
    // they merge, giving 4 vertices; 4e-5 prints as 0.00004 and both are doubled, giving 6.
    for (int k = 0; k < 6; ++k) m.N.push_back({true, Normalise({k < 3 ? 0.0 : apart, 0, 1}), 0});
    MeshTriangle a, b;
    a.used = b.used = true;
    const int av[3] = {0, 1, 2}, bv[3] = {0, 2, 3};
    for (int k = 0; k < 3; ++k)
      a.vertex[k] = a.texCoord[k] = av[k], b.vertex[k] = b.texCoord[k] = bv[k], a.normal[k] = k,
      b.normal[k] = 3 + k;
    m.F = {a, b};
    EXPECT_EQ(ReadGlb(GltfBytes(VaseInfo("", 1), m, {})).json["accessors"][0]["count"].integer(),
              apart < 5e-6 ? 4 : 6)
        << apart;
  }
}

TEST(GltfImageOfTest, PngAndJpegAsTheyAreOthersAsPng) {
  TVCLBitmapEx pic(5, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) {
      uint8_t* p = pic.ScanLine(y) + 4 * x;
      p[0] = uint8_t(40 * x), p[1] = uint8_t(80 * y), p[2] = 200, p[3] = 255;
    }
  pic.AlphaDefined = false;
  for (const TPictureKind kind :
       {TPictureKind::Png, TPictureKind::Jpeg, TPictureKind::Tga, TPictureKind::Bmp, TPictureKind::Psd}) {
    const char* name = PictureKindName(kind);
    const std::string bytes = pic.SaveToMemory(kind);
    // The bytes decide, not the kind the name gives.
    const GltfImage image = GltfImageOf(bytes, kind == TPictureKind::Png ? TPictureKind::Tga : kind);
    EXPECT_EQ(GltfEmbedsAsIs(bytes), kind == TPictureKind::Png || kind == TPictureKind::Jpeg) << name;
    if (kind == TPictureKind::Png || kind == TPictureKind::Jpeg) {
      EXPECT_EQ(image.mimeType, kind == TPictureKind::Png ? "image/png" : "image/jpeg");
      EXPECT_EQ(image.bytes, bytes) << name;
      continue;
    }
    EXPECT_EQ(image.mimeType, "image/png") << name;
    TVCLBitmapEx back;
    back.LoadFromMemory(image.bytes, TPictureKind::Png);
    // The row comparison reads 5 pixels of 4 bytes from both pictures, so the size has to match
    // before it runs. PNG is lossless, so the pixels must come back exactly.
    ASSERT_EQ(back.Width(), 5);
    ASSERT_EQ(back.Height(), 3);
    for (int y = 0; y < 3; ++y)
      EXPECT_EQ(std::string_view(reinterpret_cast<const char*>(back.ScanLine(y)), 20),
                std::string_view(reinterpret_cast<const char*>(pic.ScanLine(y)), 20))
          << name << " row " << y;
  }
  EXPECT_THROW(GltfImageOf("not a picture", TPictureKind::Tga), DecodeError);
  // For bytes that cannot be embedded as they are, the kind does matter: a good BMP given as None
  // is refused.
  EXPECT_THROW(GltfImageOf(pic.SaveToMemory(TPictureKind::Bmp), TPictureKind::None), DecodeError);
}

// Runs the validator script over a folder; returns its exit status and output.
int RunValidator(const std::string& folder, std::string& output) {
  // 2>&1 joins the error stream to the output, so a failure to start node shows up in the test's
  // message.
  const std::string command =
      std::string("'") + TORNEX_NODE + "' '" + TORNEX_GLTF_VALIDATOR + "' '" + folder + "' 2>&1";
  std::FILE* p = popen(command.c_str(), "r");
  if (!p) return -1;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) output.append(buf, n);
  // pclose gives the status in the form waitpid reports, not the bare exit code; zero still means
  // a normal exit with code 0.
  return pclose(p);
}

// Every shape preset and stitching case on every aspect ratio, each
// "Optimize Mesh" mode, without and with a texture of each kind: every .glb
// reads in assimp with the triangles of its level, and the Khronos validator
// finds no error and no warning in any of them (one node process for all).
TEST(GltfExportMatrixTest, ValidatorAndAssimpAcceptEveryFile) {
  TempDir dir;
  TVCLBitmapEx pic(16, 8);
  pic.Fill(30, 160, 220, 255);
  const std::pair<const char*, TPictureKind> kTextures[] = {
      {"", TPictureKind::None},        {"skin.png", TPictureKind::Png}, {"skin.jpg", TPictureKind::Jpeg},
      {"skin.tga", TPictureKind::Tga}, {"skin.bmp", TPictureKind::Bmp}, {"skin.psd", TPictureKind::Psd}};
  // Each picture is encoded once here and reused by all the exports below.
  std::map<std::string, GltfImage> images;
  for (const auto& [t, kind] : kTextures)
    if (*t) images[t] = GltfImageOf(pic.SaveToMemory(kind), kind);
  int files = 0, exports = 0;
  // An ASSERT inside this callback leaves only the current sculpt; the sweep goes on, and the
  // checks after it still run.
  testing::ForEachMatrixSculpt([&](const std::string& name, const TSPCtrlState& s, const Stitching& st) {
    for (int mode = 0; mode <= 2; ++mode)
      for (const bool textured : {false, true}) {
        Settings set;
        set.SaveGLTF = true;
        set.OptimizeMesh = mode;
        // Textured runs come at odd values of exports, and 1, 3, 5, 7, 9 pick entries 2, 4, 1, 3,
        // 5, so five textured runs in a row cover every kind.
        const char* texture = textured ? kTextures[1 + exports % 5].first : "";
        // The stem must differ for each export, or later files would overwrite earlier ones and
        // the validator would count fewer than were written.
        const std::string stem = name + "m" + std::to_string(mode) + (textured ? "t" : "");
        const std::string doc = dir / (stem + ".dae");
        const ExportTexture skin = *texture ? ExportTexture{dir / texture, images[texture]} : ExportTexture{};
        const auto out = ColladaExportFiles(s, st, set, doc, skin);
        ++exports;
        ExportMesh levels[4];
        ASSERT_EQ(BuildExportLevels(s, st, set, doc, levels), 4);
        ExportMesh box;
        const MeshBox bounds = BoundsOf(levels[0]);
        BuildPhysicsBox(bounds.mn, bounds.mx, box);
        // The export lists its files from the lowest level to the highest with the physics box
        // last, while levels[0] is the highest, hence the reversed order.
        const int expected[5] = {UsedTriangleCount(levels[3]), UsedTriangleCount(levels[2]),
                                 UsedTriangleCount(levels[1]), UsedTriangleCount(levels[0]),
                                 UsedTriangleCount(box)};
        ASSERT_EQ(out.size(), 5u);
        for (size_t i = 0; i < out.size(); ++i) {
          ASSERT_EQ(out[i].name.substr(out[i].name.size() - 4), ".glb");
          // The importer owns the scene, so it has to live until the faces are counted. The flags
          // are 0 to keep post-processing from changing that count, and the "glb" hint stands in
          // for a file name.
          Assimp::Importer importer;
          const aiScene* scene =
              importer.ReadFileFromMemory(out[i].bytes.data(), out[i].bytes.size(), 0, "glb");
          ASSERT_NE(scene, nullptr) << out[i].name << ": " << importer.GetErrorString();
          unsigned faces = 0;
          for (unsigned k = 0; k < scene->mNumMeshes; ++k) faces += scene->mMeshes[k]->mNumFaces;
          EXPECT_EQ(faces, unsigned(expected[i])) << out[i].name;
          WriteFileAtomicallyNoSync(out[i].name, out[i].bytes);
          ++files;
        }
      }
  });
  // Six exports for each sculpt, from 3 modes and 2 texture choices; the total shows that the
  // sweep did not quietly skip any.
  EXPECT_EQ(exports, ((kAspectRatioCount * 11 + 1) + 7 * kAspectRatioCount) * 3 * 2);
  std::string output;
  const int status = RunValidator(dir.path.string(), output);
  EXPECT_EQ(status, 0) << output;
  // Matching the number of files as well means that a validator run that saw only part of the
  // folder fails, even with status 0.
  EXPECT_NE(output.find("validated " + std::to_string(files) + " files: 0 errors, 0 warnings"),
            std::string::npos)
      << output << "\n(scripts/setup installs the validator: npm ci in tests/gltf)";
  // substr throws when given npos, so the summary is printed only if the word was found.
  if (output.rfind("validated") != std::string::npos)
    std::printf("glTF validator: %s", output.substr(output.rfind("validated")).c_str());
}

}  // namespace
}  // namespace tornex
