#include "base/float_chars.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace tornex {
namespace printf_chars {
namespace {

std::to_chars_result Put(char* first, char* last, const std::string& text) {
  if (static_cast<size_t>(last - first) < text.size()) return {last, std::errc::value_too_large};
  std::memcpy(first, text.data(), text.size());
  return {first + text.size(), std::errc()};
}

template <class T>
T ReadBack(const char* text) {
  if constexpr (sizeof(T) == sizeof(float))
    return std::strtof(text, nullptr);
  else
    return std::strtod(text, nullptr);
}

// The fewest significant digits that read back as v (v finite, not 0), as a
// digit string without a point and the decimal exponent of its first digit.
template <class T>
void ShortestDigits(T v, std::string& digits, int& exponent) {
  constexpr int kMaxDigits = sizeof(T) == sizeof(float) ? 9 : 17;
  char buf[64];
  for (int p = 1; p <= kMaxDigits; ++p) {
    std::snprintf(buf, sizeof buf, "%.*e", p - 1, static_cast<double>(v));
    // buf: [-]d[.ddd]e[+-]xx
    const char* e = std::strchr(buf, 'e');
    std::string mantissa;
    for (const char* c = buf; c < e; ++c)
      if (*c >= '0' && *c <= '9') mantissa += *c;
    const int exp10 = std::atoi(e + 1);
    // The nearest p-digit decimal; where the steps below and above v differ
    // (at a power of two) a neighbour of it may read back when it does not.
    const uint64_t nearest = std::stoull(mantissa);
    for (const int64_t delta : {0, -1, 1}) {
      const uint64_t d = nearest + static_cast<uint64_t>(delta);
      std::string candidate = std::to_string(d);
      int exp = exp10;
      if (candidate.size() > static_cast<size_t>(p)) {  // 999 + 1
        ++exp;
        candidate.pop_back();
      } else if (candidate.size() < static_cast<size_t>(p) || d == 0) {
        continue;  // 100 - 1 has fewer digits: a shorter length was tried already
      }
      const std::string text = candidate + "e" + std::to_string(exp - (p - 1));
      if (ReadBack<T>(text.c_str()) == std::fabs(v)) {
        while (candidate.size() > 1 && candidate.back() == '0') candidate.pop_back();
        digits = candidate;
        exponent = exp;
        return;
      }
    }
  }
}

template <class T>
std::to_chars_result ShortestOf(char* first, char* last, T v) {
  if (std::isnan(v)) return Put(first, last, std::signbit(v) ? "-nan" : "nan");
  const std::string sign = std::signbit(v) ? "-" : "";
  if (std::isinf(v)) return Put(first, last, std::signbit(v) ? "-inf" : "inf");
  if (v == 0) return Put(first, last, std::signbit(v) ? "-0" : "0");
  std::string digits;
  int exponent = 0;
  ShortestDigits(v, digits, exponent);
  const size_t n = digits.size();
  std::string scientific = sign;
  scientific += digits[0];
  if (n > 1) {
    scientific += '.';
    scientific.append(digits, 1);
  }
  scientific += exponent < 0 ? "e-" : "e+";
  const int absExp = exponent < 0 ? -exponent : exponent;
  if (absExp < 10) scientific += '0';
  scientific += std::to_string(absExp);
  std::string fixed = sign;
  if (exponent >= 0) {
    const size_t whole = static_cast<size_t>(exponent) + 1;
    if (n <= whole) {
      // A whole number is written with all its digits, exactly, as the library does.
      char exact[400];
      const int len = std::snprintf(exact, sizeof exact, "%.0f", static_cast<double>(std::fabs(v)));
      fixed.append(exact, static_cast<size_t>(len));
    } else {
      fixed.append(digits, 0, whole);
      fixed += '.';
      fixed.append(digits, whole);
    }
  } else {
    fixed += "0.";
    fixed.append(static_cast<size_t>(-exponent - 1), '0');
    fixed += digits;
  }
  return Put(first, last, fixed.size() <= scientific.size() ? fixed : scientific);
}

// The longest prefix of [first, last) in from_chars' general format.
size_t NumberLength(const char* first, const char* last) {
  const char* p = first;
  if (p < last && *p == '-') ++p;
  auto matches = [&](const char* word) {
    const size_t n = std::strlen(word);
    if (static_cast<size_t>(last - p) < n) return false;
    for (size_t i = 0; i < n; ++i)
      if ((p[i] | 0x20) != word[i]) return false;
    return true;
  };
  if (matches("infinity")) return static_cast<size_t>(p + 8 - first);
  if (matches("inf")) return static_cast<size_t>(p + 3 - first);
  if (matches("nan")) {
    const char* q = p + 3;
    if (q < last && *q == '(') {
      const char* r = q + 1;
      while (r < last && (std::isalnum(static_cast<unsigned char>(*r)) || *r == '_')) ++r;
      if (r < last && *r == ')') q = r + 1;
    }
    return static_cast<size_t>(q - first);
  }
  auto isDigit = [&](const char* c) { return c < last && *c >= '0' && *c <= '9'; };
  const char* digitsStart = p;
  while (isDigit(p)) ++p;
  bool any = p > digitsStart;
  if (p < last && *p == '.') {
    const char* q = p + 1;
    while (isDigit(q)) ++q;
    if (any || q > p + 1) {
      any = true;
      p = q;
    }
  }
  if (!any) return 0;
  if (p < last && (*p == 'e' || *p == 'E')) {
    const char* q = p + 1;
    if (q < last && (*q == '+' || *q == '-')) ++q;
    if (isDigit(q)) {
      while (isDigit(q)) ++q;
      p = q;
    }
  }
  return static_cast<size_t>(p - first);
}

template <class T>
std::from_chars_result ParseOf(const char* first, const char* last, T& v) {
  const size_t n = NumberLength(first, last);
  if (n == 0) return {first, std::errc::invalid_argument};
  const std::string text(first, n);
  errno = 0;
  const T parsed = ReadBack<T>(text.c_str());
  // strtod says ERANGE for an overflow and for a result too small to be exact.
  if (errno == ERANGE && (std::isinf(parsed) || parsed == 0))
    return {first + n, std::errc::result_out_of_range};
  v = parsed;
  return {first + n, std::errc()};
}

}  // namespace

std::to_chars_result Shortest(char* first, char* last, double v) {
  return ShortestOf(first, last, v);
}
std::to_chars_result Shortest(char* first, char* last, float v) {
  return ShortestOf(first, last, v);
}

std::to_chars_result Fixed(char* first, char* last, double v, std::chars_format format, int precision) {
  char buf[400];
  if (std::isnan(v)) return Put(first, last, std::signbit(v) ? "-nan" : "nan");
  if (std::isinf(v)) return Put(first, last, std::signbit(v) ? "-inf" : "inf");
  if (format == std::chars_format::fixed && precision >= 0 && precision <= 9) {
    // Fast path, exact where taken (documents hold thousands of these): the
    // decimal rounded to `precision` places is n / 10^precision when
    // v * 10^precision lies clearly inside n's half-unit, checked with one
    // rounding by fma; n is a whole double, so its digits are exact.
    const double scale = std::pow(10.0, precision);
    const double n = std::nearbyint(v * scale);
    if (std::fabs(n) < 9.0e15 && std::fabs(std::fma(v, scale, -n)) < 0.499999) {
      char digits[32];
      int len = std::snprintf(digits, sizeof digits, "%.0f", std::fabs(n));
      std::string text = std::signbit(v) ? "-" : "";
      if (precision > 0) {
        if (len <= precision) {  // 0.000ddd
          text += "0.";
          text.append(static_cast<size_t>(precision - len), '0');
          text.append(digits, static_cast<size_t>(len));
        } else {
          text.append(digits, static_cast<size_t>(len - precision));
          text += '.';
          text.append(digits + len - precision, static_cast<size_t>(precision));
        }
      } else {
        text.append(digits, static_cast<size_t>(len));
      }
      return Put(first, last, text);
    }
  }
  const char* spec = format == std::chars_format::scientific ? "%.*e" : "%.*f";
  const int n = std::snprintf(buf, sizeof buf, spec, precision, v);
  if (n < 0 || n >= static_cast<int>(sizeof buf)) {
    std::string big(static_cast<size_t>(std::snprintf(nullptr, 0, spec, precision, v)) + 1, '\0');
    std::snprintf(big.data(), big.size(), spec, precision, v);
    big.pop_back();
    return Put(first, last, big);
  }
  return Put(first, last, std::string(buf, static_cast<size_t>(n)));
}

std::from_chars_result Parse(const char* first, const char* last, double& v) {
  return ParseOf(first, last, v);
}
std::from_chars_result Parse(const char* first, const char* last, float& v) {
  return ParseOf(first, last, v);
}

}  // namespace printf_chars

