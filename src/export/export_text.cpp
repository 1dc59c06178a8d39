#include "export/export_text.h"

#include <charconv>
#include <filesystem>

namespace tornex {

void AppendFixed5(std::string& out, double v) {
  char buf[400];  // the widest double in fixed notation is 309 digits + 5 decimals
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 5);
  out.append(buf, r.ptr);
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
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string ColladaDate(std::time_t t) {
  std::tm tm{};
  localtime_r(&t, &tm);  // reentrant: exports may run on several threads
  char buf[32];
  const size_t n = std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &tm);
  return std::string(buf, n);
}

}  // namespace tornex
