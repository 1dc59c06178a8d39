#include "export/export_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>

#include "base/float_chars.h"

namespace tornex {

void AppendFixed5(std::string& out, double v) {
  char buf[400];  // the widest double in fixed notation is 309 digits + 5 decimals
  const auto r = FloatToChars(buf, buf + sizeof buf, v, std::chars_format::fixed, 5);
  out.append(buf, r.ptr);
}

float Fixed5Float(double v) {
  // Fast path, exact where it is taken: v rounded to hundred-thousandths is n
  // when v * 1e5 lies clearly inside n's half-unit (checked with one rounding,
  // by fma). n / 1e5 then rounds to the decimal's own float: a decimal with
  // five places is never within half a double's step of a point halfway
  // between two floats unless it is that point, so rounding twice is safe.
  if (std::fabs(v) < 1e9) {
    const double n = std::nearbyint(v * 1e5);
    if (std::fabs(std::fma(v, 1e5, -n)) < 0.499999) return static_cast<float>(n / 1e5) + 0.0f;
  }
  char buf[400];
  const auto r = FloatToChars(buf, buf + sizeof buf, v, std::chars_format::fixed, 5);
  float f = 0;
  FloatFromChars(buf, r.ptr, f);
  return f + 0.0f;
}

void AppendInt(std::string& out, long long v) {
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}

std::string RemoveExtension(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  const size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || dot <= nameStart) return path;  // ".name" is a name
  return path.substr(0, dot);
}

std::string FileNameOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string SanitisedName(const std::string& fileName) {
  std::string s = fileName;
  for (char& c : s)
    if (c == '.' || c == ' ') c = '_';
  return s;
}

std::string SanitisedStem(const std::string& path) {
  return SanitisedName(FileNameOf(RemoveExtension(path)));
}

std::string RelativePathFrom(const std::string& fromFile, const std::string& target) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path from = fs::absolute(fs::path(fromFile), ec).lexically_normal().parent_path();
  const fs::path to = fs::absolute(fs::path(target), ec).lexically_normal();
  fs::path rel = to.lexically_relative(from);
  if (rel.empty()) return target;
  return rel.generic_string();
}

std::string XmlEscape(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&apos;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

namespace {

bool IsAsciiLetter(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool IsAsciiDigit(unsigned char c) {
  return c >= '0' && c <= '9';
}

// Length of the valid UTF-8 sequence at s[i], or 0 when the bytes there are not one.
size_t Utf8Length(std::string_view s, size_t i) {
  const auto c = static_cast<unsigned char>(s[i]);
  size_t n = 0;
  unsigned min = 0;
  if (c < 0x80) return 1;
  if ((c & 0xE0) == 0xC0)
    n = 2, min = 0x80;
  else if ((c & 0xF0) == 0xE0)
    n = 3, min = 0x800;
  else if ((c & 0xF8) == 0xF0)
    n = 4, min = 0x10000;
  else
    return 0;
  if (i + n > s.size()) return 0;
  unsigned cp = c & (0x7F >> n);
  for (size_t k = 1; k < n; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}

}  // namespace

std::string XmlId(std::string_view name) {
  std::string id;
  id.reserve(name.size() + 1);
  for (size_t i = 0; i < name.size();) {
    const auto c = static_cast<unsigned char>(name[i]);
    if (IsAsciiLetter(c) || IsAsciiDigit(c) || c == '_' || c == '-' || c == '.') {
      id += char(c);
      ++i;
    } else {
      id += '_';
      i += std::max<size_t>(1, Utf8Length(name, i));
    }
  }
  if (id.empty() || !(IsAsciiLetter(static_cast<unsigned char>(id[0])) || id[0] == '_')) id.insert(0, 1, '_');
  return id;
}

std::string XmlText(std::string_view s) {
  std::string clean;
  clean.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    const size_t n = Utf8Length(s, i);
    const auto c = static_cast<unsigned char>(s[i]);
    if (n == 0 || (n == 1 && (c < 0x20 || c == 0x7F))) {
      clean += '_';
      ++i;
    } else {
      clean.append(s.substr(i, n));
      i += n;
    }
  }
  return XmlEscape(clean);
}

std::string ColladaDate(std::time_t t) {
  std::tm tm{};
  localtime_r(&t, &tm);  // reentrant: exports may run on several threads
  char buf[32];
  const size_t n = std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &tm);
  return std::string(buf, n);
}

}  // namespace tornex
