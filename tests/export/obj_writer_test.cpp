#include "export/obj_writer.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "base/atomic_file.h"
#include "mesh_fixture.h"

namespace tornex {
namespace {

std::string Pinned(const char* name) {
  return ReadWholeFile(std::string(TORNEX_TEST_DATA) + "/export/" + name);
}

TEST(ObjFilesTextTest, PinnedFilesWithAndWithoutTexture) {
  ExportMesh m = testing::SmallMesh();
  ObjFiles f = ObjFilesText("/m/vase.dae", "/m/tex/vase skin.png", m);
  EXPECT_EQ(f.mtlName, "/m/vase-Collada.mtl");
  EXPECT_EQ(f.objName, "/m/vase-Collada.obj");
  EXPECT_EQ(f.mtl, Pinned("vase-Collada.mtl"));
  EXPECT_EQ(f.obj, Pinned("vase-Collada.obj"));
  // Numbers restart at 1 for v, vt and vn.
  EXPECT_EQ(m.V[0].p, 1);
  EXPECT_EQ(m.V[2].p, 2);
  EXPECT_EQ(m.T[2].p, 2);
  EXPECT_EQ(m.N[0].p, 1);

  ExportMesh m2 = testing::SmallMesh();
  ObjFiles g = ObjFilesText("/m/vase.dae", "", m2);
  EXPECT_EQ(g.mtl, Pinned("notex-Collada.mtl"));  // "map_Kd " with its trailing blank
  EXPECT_EQ(g.obj, f.obj);
}

TEST(ObjFilesTextTest, TexturePathRelativeToTheObjFile) {
  struct Case {
    const char *path, *texture, *mapLine;
  } cases[] = {
      {"/m/vase.dae", "/m/tex/skin.png", "map_Kd tex/skin.png\r\n"},
      {"/m/vase.dae", "/m/skin.png", "map_Kd skin.png\r\n"},
      {"/m/out/vase.dae", "/m/skin.png", "map_Kd ../skin.png\r\n"},
  };
  for (const Case& c : cases) {
    ExportMesh m;
    EXPECT_EQ(ObjFilesText(c.path, c.texture, m).mtl, std::string("newmtl quilo\r\n") + c.mapLine) << c.path;
  }
  ExportMesh m;
  EXPECT_EQ(ObjFilesText("/m/vase.dae", "", m).obj,
            "# Exported from TORNEX Pro\r\nmtllib vase-Collada.mtl\r\no TORNEX Pro_ORVEL\r\n#0 vertices, 0 "
            "faces\r\n");
}

}  // namespace
}  // namespace tornex
