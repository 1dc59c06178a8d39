#include "export/llsd_asset.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "export/collada_writer.h"
#include "export/export_mesh.h"
#include "llsd_test_parser.h"
#include "model/sculpt.h"

namespace tornex {
namespace {

using testing::Hex;
using testing::Inflate;
using testing::Llsd;
using testing::ParseLlsd;

AssetCorner C(float x, float y, float z, float u, float v, float nx = 0, float ny = 0, float nz = 1) {
  return {{x, y, z}, {nx, ny, nz}, {u, v}};
}

// One triangle spanning the box (0..2, 0..4, 0..1), every normal (0.6, 0, 0.8).
// Fitted into the unit box the corners are (-.5,-.5,-.5), (.5,-.5,.5),
// (-.5,.5,.5): quantised 0 or 65535. The normal times the box size is
// (1.2, 0, 0.8); normalised (0.832050, 0, 0.554700); quantised as
// (n + 1) / 2 * 65535: 60031.76 -> 60031 (ea7f), 32767.5 -> 32767 (7fff),
// 50943.34 -> 50943 (c6ff).
TEST(LlsdAssetTest, OneTriangleBlockByteForByte) {
  const std::vector<AssetCorner> tri = {C(0, 0, 0, 0, 0, 0.6f, 0, 0.8f), C(2, 0, 1, 1, 0, 0.6f, 0, 0.8f),
                                        C(0, 4, 1, 0, 1, 0.6f, 0, 0.8f)};
  const AssetLevel level = EncodeAssetLevel(tri);
  const std::string expected =
      Hex("5b 00000001") +  // array of one face
      Hex("7b 00000007") +  // map of seven keys, in byte order
      Hex("6b 00000006") + "Normal" + Hex("62 00000012 7fea ff7f ffc6 7fea ff7f ffc6 7fea ff7f ffc6") +
      Hex("6b 0000000f") + "NormalizedScale" +
      Hex("5b 00000003 72 4000000000000000 72 4010000000000000 72 3ff0000000000000 5d") + Hex("6b 00000008") +
      "Position" + Hex("62 00000012 0000 0000 0000 ffff 0000 ffff 0000 ffff ffff") + Hex("6b 0000000e") +
      "PositionDomain" + Hex("7b 00000002") + Hex("6b 00000003") + "Max" +
      Hex("5b 00000003 72 3fe0000000000000 72 3fe0000000000000 72 3fe0000000000000 5d") + Hex("6b 00000003") +
      "Min" + Hex("5b 00000003 72 bfe0000000000000 72 bfe0000000000000 72 bfe0000000000000 5d") + Hex("7d") +
      Hex("6b 00000009") + "TexCoord0" + Hex("62 0000000c 0000 0000 ffff 0000 0000 ffff") +
      Hex("6b 0000000f") + "TexCoord0Domain" + Hex("7b 00000002") + Hex("6b 00000003") + "Max" +
      Hex("5b 00000002 72 3ff0000000000000 72 3ff0000000000000 5d") + Hex("6b 00000003") + "Min" +
      Hex("5b 00000002 72 0000000000000000 72 0000000000000000 5d") + Hex("7d") + Hex("6b 0000000c") +
      "TriangleList" + Hex("62 00000006 0000 0100 0200") + Hex("7d 5d");
  EXPECT_EQ(level.llsd, expected);
  EXPECT_EQ(level.triangles, 1);
  EXPECT_EQ(level.vertices, 3);
  // zlib wrapper at the best compression: header 78 da, and it inflates back.
  ASSERT_GE(level.block.size(), 2u);
  EXPECT_EQ(uint8_t(level.block[0]), 0x78);
  EXPECT_EQ(uint8_t(level.block[1]), 0xda);
  EXPECT_EQ(Inflate(level.block), level.llsd);
  EXPECT_EQ(level.Bytes(), int(level.block.size()));
}

TEST(LlsdAssetTest, EmptyLevelHasNoBlock) {
  const AssetLevel level = EncodeAssetLevel(std::vector<AssetCorner>{});
  EXPECT_EQ(level.Bytes(), 0);
  EXPECT_EQ(level.triangles, 0);
  EXPECT_TRUE(level.llsd.empty());
}

// A flat model keeps that axis unscaled (size 1) and its positions, divided by
// a zero range, quantise to 0 as the viewer's conversion gives on x86-64.
TEST(LlsdAssetTest, FlatModel) {
  const std::vector<AssetCorner> tri = {C(0, 0, 3, 0, 0), C(1, 0, 3, 1, 0), C(0, 1, 3, 0, 1)};
  const Llsd face = ParseLlsd(EncodeAssetLevel(tri).llsd).items.at(0);
  EXPECT_EQ(face["NormalizedScale"].items.at(2).real, 1.0);
  EXPECT_EQ(face["PositionDomain"]["Min"].items.at(2).real, 0.0);
  EXPECT_EQ(face["PositionDomain"]["Max"].items.at(2).real, 0.0);
  const Llsd& pos = face["Position"];
  for (size_t v = 0; v < 3; ++v) EXPECT_EQ(pos.Word(3 * v + 2), 0);
  EXPECT_EQ(pos.Word(3), 65535);  // x of the second corner
}

// How corners become vertices: equal position and texture coordinate and a
// normal within 1e-5 share one, except within one triangle.
TEST(LlsdAssetTest, CornersMergeAsTheUploaderMergesThem) {
  const float d = 0.5e-5f, far = 2e-5f;
  struct Case {
    const char* what;
    std::vector<AssetCorner> corners;
    int vertices;
  } cases[] = {
      {"two triangles sharing an edge",
       {C(0, 0, 0, 0, 0), C(1, 0, 0, 1, 0), C(1, 1, 0, 1, 1), C(1, 1, 0, 1, 1), C(0, 1, 0, 0, 1),
        C(0, 0, 0, 0, 0)},
       4},
      {"texture seam: same place, other coordinate",
       {C(0, 0, 0, 0, 0), C(1, 0, 0, 1, 0), C(1, 1, 0, 1, 1), C(1, 1, 0, 0.5f, 1), C(0, 1, 0, 0, 1),
        C(0, 0, 0, 0, 0)},
       5},
      {"normals within 1e-5",
       {C(0, 0, 0, 0, 0), C(1, 0, 0, 1, 0), C(1, 1, 0, 1, 1), C(1, 1, 0, 1, 1, 0, d, 1), C(0, 1, 0, 0, 1),
        C(0, 0, 0, 0, 0, d, 0, 1)},
       4},
      {"normals 2e-5 apart",
       {C(0, 0, 0, 0, 0), C(1, 0, 0, 1, 0), C(1, 1, 0, 1, 1), C(1, 1, 0, 1, 1, 0, far, 1), C(0, 1, 0, 0, 1),
        C(0, 0, 0, 0, 0)},
       5},
      // The second corner matches the first within the tolerance but lies in
      // the same triangle: it gets a vertex of its own.
      {"never within one triangle", {C(0, 0, 0, 0, 0), C(0, 0, 0, 0, 0, 0, d, 1), C(1, 0, 0, 1, 0)}, 3},
  };
  for (const Case& c : cases) {
    const AssetLevel level = EncodeAssetLevel(c.corners);
    EXPECT_EQ(level.vertices, c.vertices) << c.what;
    EXPECT_EQ(level.triangles, int(c.corners.size() / 3)) << c.what;
    const Llsd face = ParseLlsd(level.llsd).items.at(0);
    EXPECT_EQ(face["Position"].Words(), size_t(3 * c.vertices)) << c.what;
    EXPECT_EQ(face["TriangleList"].Words(), c.corners.size()) << c.what;
  }
}

// Two equal corners in one triangle get two vertices from the loader, which
// its remap step then merges (they are equal bit for bit): the face is left
// with two vertices, and the uploader writes it as having no geometry.
TEST(LlsdAssetTest, DegenerateFaceHasNoGeometry) {
  const std::vector<AssetCorner> tri = {C(0, 0, 0, 0, 0), C(0, 0, 0, 0, 0), C(1, 0, 0, 1, 0)};
  const AssetLevel level = EncodeAssetLevel(tri);
  EXPECT_EQ(level.vertices, 2);
  const Llsd face = ParseLlsd(level.llsd).items.at(0);
  EXPECT_EQ(face.Keys(), std::vector<std::string>{"NoGeometry"});
  EXPECT_EQ(face["NoGeometry"].type, '1');
}

// A face is closed once it holds 65532 vertices at the end of a triangle; the
// position domain stays the whole model's, the texture domain is per face.
TEST(LlsdAssetTest, LargeLevelsSplitIntoFaces) {
  std::vector<AssetCorner> corners;
  const int triangles = 21846;  // 65538 distinct corners
  for (int t = 0; t < triangles; ++t)
    for (int k = 0; k < 3; ++k) {
      const float i = float(3 * t + k);
      corners.push_back(C(i, float(k), float(t % 7), i / 65538.0f, float(k) / 2.0f));
    }
  const AssetLevel level = EncodeAssetLevel(corners);
  EXPECT_EQ(level.triangles, triangles);
  EXPECT_EQ(level.vertices, 3 * triangles);
  const Llsd faces = ParseLlsd(level.llsd);
  ASSERT_EQ(faces.items.size(), 2u);
  EXPECT_EQ(faces.items[0]["Position"].Words(), 3u * 65532u);
  EXPECT_EQ(faces.items[1]["Position"].Words(), 3u * 6u);
  EXPECT_EQ(faces.items[0]["PositionDomain"]["Max"].items[0].real,
            faces.items[1]["PositionDomain"]["Max"].items[0].real);
  EXPECT_GT(faces.items[1]["TexCoord0Domain"]["Min"].items[0].real, 0.99);
}

// The document's numbers: five decimals, read back in single precision.
TEST(LlsdAssetTest, DocumentFloatReadsWhatTheWriterWrites) {
  auto reference = [](double v) {
    char buf[400];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 5);
    double d = 0;
    std::from_chars(buf, r.ptr, d);
    return float(d);
  };
  std::vector<double> values = {0.0,      -0.0,      1.0,    -1.0, 0.123455,
                                0.000005, -0.000005, 2.5e-6, 1e12, 96.0 / 127.0};
  for (int k = -200000; k <= 200000; k += 37) values.push_back((k + 0.5) / 1e5);  // ties in decimal
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> u(-2.0, 2.0);
  for (int i = 0; i < 100000; ++i) values.push_back(u(rng));
  for (double v : values) {
    const float got = DocumentFloat(v), want = reference(v);
    ASSERT_EQ(std::bit_cast<uint32_t>(got), std::bit_cast<uint32_t>(want)) << v;
  }
}

// A real level: inflate, parse, de-quantise. Every corner of every used
// triangle comes back within one quantisation step of where the document puts
// it (fitted into the unit box), with its texture coordinate and normal.
TEST(LlsdAssetTest, CylinderLevelsDecodeToTheirCorners) {
  auto s = NewSculptState();
  InitSculpt(*s, 0);
  Settings st;
  LodGrid grid;
  ExportMesh mesh;
  for (int lod = 0; lod < 4; ++lod) {
    BuildExportMesh(*s, Stitching{}, st, grid, lod, mesh);
    const std::vector<AssetCorner> corners = DocumentCorners(mesh);
    const AssetLevel level = EncodeAssetLevel(corners);
    ASSERT_GT(level.Bytes(), 0);
    const Llsd model = ParseLlsd(Inflate(level.block));
    ASSERT_EQ(model.items.size(), 1u);
    const Llsd& f = model.items[0];
    EXPECT_EQ(f.Keys(), (std::vector<std::string>{"Normal", "NormalizedScale", "Position", "PositionDomain",
                                                  "TexCoord0", "TexCoord0Domain", "TriangleList"}));
    const size_t nv = f["Position"].Words() / 3;
    EXPECT_EQ(int(nv), level.vertices);
    EXPECT_EQ(f["Normal"].Words(), 3 * nv);
    EXPECT_EQ(f["TexCoord0"].Words(), 2 * nv);
    ASSERT_EQ(f["TriangleList"].Words(), corners.size());

    // The document's box, to fit the expected corners as the uploader does.
    float mn[3], mx[3];
    for (int k = 0; k < 3; ++k) mn[k] = mx[k] = corners[0].p[k];
    for (const AssetCorner& c : corners)
      for (int k = 0; k < 3; ++k) mn[k] = std::min(mn[k], c.p[k]), mx[k] = std::max(mx[k], c.p[k]);
    double lo[3], span[3], tlo[2], tspan[2];
    for (int k = 0; k < 3; ++k) {
      lo[k] = f["PositionDomain"]["Min"].items.at(size_t(k)).real;
      span[k] = f["PositionDomain"]["Max"].items.at(size_t(k)).real - lo[k];
      EXPECT_NEAR(f["NormalizedScale"].items.at(size_t(k)).real, mx[k] - mn[k], 1e-6);
    }
    for (int k = 0; k < 2; ++k) {
      tlo[k] = f["TexCoord0Domain"]["Min"].items.at(size_t(k)).real;
      tspan[k] = f["TexCoord0Domain"]["Max"].items.at(size_t(k)).real - tlo[k];
    }
    for (size_t i = 0; i < corners.size(); ++i) {
      const size_t v = f["TriangleList"].Word(i);
      ASSERT_LT(v, nv);
      const AssetCorner& c = corners[i];
      double n[3], len2 = 0;
      for (int k = 0; k < 3; ++k) {
        const double size = mx[k] - mn[k];
        const double want = (c.p[k] - (mn[k] + mx[k]) / 2) / size;
        const double got = lo[k] + f["Position"].Word(3 * v + size_t(k)) / 65535.0 * span[k];
        EXPECT_NEAR(got, want, span[k] / 65535.0 + 1e-6) << "level " << lod << " corner " << i;
        n[k] = c.n[k] * size;
        len2 += n[k] * n[k];
      }
      for (int k = 0; k < 3; ++k) {
        const double got = f["Normal"].Word(3 * v + size_t(k)) / 65535.0 * 2.0 - 1.0;
        EXPECT_NEAR(got, n[k] / std::sqrt(len2), 2.0 / 65535.0 + 1e-6);
      }
      for (int k = 0; k < 2; ++k) {
        const double got = tlo[k] + f["TexCoord0"].Word(2 * v + size_t(k)) / 65535.0 * tspan[k];
        EXPECT_NEAR(got, c.t[k], tspan[k] / 65535.0 + 1e-6);
      }
    }
  }
}

}  // namespace
}  // namespace tornex

