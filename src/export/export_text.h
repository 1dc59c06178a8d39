#pragma once
// Text helpers shared by the export writers: locale-independent numbers, file
// name handling and XML escaping.

#include <ctime>
#include <string>
#include <string_view>

namespace tornex {

// Appends v as C's "%.5f" would print it, whatever the locale.
void AppendFixed5(std::string& out, double v);
// The float a reader gets from AppendFixed5's text of v, with -0 made +0.
float Fixed5Float(double v);
void AppendInt(std::string& out, long long v);

// The path with the extension of its file name (from the last ".") removed.
std::string RemoveExtension(const std::string& path);
// The file name of a path without its folder.
std::string FileNameOf(const std::string& path);
// File name without folder and extension, with every "." and blank made "_".
std::string SanitisedStem(const std::string& path);
// The file name with "." and blanks made "_", its extension kept as part of
// the name (for bases that have none; see ColladaNamesOf).
std::string SanitisedName(const std::string& fileName);

// The path of target as seen from the folder of fromFile: relative when
// both are in the same tree, the bare file name when in one folder.
std::string RelativePathFrom(const std::string& fromFile, const std::string& target);

// &, <, >, " and ' as entities, so any name gives a well-formed document.
std::string XmlEscape(std::string_view s);

// A valid xs:ID (an NCName of ASCII characters) made from any name: ASCII
// letters, digits, "_", "-" and "." stay, every other character (a UTF-8
// sequence counts as one) becomes "_", and a name that cannot start an NCName
// gets a "_" before it. COLLADA readers resolve "#id" references only to such ids.
std::string XmlId(std::string_view name);

// A name for a human-readable attribute or text: escaped as XmlEscape does,
// with bytes that are not valid UTF-8 and control characters made "_", so any
// file name gives a well-formed document.
std::string XmlText(std::string_view s);

// "yyyy-mm-ddThh:nn:ss" of the local time t.
std::string ColladaDate(std::time_t t);

}  // namespace tornex
