#pragma once
// Reads a COLLADA document the way the Second Life mesh uploader does: through
// collada-dom, resolving "#" references through the library, one face per
// <triangles>, vertices shared only when position, normal and texture
// coordinate are equal as floats. Collects what the uploader would refuse or
// warn about as problems.

#include <array>
#include <string>
#include <vector>

namespace tornex::testing {

struct UploaderCorner {
  std::array<float, 3> position;
  std::array<float, 3> normal;
  std::array<float, 2> uv;
};

struct UploaderModel {
  std::string label;  // the node's name or id: how the uploader pairs the levels
  int triangles = 0;
  int vertices = 0;  // distinct corners, as the uploader counts them
  std::array<float, 3> mn{}, mx{};
  std::array<float, 3> scale{1, 1, 1};  // the node's <scale>: the instance's transform
  std::vector<UploaderCorner> corners;  // three per triangle
  std::vector<std::string> problems;    // empty when the uploader takes the document as it is
};

UploaderModel ReadAsTheUploader(const std::string& file);

}  // namespace tornex::testing
