/*
 * Renders a weighed upload cost as a one-line summary for people or as a JSON object, appending
 * piece by piece to one string. Numbers are formatted in small stack buffers and appended by the
 * end pointer the formatter returns, as no terminating zero is written. Names and paths in the
 * JSON pass through JsonString, which relies on Utf8Length to decide which bytes may be copied
 * unchanged.
 */
#include "export/upload_cost_text.h"

#include <charconv>

#include "base/float_chars.h"

namespace tornex {
namespace {

void AppendFixed(std::string& out, double v, int decimals) {
  char buf[64];
  const auto r = FloatToChars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
  out.append(buf, r.ptr);
}

// The shortest text that reads back as the same float.
void AppendShortest(std::string& out, float v) {
  char buf[64];
  const auto r = FloatToChars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}

void AppendInt(std::string& out, long long v) {
  // Enough for any long long: the longest, -9223372036854775808, takes 20 characters.
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}

// Length of the valid UTF-8 sequence at s[i], or 0.
size_t Utf8Length(const std::string& s, size_t i) {
  const auto b = [&](size_t k) { return uint8_t(s[k]); };
  const uint8_t c = b(i);
  size_t n;
  uint32_t cp;
  if (c < 0x80) return 1;
  // C0 and C1 could only start overlong forms and F5 upwards would pass U+10FFFF, so they return
  // 0, as does a stray continuation byte (80 to BF).
  if (c >= 0xC2 && c <= 0xDF)
    n = 2, cp = c & 0x1F;
  else if (c >= 0xE0 && c <= 0xEF)
    n = 3, cp = c & 0x0F;
  else if (c >= 0xF0 && c <= 0xF4)
    n = 4, cp = c & 0x07;
  else
    return 0;
  // Keeps the loop below from reading past the end when the string stops inside a sequence.
  if (i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k) {
    if ((b(i + k) & 0xC0) != 0x80) return 0;
    // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
    cp = (cp << 6) | (b(i + k) & 0x3F);
  }
  // No overlong forms, surrogates or code points past U+10FFFF.
  if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
    return 0;
  return n;
}

}  // namespace

std::string JsonString(const std::string& s) {
  std::string out = "\"";
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = uint8_t(s[i]);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += char(c);
      ++i;
    } else if (c < 0x20) {
      static const char kHex[] = "0123456789abcdef";
      switch (c) {
        case '\n':
          out += "\\n";
          break;
        case '\t':
          out += "\\t";
          break;
        case '\r':
          out += "\\r";
          break;
        default:
          out += "\\u00";
          out += kHex[c >> 4];
          out += kHex[c & 15];
      }
      ++i;
    } else if (const size_t n = Utf8Length(s, i)) {
      out.append(s, i, n);
      i += n;
    } else {
      // Replaces one byte and resumes at the next, so E2 82 cut off at the end gives two
      // replacements.
      out += "\\ufffd";
      ++i;
    }
  }
  out += '"';
  return out;
}

std::string UploadCostLine(const std::string& name, const UploadCost& cost) {
  std::string out = name;
  out += ": download weight ";
  AppendFixed(out, cost.weight.download, 2);
  out += " (";
  for (size_t i = 0; i < cost.levels.size(); ++i) {
    const LevelCost& l = cost.levels[i];
    if (i) out += ", ";
    out += l.name;
    out += ' ';
    AppendInt(out, l.triangles);
    out += " tris/";
    // Thousands of bytes, not 1024: 1540 bytes print as 1.5 kB.
    AppendFixed(out, l.bytes / 1000.0, 1);
    out += " kB";
  }
  out += ')';
  return out;
}

std::string UploadCostJson(const std::string& input, const std::vector<std::string>& files,
                           const UploadCost& cost, const char* filesKey, const std::string& members) {
  std::string out = "{\"input\":";
  out += JsonString(input);
  // Inserted as it stands, so members must be empty or start with a comma, as in ,"mode":2.
  // filesKey is not escaped either.
  out += members;
  out += ",\"";
  out += filesKey;
  out += "\":[";
  for (size_t i = 0; i < files.size(); ++i) {
    if (i) out += ',';
    out += JsonString(files[i]);
  }
  out += "],\"radius\":";
  AppendShortest(out, cost.weight.radius);
  out += ",\"download_weight\":";
  AppendShortest(out, cost.weight.download);
  out += ",\"server_weight\":";
  AppendShortest(out, cost.weight.server);
  out += ",\"physics_weight\":";
  // An absent physics weight is written as null, so the key is present either way.
  if (cost.weight.physics)
    AppendShortest(out, *cost.weight.physics);
  else
    out += "null";
  out += ",\"land_impact\":";
  AppendInt(out, cost.weight.landImpact);
  out += ",\"levels\":[";
  for (size_t i = 0; i < cost.levels.size(); ++i) {
    const LevelCost& l = cost.levels[i];
    if (i) out += ',';
    out += "{\"name\":";
    out += JsonString(l.name);
    out += ",\"triangles\":";
    AppendInt(out, l.triangles);
    out += ",\"vertices\":";
    AppendInt(out, l.vertices);
    out += ",\"bytes\":";
    AppendInt(out, l.bytes);
    // A negative error means not measured, and the key is then left out.
    if (l.errorPixels >= 0) {
      out += ",\"error_px\":";
      AppendFixed(out, l.errorPixels, 2);
    }
    out += '}';
  }
  out += "]}";
  return out;
}

}  // namespace tornex
