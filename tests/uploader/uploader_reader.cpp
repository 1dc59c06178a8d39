/*
 * Reads a COLLADA document through collada-dom and gathers its triangles into one flat list of
 * corners, with the node's label and scale, vertex and triangle counts and a bounding box. Faults
 * in the document are collected as text in the model's problems and reading goes on where it can,
 * so a caller should look there before relying on the rest. References are checked first, then the
 * node is read, then the triangle groups of each mesh. Positions and the box stay unscaled; the
 * node's scale is handed over beside them.
 */
#include "uploader_reader.h"

#include <dae.h>
#include <dae/daeURI.h>
#include <dom/domCOLLADA.h>
#include <dom/domConstants.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace tornex::testing {
namespace {

using namespace ColladaDOM141;

// Every "#fragment" in a url, source or target attribute must resolve, through
// collada-dom, to the element with that id.
void CheckReferences(daeElement* e, std::vector<std::string>& problems) {
  // Values that do not start with '#' are passed over, as they name no element within this
  // document.
  for (const char* attr : {"url", "source", "target"}) {
    const std::string value = e->getAttribute(attr);
    if (value.empty() || value[0] != '#') continue;
    daeURI uri(*e, value);
    daeElementRef target = uri.getElement();
    // The id is compared as well, so resolving to some other element also counts as a problem.
    if (!target || !target->getID() || value.substr(1) != target->getID())
      problems.push_back(std::string("unresolved reference ") + attr + "=\"" + value + "\" in <" +
                         e->getElementName() + ">");
  }
  daeTArray<daeElementRef> children = e->getChildren();
  for (size_t i = 0; i < children.getCount(); ++i) CheckReferences(children[i], problems);
}

// An offset stays -1 until its input is found. ReadTriangles checks the three pointers before it
// uses the offsets, since -1 turned into size_t would be a huge index.
struct Inputs {
  domSource* pos = nullptr;
  domSource* norm = nullptr;
  domSource* tc = nullptr;
  int posOffset = -1, normOffset = -1, tcOffset = -1, stride = 0;
};

// Null when the reference resolves to nothing or to an element that is not a <source>.
domSource* SourceOf(const domURIFragmentType& uri) {
  return daeSafeCast<domSource>(uri.getElement());
}

Inputs InputsOf(domTriangles* tri) {
  Inputs in;
  const domInputLocalOffset_Array& inputs = tri->getInput_array();
  for (size_t j = 0; j < inputs.getCount(); ++j) {
    const int offset = int(inputs[j]->getOffset());
    // The stride is the highest offset plus one, taken over all inputs, including those not read
    // here. Offsets 0, 1 and 2 give 3; inputs sharing offset 0 give 1.
    in.stride = std::max(in.stride, offset + 1);
    const std::string semantic = inputs[j]->getSemantic();
    if (semantic == COMMON_PROFILE_INPUT_VERTEX) {
      auto* vertices = daeSafeCast<domVertices>(inputs[j]->getSource().getElement());
      if (!vertices) continue;
      // VERTEX leads to a <vertices> element, which in turn names the position source. The inner
      // input has no offset of its own, so the outer one's is kept.
      for (size_t k = 0; k < vertices->getInput_array().getCount(); ++k) {
        domInputLocal* v = vertices->getInput_array()[k];
        if (std::string(v->getSemantic()) == COMMON_PROFILE_INPUT_POSITION) {
          in.pos = SourceOf(v->getSource());
          in.posOffset = offset;
        }
      }
    } else if (semantic == COMMON_PROFILE_INPUT_NORMAL) {
      in.norm = SourceOf(inputs[j]->getSource());
      in.normOffset = offset;
    } else if (semantic == COMMON_PROFILE_INPUT_TEXCOORD) {
      in.tc = SourceOf(inputs[j]->getSource());
      in.tcOffset = offset;
    }
  }
  return in;
}

// The source's values for index i, or false when i lies outside its accessor.
template <size_t N>
bool Fetch(domSource* s, unsigned long long i, std::array<float, N>& out) {
  const domListOfFloats& v = s->getFloat_array()->getValue();
  const auto* acc = s->getTechnique_common() ? s->getTechnique_common()->getAccessor().cast() : nullptr;
  const unsigned long long count = acc ? acc->getCount() : v.getCount() / N;
  // Both the accessor's count and the real array length must allow the index. With N = 3 and 12
  // floats, index 3 ends at (3 + 1) * 3 = 12 and is read, while index 4 would need 15 and is
  // refused.
  if (i >= count || (i + 1) * N > v.getCount()) return false;
  for (size_t k = 0; k < N; ++k) out[k] = float(v[size_t(i * N + k)]);
  return true;
}

void ReadTriangles(domTriangles* tri, UploaderModel& m) {
  const Inputs in = InputsOf(tri);
  if (!in.pos || !in.norm || !in.tc) {
    m.problems.push_back("a <triangles> without positions, normals or texture coordinates");
    return;
  }
  const domListOfUInts& idx = tri->getP()->getValue();
  const size_t stride = size_t(in.stride);
  // Two triangles at stride 3 need 2 * 3 * 3 = 18 indices. A mismatch is noted but does not stop
  // the reading.
  if (idx.getCount() % (3 * stride) != 0 || idx.getCount() / (3 * stride) != tri->getCount())
    m.problems.push_back("index list length does not match the triangle count");
  // Vertices shared by value, as the uploader's point map does.
  std::map<std::array<float, 8>, int> seen;
  // An incomplete corner at the end of the list is left unread.
  for (size_t i = 0; i + stride <= idx.getCount(); i += stride) {
    UploaderCorner c{};
    if (!Fetch(in.pos, idx[i + size_t(in.posOffset)], c.position) ||
        !Fetch(in.norm, idx[i + size_t(in.normOffset)], c.normal) ||
        !Fetch(in.tc, idx[i + size_t(in.tcOffset)], c.uv)) {
      m.problems.push_back("an index outside its source");
      // Corners already added stay in the model, but this group adds nothing to the vertex and
      // triangle totals.
      return;
    }
    m.corners.push_back(c);
    // All eight values make the key, so one place with two texture positions, as on a seam, counts
    // as two vertices.
    const std::array<float, 8> key = {c.position[0], c.position[1], c.position[2], c.normal[0],
                                      c.normal[1],   c.normal[2],   c.uv[0],       c.uv[1]};
    seen.emplace(key, int(seen.size()));
  }
  // The map is new for each <triangles>, so a vertex used by two groups counts twice in the total.
  m.vertices += int(seen.size());
  m.triangles += int(idx.getCount() / (3 * stride));
}

}  // namespace

