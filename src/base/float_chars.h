#pragma once
// Floating-point numbers to and from text, independent of the locale, as
// std::to_chars and std::from_chars give them. The standard library's own
// functions are used where it has them for floating point; the web build's
// older library lacks them, and there the printf family (always the "C"
// locale there) gives the same characters.

#include <charconv>

namespace tornex {

// The shortest text that reads back as v, in fixed or scientific notation,
// whichever is shorter (fixed on a tie): std::to_chars(first, last, v).
std::to_chars_result FloatToChars(char* first, char* last, double v);
std::to_chars_result FloatToChars(char* first, char* last, float v);
// std::to_chars(first, last, v, format, precision) for fixed and scientific.
std::to_chars_result FloatToChars(char* first, char* last, double v, std::chars_format format, int precision);
// std::from_chars(first, last, v) in the general format: no leading blanks or
// '+', "inf" and "nan" accepted, out of range leaves v as it was.
std::from_chars_result FloatFromChars(const char* first, const char* last, double& v);
std::from_chars_result FloatFromChars(const char* first, const char* last, float& v);

namespace printf_chars {
// The printf-based conversions behind the functions above where the library
// lacks its own; always built, so the desktop's tests hold them to the
// library's results.
std::to_chars_result Shortest(char* first, char* last, double v);
std::to_chars_result Shortest(char* first, char* last, float v);
std::to_chars_result Fixed(char* first, char* last, double v, std::chars_format format, int precision);
std::from_chars_result Parse(const char* first, const char* last, double& v);
std::from_chars_result Parse(const char* first, const char* last, float& v);
}  // namespace printf_chars

}  // namespace tornex
