#include "export/collada_writer.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "base/atomic_file.h"
#include "base/io_error.h"
#include "export/export_text.h"
#include "mesh_fixture.h"

namespace tornex {
namespace {

namespace fs = std::filesystem;

std::string Pinned(const char* name) {
  return ReadWholeFile(std::string(TORNEX_TEST_DATA) + "/export/" + name);
}

fs::path TempDir() {
  std::string t = (fs::temp_directory_path() / "tornex_collada_XXXXXX").string();
  if (!mkdtemp(t.data())) throw std::runtime_error("mkdtemp failed");
  return t;
}

ColladaInfo VaseInfo() {
  ColladaInfo info;
  info.base = "/m/vase";
  info.levelWord = "low";
  info.textureFile = "/m/tex/vase skin.png";
  info.scale = 1.0;
  info.author = "Ann";
  info.date = "2024-05-06T07:08:09";
  return info;
}

TEST(ColladaTextTest, PinnedDocumentWithTexture) {
  ExportMesh m = testing::SmallMesh();
  EXPECT_EQ(ColladaText(VaseInfo(), m), Pinned("vase-low.dae"));
  // The sources number the used records from 0 in array order.
  EXPECT_EQ(m.V[0].p, 0);
  EXPECT_EQ(m.V[3].p, 2);
  EXPECT_EQ(m.T[6].p, 5);
  EXPECT_EQ(m.N[8].p, 8);
}

TEST(ColladaTextTest, PinnedDocumentWithoutTextureAtScale64) {
  ColladaInfo info = VaseInfo();
  info.levelWord.clear();
  info.textureFile.clear();
  info.scale = 64;
  ExportMesh m = testing::SmallMesh();
  EXPECT_EQ(ColladaText(info, m), Pinned("vase.dae"));
}

TEST(ColladaTextTest, EmptyMeshGivesEmptyArrays) {
  ExportMesh m;
  const std::string text = ColladaText(VaseInfo(), m);
  EXPECT_NE(text.find("<float_array id=\"vase-Mesh-positions-array\" count=\"0\"></float_array>\r\n"),
            std::string::npos);
  EXPECT_NE(text.find("<accessor count=\"0\" source=\"#vase-Mesh-map-array\" stride=\"2\">"),
            std::string::npos);
  EXPECT_NE(text.find("<triangles count=\"0\" material=\"vase-Material\">"), std::string::npos);
  EXPECT_NE(text.find("        <p></p>\r\n"), std::string::npos);
}

TEST(ColladaNamesTest, FileNamesIdsAndTexturePaths) {
  struct Case {
    std::string base, word, texture, file, nodeLine, initFrom;
  } cases[] = {
      {"/m/vase", "low", "/m/tex/vase skin.png", "/m/vase-low.dae", "<node id=\"vase\">",
       "<init_from>tex/vase skin.png</init_from>"},
      {"/m/vase", "", "/m/skin.png", "/m/vase.dae", "<node id=\"vase\">", "<init_from>skin.png</init_from>"},
      {"/m/a/b/my vase", "high", "/m/t/x.tga", "/m/a/b/my vase-high.dae", "<node id=\"my_vase\">",
       "<init_from>../../t/x.tga</init_from>"},
      // A "." in the base stays in the name, so the levels keep files of their own.
      {"/m/robot.old", "low", "/m/robot.old.skin.png", "/m/robot.old-low.dae", "<node id=\"robot_old\">",
       "<image id=\"robot_old_skin-img\""},
      // Ids are NCNames whatever the file is called; the references follow them.
      {"/m/Tom & Jerry", "low", "/m/1 skin#2.png", "/m/Tom & Jerry-low.dae", "<node id=\"Tom___Jerry\">",
       "<image id=\"_1_skin_2-img\" name=\"_1_skin_2-img\">"},
      {"/m/50%<x>", "", "/m/t.png", "/m/50%<x>.dae", "<node id=\"_50__x_\">",
       "<instance_geometry url=\"#_50__x_-Mesh\">"},
      {"/m/\xC3\x9C"
       "ber-v\xC3\xA4"
       "se",
       "", "",
       "/m/\xC3\x9C"
       "ber-v\xC3\xA4"
       "se.dae",
       "<node id=\"_ber-v_se\">",
       "<instance_material symbol=\"_ber-v_se-Material\" target=\"#_ber-v_se-Material\">"},
      {"/m/-x", "", "", "/m/-x.dae", "<node id=\"_-x\">", "<geometry id=\"_-x-Mesh\">"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ColladaFileName(c.base, c.word), c.file);
    ColladaInfo info = VaseInfo();
    info.base = c.base;
    info.levelWord = c.word;
    info.textureFile = c.texture;
    ExportMesh m;
    const std::string text = ColladaText(info, m);
    EXPECT_NE(text.find(c.nodeLine), std::string::npos) << c.base;
    EXPECT_NE(text.find(c.initFrom), std::string::npos) << c.base;
  }
  EXPECT_NE(ColladaFileName("/m/robot.old", "low"), ColladaFileName("/m/robot.old", "high"));
}

TEST(ColladaNamesTest, SecondLifeFileNames) {
  const std::pair<const char*, const char*> cases[] = {
      {"high", "/m/vase.dae"},        {"medium", "/m/vase_LOD2.dae"},  {"low", "/m/vase_LOD1.dae"},
      {"lowest", "/m/vase_LOD0.dae"}, {"phisics", "/m/vase_PHYS.dae"}, {"", "/m/vase.dae"}};
  for (const auto& [word, file] : cases) EXPECT_EQ(ColladaFileName("/m/vase", word, true), file) << word;
}

bool XmllintAvailable() {
  return std::system("xmllint --version >/dev/null 2>&1") == 0;
}

TEST(ColladaTextTest, NamesAreEscapedIntoWellFormedXml) {
  ColladaInfo info = VaseInfo();
  info.base = "/m/a&b";
  info.textureFile = "/m/<x> 'q\".png";
  info.author = "Tom & \"Jerry\" <tj>";
  ExportMesh m = testing::SmallMesh();
  const std::string text = ColladaText(info, m);
  EXPECT_NE(text.find("<geometry id=\"a_b-Mesh\">"), std::string::npos);
  EXPECT_NE(text.find("<author>Tom &amp; &quot;Jerry&quot; &lt;tj&gt;</author>"), std::string::npos);
  EXPECT_NE(text.find("<init_from>&lt;x&gt; &apos;q&quot;.png</init_from>"), std::string::npos);
  EXPECT_NE(text.find("<newparam sid=\"_x___q_-surface\">"), std::string::npos);
  EXPECT_NE(text.find("<image id=\"_x___q_-img\" name=\"_x___q_-img\">"), std::string::npos);
  ASSERT_TRUE(XmllintAvailable()) << "xmllint (libxml2-utils) is needed to check the document";
  const fs::path dir = TempDir();
  const ColladaInfo odd{(dir / "a&b").string(), "low", info.textureFile, 1.0, info.author, info.date};
  const std::string file = ColladaFileName(odd.base, odd.levelWord);
  EXPECT_EQ(file, (dir / "a&b-low.dae").string());
  WriteFileAtomically(file, ColladaText(odd, m));
  EXPECT_EQ(std::system(("xmllint --noout '" + file + "' 2>/dev/null").c_str()), 0);
  fs::remove_all(dir);
}

TEST(ExportTextTest, FixedFiveDecimalsLikePrintf) {
  for (double v : {0.0, -0.0, 0.5, -0.25, 1.0 / 3.0, 2.0 / 3.0, 0.000005, 0.000015, 1e-7, -1e-7, 123456.789,
                   0.125, 64.0 * 127.0 / 254.0, 1e20}) {
    std::string ours;
    AppendFixed5(ours, v);
    char c[512];
    std::snprintf(c, sizeof c, "%.5f", v);
    EXPECT_EQ(ours, c) << v;
  }
}

// The float a reader gets from the printed text, on values where the short
// cut could go wrong: near halfway between two printed values, at printed
// values whose double lies halfway between two floats, tiny and huge ones.
TEST(ExportTextTest, Fixed5FloatIsTheFloatOfThePrintedText) {
  auto reference = [](double v) {
    char c[512];
    std::snprintf(c, sizeof c, "%.5f", v);
    return std::strtof(c, nullptr) + 0.0f;
  };
  std::vector<double> values = {0.0,       -0.0,  1e-7, -1e-7, 0.000005,
                                -0.000005, 1e-40, 1e20, -1e20, 64.0 * 127 / 254};
  uint64_t seed = 42;
  auto next = [&seed] {
    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    return seed >> 11;
  };
  for (int k = 0; k < 200000; ++k) {
    const double uniform = double(next()) / double(1ull << 53) * 4 - 2;
    const double tie = (double(int64_t(next() % 400001) - 200000) + 0.5) / 1e5;
    values.push_back(uniform);
    values.push_back(tie);
    values.push_back(std::nextafter(tie, 10.0));
    values.push_back(std::nextafter(tie, -10.0));
  }
  // Printed values whose double is a float midpoint: the float grid at 1.0 is 2^-23.
  for (int k = 1; k < 2000; ++k) values.push_back(1.0 + (2.0 * k + 1) * 0x1p-24);
  int wrong = 0;
  for (double v : values) {
    const float a = Fixed5Float(v), b = reference(v);
    if (std::memcmp(&a, &b, sizeof a) != 0 && ++wrong <= 5)
      ADD_FAILURE() << v << ": " << a << " against " << b;
  }
  EXPECT_EQ(wrong, 0);
}

}  // namespace
}  // namespace tornex