// The library's own conversions where it has them for floating point (the
// web build's older library declares them deleted or not at all).
namespace {

template <class T>
std::to_chars_result ShortestVia(char* first, char* last, T v) {
  if constexpr (requires { std::to_chars(first, last, v); })
    return std::to_chars(first, last, v);
  else
    return printf_chars::Shortest(first, last, v);
}

template <class T>
std::to_chars_result FixedVia(char* first, char* last, T v, std::chars_format format, int precision) {
  if constexpr (requires { std::to_chars(first, last, v, format, precision); })
    return std::to_chars(first, last, v, format, precision);
  else
    return printf_chars::Fixed(first, last, v, format, precision);
}

template <class T>
std::from_chars_result ParseVia(const char* first, const char* last, T& v) {
  if constexpr (requires { std::from_chars(first, last, v); })
    return std::from_chars(first, last, v);
  else
    return printf_chars::Parse(first, last, v);
}

}  // namespace

std::to_chars_result FloatToChars(char* first, char* last, double v) {
  return ShortestVia(first, last, v);
}
std::to_chars_result FloatToChars(char* first, char* last, float v) {
  return ShortestVia(first, last, v);
}
std::to_chars_result FloatToChars(char* first, char* last, double v, std::chars_format format,
                                  int precision) {
  return FixedVia(first, last, v, format, precision);
}
std::from_chars_result FloatFromChars(const char* first, const char* last, double& v) {
  return ParseVia(first, last, v);
}
std::from_chars_result FloatFromChars(const char* first, const char* last, float& v) {
  return ParseVia(first, last, v);
}

}  // namespace tornex
