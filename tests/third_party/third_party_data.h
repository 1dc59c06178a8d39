#pragma once
// Files from other public projects, read where they live beside the
// repository (TORNEX_THIRD_PARTY_DATA), and our own readings of them
// (tests/data/third_party/, at the same relative paths).

#include <filesystem>
#include <string>

namespace tornex::testing {

// A file under the third-party folder, e.g. "images/pillow/hopper.psd".
inline std::filesystem::path ThirdPartyFile(const std::string& relative) {
  return std::filesystem::path(TORNEX_THIRD_PARTY_DATA) / relative;
}

// What another decoder read from that file, kept in our tree.
inline std::filesystem::path ThirdPartyReading(const std::string& relative) {
  return std::filesystem::path(TORNEX_TEST_DATA) / "third_party" / relative;
}

}  // namespace tornex::testing
