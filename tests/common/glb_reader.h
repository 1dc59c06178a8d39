/*
 * ReadGlb checks the chunk layout, then parses the JSON chunk and copies the BIN payload into a
 * Glb that no longer needs the input. Values follows an accessor through its buffer view into
 * those bytes and converts them to doubles. Views and accessors are checked there, not when the
 * file is read.
 */
#pragma once
// Reads back a glTF binary (.glb) for the tests: checks the container as the
// Second Life uploader needs it (header length equal to the file size, a JSON
// and a BIN chunk padded to 4 bytes, buffer 0 only) and hands out accessors.

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "json_reader.h"

namespace tornex::testing {

struct Glb {
  Json json;
  std::string bin;

  // The accessor's values, component by component (count x components).
  std::vector<double> Values(size_t accessor) const {
    const Json& a = json["accessors"][accessor];
    const Json& v = json["bufferViews"][size_t(a["bufferView"].integer())];
    if (v["buffer"].integer() != 0) throw std::runtime_error("a buffer other than 0");
    static const std::pair<const char*, int> kTypes[] = {{"SCALAR", 1}, {"VEC2", 2}, {"VEC3", 3}};
    int components = 0;
    for (const auto& [name, n] : kTypes)
      if (a["type"].str == name) components = n;
    const long long type = a["componentType"].integer();
    // Bytes per component; 0 marks a type not read here and is refused on the next line, before it
    // could divide below.
    const size_t size = type == 5126 || type == 5125 ? 4 : type == 5123 ? 2 : 0;
    if (!components || !size) throw std::runtime_error("an accessor type these tests do not read");
    const size_t count = size_t(a["count"].integer()) * size_t(components);
    // An accessor may omit its byteOffset, which then counts as 0; the view must state its own, or
    // the lookup throws.
    const size_t at =
        size_t(v["byteOffset"].integer()) + size_t(a.has("byteOffset") ? a["byteOffset"].integer() : 0);
    if (at % size || count * size > size_t(v["byteLength"].integer()) || at + count * size > bin.size())
      throw std::runtime_error("an accessor outside its view or misaligned");
    std::vector<double> out(count);
    for (size_t i = 0; i < count; ++i) {
      const char* p = bin.data() + at + i * size;
      if (type == 5126) {
        float f;
        std::memcpy(&f, p, 4);
        out[i] = f;
      } else if (type == 5125) {
        uint32_t u;
        std::memcpy(&u, p, 4);
        out[i] = u;
      } else {
        uint16_t u;
        std::memcpy(&u, p, 2);
        out[i] = u;
      }
    }
    return out;
  }
};

// Checks no bounds: the caller makes sure that 4 bytes exist at this offset. They are taken in the
// host's byte order.
inline uint32_t ReadU32(const std::string& s, size_t at) {
  uint32_t v;
  std::memcpy(&v, s.data() + at, 4);
  return v;
}

inline Glb ReadGlb(const std::string& bytes) {
  // 28 bytes hold the 12-byte header and two 8-byte chunk headers, so the fixed reads below stay
  // inside.
  if (bytes.size() < 28 || bytes.compare(0, 4, "glTF") != 0 || ReadU32(bytes, 4) != 2)
    throw std::runtime_error("not a glTF 2.0 binary");
  if (ReadU32(bytes, 8) != bytes.size()) throw std::runtime_error("header length differs from the file size");
  const size_t jsonLength = ReadU32(bytes, 12);
  if (bytes.compare(16, 4, "JSON") != 0 || jsonLength % 4 || 20 + jsonLength + 8 > bytes.size())
    throw std::runtime_error("no padded JSON chunk first");
  const size_t binAt = 20 + jsonLength;
  const size_t binLength = ReadU32(bytes, binAt);
  // The explicit length keeps the NUL in the string; the bare literal would end after three
  // characters and never match.
  if (bytes.compare(binAt + 4, 4, std::string("BIN\0", 4)) != 0 || binLength % 4 ||
      binAt + 8 + binLength != bytes.size())
    throw std::runtime_error("no padded BIN chunk last");
  Glb g{JsonReader::Parse(std::string_view(bytes).substr(20, jsonLength)),
        bytes.substr(binAt + 8, binLength)};
  const Json& buffers = g.json["buffers"];
  // The chunk may be longer than the buffer because of padding: 10 bytes of data sit in a chunk of
  // 12.
  if (buffers.size() != 1 || buffers[0].has("uri") || size_t(buffers[0]["byteLength"].integer()) > binLength)
    throw std::runtime_error("not exactly buffer 0 in the BIN chunk");
  return g;
}

}  // namespace tornex::testing
