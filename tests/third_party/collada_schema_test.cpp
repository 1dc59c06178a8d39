// Our COLLADA documents against the official COLLADA 1.4.1 schema, validated
// offline by xmllint through the catalog beside the schema.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "export/export_driver.h"
#include "sculpt_fixture.h"
#include "test_pictures.h"
#include "third_party_data.h"
#include "written_export.h"

namespace tornex {
namespace {

namespace fs = std::filesystem;

TEST(ThirdPartyColladaSchema, DocumentsValidateAgainstTheSchema) {
  ASSERT_EQ(std::system("xmllint --version >/dev/null 2>&1"), 0)
      << "xmllint (libxml2-utils) is needed to validate the documents";
  const std::string schema = testing::ThirdPartyFile("collada").string();
  ASSERT_TRUE(fs::exists(schema + "/collada_schema_1_4_1.xsd") && fs::exists(schema + "/xml.xsd") &&
              fs::exists(schema + "/catalog.xml"))
      << "the COLLADA schema is missing from " << schema;
  testing::TempDir dir;
  fs::create_directory(dir / "tex");
  auto s = testing::Cylinder();
  Settings st;
  st.OptimizeMesh = 1;
  const ExportStamp stamp{"Ann", "2024-05-06T07:08:09"};
  const auto files =
      testing::WriteExport(*s, Stitching{}, st, dir / "vase.dae", dir / "tex/vase skin.png", stamp);
  // Ids from names that are no NCName are made valid ones.
  const auto odd = testing::WriteExport(*s, Stitching{}, st,
                                        dir /
                                            "50% #1 <\xC3\x9C"
                                            "ber>&.dae",
                                        dir / "tex/3 skin#.png", stamp);
  for (const std::string& f : {files[3], files[4], odd[3], odd[4]}) {  // high level and physics box
    const std::string cmd = "XML_CATALOG_FILES='" + schema +
                            "/catalog.xml' xmllint --nonet --noout --schema '" + schema +
                            "/collada_schema_1_4_1.xsd' '" + f + "' 2>/dev/null";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << f;
  }
}

}  // namespace
}  // namespace tornex