namespace tornex {
namespace {

// The text between the end of the first match of open (after its '>') and close.
std::string Between(const std::string& doc, const std::string& open, const std::string& close) {
  size_t at = doc.find(open);
  if (at == std::string::npos) return {};
  at = doc.find('>', at) + 1;
  return doc.substr(at, doc.find(close, at) - at);
}

std::string Attribute(const std::string& doc, size_t from, const std::string& name) {
  const size_t at = doc.find(name + "=\"", from) + name.size() + 2;
  return doc.substr(at, doc.find('"', at) - at);
}

std::vector<double> Numbers(const std::string& text) {
  std::vector<double> v;
  const char* p = text.c_str();
  char* end;
  for (double d = std::strtod(p, &end); end != p; d = std::strtod(p, &end)) v.push_back(d), p = end;
  return v;
}

// What the encoder takes as the document's corners is what a reader of the
// written COLLADA text gets: the triangles' inputs followed to their arrays,
// each number parsed and narrowed to single precision as the uploader does.
TEST(LlsdAssetTest, DocumentCornersAreWhatTheDocumentHolds) {
  auto s = NewSculptState();
  InitSculpt(*s, 0);
  Settings st;
  st.OptimizeMesh = 1;
  LodGrid grid;
  for (int lod = 0; lod < 4; lod += 3) {
    ExportMesh mesh;
    BuildExportMesh(*s, Stitching{}, st, grid, lod, mesh);
    const std::vector<AssetCorner> want = DocumentCorners(mesh);
    ColladaInfo info;
    info.base = "/m/vase";
    info.levelWord = "high";
    const std::string doc = ColladaText(info, mesh);

    struct Input {
      int offset;
      std::vector<double> values;
    } inputs[3];  // position, normal, texture coordinate
    const char* const kSemantics[] = {"VERTEX", "NORMAL", "TEXCOORD"};
    int stride = 0;
    for (int i = 0; i < 3; ++i) {
      const size_t at = doc.find(std::string("semantic=\"") + kSemantics[i] + "\"", doc.find("<triangles"));
      ASSERT_NE(at, std::string::npos) << kSemantics[i];
      const size_t tag = doc.rfind("<input", at);
      inputs[i].offset = std::stoi(Attribute(doc, tag, "offset"));
      stride = std::max(stride, inputs[i].offset + 1);
      std::string source = Attribute(doc, tag, "source").substr(1);
      if (i == 0) {
        const size_t v = doc.find("<vertices id=\"" + source + "\"");
        source = Attribute(doc, doc.find("semantic=\"POSITION\"", v) - 7, "source").substr(1);
      }
      inputs[i].values = Numbers(Between(doc, "<float_array id=\"" + source + "-array\"", "</float_array>"));
    }
    const std::vector<double> p = Numbers(Between(doc, "<p>", "</p>"));
    ASSERT_EQ(p.size(), want.size() * size_t(stride));
    for (size_t c = 0; c < want.size(); ++c) {
      const int dims[3] = {3, 3, 2};
      const float* got[3] = {want[c].p, want[c].n, want[c].t};
      for (int i = 0; i < 3; ++i) {
        const size_t idx = size_t(p[c * size_t(stride) + size_t(inputs[i].offset)]);
        for (int k = 0; k < dims[i]; ++k)
          ASSERT_EQ(float(inputs[i].values.at(idx * size_t(dims[i]) + size_t(k))), got[i][k])
              << kSemantics[i] << " of corner " << c << " of level " << lod;
      }
    }
  }
}

}  // namespace
}  // namespace tornex