UploaderModel ReadAsTheUploader(const std::string& file) {
  UploaderModel m;
  DAE dae(nullptr, nullptr, "1.4.1");  // the viewer's build reads COLLADA 1.4 only
  // The bytes go in under a plain URI: how a file name becomes a URI is the
  // viewer's business, what the document holds is ours.
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  const std::string text = bytes.str();
  const std::string folder = std::filesystem::absolute(file).parent_path().string();
  // The stream's state tells whether the file could be opened.
  domCOLLADA* root = in ? dae.openFromMemory141("file://" + folder + "/document.dae", text.c_str()) : nullptr;
  if (!root) {
    m.problems.push_back("collada-dom cannot open the document");
    return m;
  }
  if (!root->getAsset() || !root->getAsset()->getUp_axis() ||
      root->getAsset()->getUp_axis()->getValue() != UPAXISTYPE_Z_UP)
    m.problems.push_back("the up axis is not Z");
  CheckReferences(root, m.problems);

  std::vector<daeElement*> nodes = dae.getDatabase()->typeLookup(domNode::ID());
  if (nodes.size() != 1) m.problems.push_back("expected one node");
  if (!nodes.empty()) {
    const std::string name = nodes[0]->getAttribute("name");
    // The label falls back from the node's name to its id, then to an empty string.
    m.label = name.empty() ? std::string(nodes[0]->getID() ? nodes[0]->getID() : "") : name;
    // The scale is taken over just when the node has exactly one <scale>; otherwise the model
    // keeps its initial one.
    if (auto* node = daeSafeCast<domNode>(nodes[0]); node && node->getScale_array().getCount() == 1)
      for (size_t a = 0; a < 3; ++a) m.scale[a] = float(node->getScale_array()[0]->getValue()[a]);
  }
  for (daeElement* g : dae.getDatabase()->typeLookup(domMesh::ID())) {
    auto* mesh = daeSafeCast<domMesh>(g);
    if (mesh->getPolylist_array().getCount() || mesh->getPolygons_array().getCount())
      m.problems.push_back("polygons other than triangles");
    // The set starts afresh for each mesh, so two meshes may use the same material. A group
    // without a material counts as the empty name.
    std::set<std::string> materials;
    for (size_t t = 0; t < mesh->getTriangles_array().getCount(); ++t) {
      domTriangles* tri = mesh->getTriangles_array()[t];
      if (!materials.insert(tri->getMaterial() ? tri->getMaterial() : "").second)
        m.problems.push_back("two <triangles> for one material");
      ReadTriangles(tri, m);
    }
  }
  if (m.triangles == 0) m.problems.push_back("no triangle");
  for (size_t i = 0; i < m.corners.size(); ++i) {
    for (int a = 0; a < 3; ++a) {
      const float v = m.corners[i].position[size_t(a)];
      // The first corner sets both bounds, so the box does not depend on their initial values.
      m.mn[size_t(a)] = i == 0 ? v : std::min(m.mn[size_t(a)], v);
      m.mx[size_t(a)] = i == 0 ? v : std::max(m.mx[size_t(a)], v);
    }
  }
  return m;
}

}  // namespace tornex::testing
