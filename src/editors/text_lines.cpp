#include "editors/text_lines.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "base/float_chars.h"
#include "model/levels.h"

namespace tornex {
namespace {

void AppendUtf8(std::string& out, uint32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian) {
  std::string out;
  out.reserve(bytes.size() / 2);
  const size_t units = bytes.size() / 2;  // an odd last byte is no character
  auto unit = [&](size_t k) -> uint32_t {
    const auto b0 = static_cast<uint8_t>(bytes[2 * k]), b1 = static_cast<uint8_t>(bytes[2 * k + 1]);
    return bigEndian ? (uint32_t(b0) << 8 | b1) : (uint32_t(b1) << 8 | b0);
  };
  for (size_t k = 0; k < units; ++k) {
    uint32_t c = unit(k);
    if (c >= 0xD800 && c <= 0xDBFF && k + 1 < units && unit(k + 1) >= 0xDC00 && unit(k + 1) <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (unit(k + 1) - 0xDC00);
      ++k;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;  // a lone surrogate
    }
    AppendUtf8(out, c);
  }
  return out;
}

bool IsSeparator(char c) {
  return static_cast<unsigned char>(c) <= 32;
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

std::vector<std::string> SplitTextLines(std::string_view bytes) {
  std::string decoded;
  if (bytes.starts_with("\xEF\xBB\xBF")) {
    bytes.remove_prefix(3);
  } else if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
    decoded = Utf16ToUtf8(bytes.substr(2), bytes[0] == '\xFE');
    bytes = decoded;
  }
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = start;
    while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n') ++end;
    lines.emplace_back(bytes.substr(start, end - start));
    if (end < bytes.size() && bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n') ++end;
    start = end + 1;
  }
  return lines;
}

std::vector<std::string> SplitFields(std::string_view line) {
  std::vector<std::string> fields;
  size_t p = 0;
  const size_t n = line.size();
  auto skipSeparators = [&] {
    while (p < n && IsSeparator(line[p])) ++p;
  };
  skipSeparators();
  while (p < n) {
    std::string field;
    if (line[p] == '"') {
      ++p;
      while (p < n) {
        if (line[p] == '"') {
          if (p + 1 < n && line[p + 1] == '"') {
            field += '"';
            p += 2;
            continue;
          }
          ++p;
          break;
        }
        field += line[p++];
      }
    } else {
      const size_t start = p;
      while (p < n && !IsSeparator(line[p])) ++p;
      field.assign(line.substr(start, p - start));
    }
    fields.push_back(std::move(field));
    skipSeparators();
  }
  return fields;
}

std::string FormatGeneral(double v) {
  if (!std::isfinite(v) || v == 0) return "0";
  // 15 significant digits, correctly rounded, as d.dddddddddddddde[+-]x.
  char buf[40];
  const auto res = FloatToChars(buf, buf + sizeof buf, v, std::chars_format::scientific, 14);
  const std::string_view sci(buf, static_cast<size_t>(res.ptr - buf));
  const bool negative = sci[0] == '-';
  const size_t ePos = sci.find('e');
  std::string digits;
  for (char c : sci.substr(negative ? 1 : 0, ePos - (negative ? 1 : 0)))
    if (IsDigit(c)) digits += c;
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  const int e10 = std::atoi(std::string(sci.substr(ePos + 1)).c_str());
  // With the value written as 0.ddd x 10^E, fixed notation serves -3 <= E <= 15.
  const int E = e10 + 1;
  std::string out = negative ? "-" : "";
  if (E > 15 || E < -3) {
    out += digits[0];
    if (digits.size() > 1) {
      out += '.';
      out.append(digits, 1);
    }
    out += 'E';
    out += std::to_string(e10);
  } else if (E <= 0) {
    out += "0.";
    out.append(static_cast<size_t>(-E), '0');
    out += digits;
  } else if (static_cast<size_t>(E) >= digits.size()) {
    out += digits;
    out.append(static_cast<size_t>(E) - digits.size(), '0');
  } else {
    out.append(digits, 0, static_cast<size_t>(E));
    out += '.';
    out.append(digits, static_cast<size_t>(E));
  }
  return out;
}

bool ParseNumber(std::string_view f, double& v) {
  while (!f.empty() && f.front() == ' ') f.remove_prefix(1);
  while (!f.empty() && f.back() == ' ') f.remove_suffix(1);
  // Check the whole form first: from_chars alone would take "inf", "nan" or a prefix.
  size_t p = 0;
  const size_t n = f.size();
  if (p < n && (f[p] == '+' || f[p] == '-')) ++p;
  size_t digits = 0;
  while (p < n && IsDigit(f[p])) ++p, ++digits;
  if (p < n && f[p] == '.') {
    ++p;
    while (p < n && IsDigit(f[p])) ++p, ++digits;
  }
  if (digits == 0) return false;
  if (p < n && (f[p] == 'e' || f[p] == 'E')) {
    ++p;
    if (p < n && (f[p] == '+' || f[p] == '-')) ++p;
    size_t expDigits = 0;
    while (p < n && IsDigit(f[p])) ++p, ++expDigits;
    if (expDigits == 0) return false;
  }
  if (p != n) return false;
  std::string_view body = f;
  if (body[0] == '+') body.remove_prefix(1);
  double value = 0;
  const auto res = FloatFromChars(body.data(), body.data() + body.size(), value);
  if (res.ec != std::errc() || res.ptr != body.data() + body.size() || !std::isfinite(value)) return false;
  v = value;
  return true;
}

double FieldLevel(std::string_view field) {
  double v = kLevelScale;
  return ParseNumber(field, v) ? v : kLevelScale;
}

bool SameTextIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
  for (size_t k = 0; k < a.size(); ++k)
    if (lower(a[k]) != lower(b[k])) return false;
  return true;
}

}  // namespace tornex
