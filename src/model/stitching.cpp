#include "model/stitching.h"

namespace tornex {
namespace {

constexpr const char* kNames[kStitchTypeCount] = {"sphere", "torus", "plane", "cylinder"};

}  // namespace

const char* StitchTypeName(StitchType t) {
  const int k = static_cast<int>(t);
  return k >= 0 && k < kStitchTypeCount ? kNames[k] : kNames[0];
}

std::optional<StitchType> ParseStitchType(std::string_view name) {
  for (int k = 0; k < kStitchTypeCount; ++k)
    if (name == kNames[k]) return static_cast<StitchType>(k);
  return std::nullopt;
}

std::string StitchingText(const Stitching& st) {
  std::string text = StitchTypeName(st.Type);
  if (st.Mirror) text += " mirror";
  if (st.Invert) text += " invert";
  return text;
}

std::optional<Stitching> ParseStitchingText(std::string_view text) {
  const size_t space = text.find(' ');
  const std::optional<StitchType> type = ParseStitchType(text.substr(0, space));
  if (!type) return std::nullopt;
  Stitching st{*type};
  std::string_view rest = space == std::string_view::npos ? std::string_view() : text.substr(space);
  if (rest.starts_with(" mirror")) {
    st.Mirror = true;
    rest.remove_prefix(7);
  }
  if (rest.starts_with(" invert")) {
    st.Invert = true;
    rest.remove_prefix(7);
  }
  if (!rest.empty()) return std::nullopt;
  return st;
}

}  // namespace tornex
