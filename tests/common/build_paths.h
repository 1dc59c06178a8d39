// Where the tests of this build folder find their data, the programs they run
// and the plug-ins they load. Every test program is compiled with this header
// included first (tests/CMakeLists.txt); the paths themselves are in one
// generated source per build folder, so that a clone of the sources at another
// path compiles the same test files and the compiler cache serves them.
#pragma once

namespace tornex::build_paths {
extern const char* const kTestData;        // tests/data
extern const char* const kThirdPartyData;  // the third-party files beside the sources
extern const char* const kBuildDir;        // the build folder (screenshots go there)
extern const char* const kCli;             // the built tornex-cli
extern const char* const kNode;            // node, which runs the glTF validator
extern const char* const kGltfValidator;   // tests/gltf/validate.mjs
extern const char* const kPluginFixtures;  // the test plug-ins' folder
extern const char* const kSamplePlugin;    // the built sample plug-in
}  // namespace tornex::build_paths

#define TORNEX_TEST_DATA ::tornex::build_paths::kTestData
#define TORNEX_THIRD_PARTY_DATA ::tornex::build_paths::kThirdPartyData
#define TORNEX_BUILD_DIR ::tornex::build_paths::kBuildDir
#define TORNEX_CLI ::tornex::build_paths::kCli
#define TORNEX_NODE ::tornex::build_paths::kNode
#define TORNEX_GLTF_VALIDATOR ::tornex::build_paths::kGltfValidator
#define TORNEX_PLUGIN_FIXTURES ::tornex::build_paths::kPluginFixtures
#define TORNEX_SAMPLE_PLUGIN ::tornex::build_paths::kSamplePlugin
