#pragma once
// Lines, fields and numbers of the editor text formats. Everything here is
// independent of the user's locale: "." is the only decimal separator.

#include <string>
#include <string_view>
#include <vector>

namespace tornex {

// Splits a file's bytes into lines. A UTF-8 byte-order mark is dropped and
// UTF-16 (either byte order, told by its mark) is converted to UTF-8; lines end
// at CR LF, LF or CR, and a final line end adds no empty line.
std::vector<std::string> SplitTextLines(std::string_view bytes);

// Splits a data line into fields: any run of characters 1 .. 32 separates
// fields, and a field in double quotes is one field without them ("" inside
// stands for one quote).
std::vector<std::string> SplitFields(std::string_view line);

// General number format: up to 15 significant digits, no trailing zeros, an
// exponent only below 1E-4 or from 1E15 on (127 -> "127", 95.5 -> "95.5",
// 0.00001 -> "1E-5"). Zero is "0"; a non-finite value is written as "0".
std::string FormatGeneral(double v);

// Parses a field written in that form (sign, digits, one ".", exponent).
// Returns false for anything else, including a "," separator, "inf" and
// values out of the double range.
bool ParseNumber(std::string_view field, double& v);

// The value of a field, or 127 (the level of coordinate 0) when it is not a number.
double FieldLevel(std::string_view field);

// Case-insensitive comparison of whole lines (ASCII letters only).
bool SameTextIgnoringCase(std::string_view a, std::string_view b);

}  // namespace tornex
