/*
 * Parses by recursive descent: Parse runs Value once over the text, and Value calls itself for
 * members and items and Str for keys and strings. The shared position at_ moves forward through
 * the text, and Fail reports it with the error. The result is a tree of Json values that own their
 * data, whose lookups throw instead of returning a default.
 */
#pragma once
// A small strict JSON reader for the tests that read back the files we write
// (the JSON chunk of a .glb). Throws std::runtime_error on anything malformed.

#include <charconv>
#include <cstddef>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tornex::testing {

// The kind tells which field holds the value; the others keep their defaults, so a null is simply
// an untouched Json.
struct Json {
  enum Kind { Null, Bool, Number, String, Array, Object } kind = Null;
  bool b = false;
  double num = 0;
  std::string str;
  std::vector<Json> items;
  std::map<std::string, Json> members;

  bool has(const std::string& key) const { return kind == Object && members.count(key); }
  const Json& operator[](const std::string& key) const {
    const auto it = members.find(key);
    if (kind != Object || it == members.end()) throw std::runtime_error("no member \"" + key + "\"");
    return it->second;
  }
  const Json& operator[](size_t i) const {
    if (kind != Array || i >= items.size()) throw std::runtime_error("no item " + std::to_string(i));
    return items[i];
  }
  size_t size() const { return kind == Array ? items.size() : members.size(); }
  // Truncates toward zero (2.9 gives 2) and does not look at the kind: anything but a number gives
  // 0.
  long long integer() const { return static_cast<long long>(num); }
};

class JsonReader {
 public:
  static Json Parse(std::string_view text) {
    JsonReader r(text);
    Json v = r.Value();
    // Blanks after the value are allowed, which lets a JSON chunk padded with spaces pass.
    r.Blanks();
    if (r.at_ != text.size()) r.Fail("text after the value");
    return v;
  }

 private:
  explicit JsonReader(std::string_view t) : t_(t) {}
  [[noreturn]] void Fail(const char* what) const {
    throw std::runtime_error(std::string("JSON: ") + what + " at byte " + std::to_string(at_));
  }
  void Blanks() {
    while (at_ < t_.size() && (t_[at_] == ' ' || t_[at_] == '\n' || t_[at_] == '\r' || t_[at_] == '\t'))
      ++at_;
  }
  // Skips blanks but does not consume the character it returns; the caller advances at_.
  char Peek() {
    Blanks();
    if (at_ >= t_.size()) Fail("unexpected end");
    return t_[at_];
  }
  void Expect(char c) {
    if (Peek() != c) Fail("unexpected character");
    ++at_;
  }
  // Moves at_ only on a match. Near the end substr gives a shorter piece, which then differs from
  // the word.
  bool Word(std::string_view w) {
    if (t_.substr(at_, w.size()) != w) return false;
    at_ += w.size();
    return true;
  }
  std::string Str() {
    Expect('"');
    std::string s;
    while (true) {
      if (at_ >= t_.size()) Fail("unterminated string");
      const char c = t_[at_++];
      if (c == '"') return s;
      // Where char is signed, a UTF-8 byte from 0x80 up would be negative and look like a control
      // character without the cast.
      if (static_cast<unsigned char>(c) < 0x20) Fail("control character in a string");
      if (c != '\\') {
        s += c;
        continue;
      }
      if (at_ >= t_.size()) Fail("unterminated escape");
      const char e = t_[at_++];
      switch (e) {
        case '"':
        case '\\':
        case '/':
          s += e;
          break;
        case 'b':
          s += '\b';
          break;
        case 'f':
          s += '\f';
          break;
        case 'n':
          s += '\n';
          break;
        case 'r':
          s += '\r';
          break;
        case 't':
          s += '\t';
          break;
        case 'u': {
          unsigned v = 0;
          if (at_ + 4 > t_.size() ||
              std::from_chars(t_.data() + at_, t_.data() + at_ + 4, v, 16).ptr != t_.data() + at_ + 4)
            Fail("bad \\u escape");
          at_ += 4;
          if (v >= 0x80) Fail("\\u escape beyond ASCII (not needed by these tests)");
          s += char(v);
          break;
        }
        default:
          Fail("bad escape");
      }
    }
  }
  Json Value() {
    Json v;
    const char c = Peek();
    if (c == '{') {
      v.kind = Json::Object;
      ++at_;
      // The empty object is taken only here: after a comma Str needs a quote, so {"a":1,} is
      // refused.
      if (Peek() == '}') return ++at_, v;
      while (true) {
        std::string key = Str();
        Expect(':');
        if (!v.members.emplace(key, Value()).second) Fail("a key twice");
        if (Peek() == ',') {
          ++at_;
          continue;
        }
        Expect('}');
        return v;
      }
    }
    if (c == '[') {
      v.kind = Json::Array;
      ++at_;
      if (Peek() == ']') return ++at_, v;
      while (true) {
        v.items.push_back(Value());
        if (Peek() == ',') {
          ++at_;
          continue;
        }
        Expect(']');
        return v;
      }
    }
    if (c == '"') {
      v.kind = Json::String;
      v.str = Str();
      return v;
    }
    if (Word("true")) return v.kind = Json::Bool, v.b = true, v;
    if (Word("false")) return v.kind = Json::Bool, v;
    if (Word("null")) return v;
    v.kind = Json::Number;
    // A number too large for a double sets ec and fails; otherwise r.ptr is where reading goes on.
    const auto r = std::from_chars(t_.data() + at_, t_.data() + t_.size(), v.num);
    if (r.ec != std::errc() || r.ptr == t_.data() + at_) Fail("not a value");
    at_ = size_t(r.ptr - t_.data());
    return v;
  }

  std::string_view t_;
  size_t at_ = 0;
};

}  // namespace tornex::testing
