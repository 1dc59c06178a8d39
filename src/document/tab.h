#pragma once
// The four editor tabs, in the tab bar's order. The tab bar speaks in
// indices; TabAt and TabIndex are the one place where an index and a Tab meet.

#include <optional>

namespace tornex {

enum class Tab { Lathe, Extrusion, Bitmap, Bend };

inline constexpr Tab kTabs[] = {Tab::Lathe, Tab::Extrusion, Tab::Bitmap, Tab::Bend};
inline constexpr int kTabCount = 4;

inline constexpr int TabIndex(Tab tab) {
  return static_cast<int>(tab);
}
inline constexpr std::optional<Tab> TabAt(int index) {
  if (index < 0 || index >= kTabCount) return std::nullopt;
  return kTabs[index];
}

// The tab bar's captions, also the names the tabs are known by.
inline constexpr const char* TabCaption(Tab tab) {
  constexpr const char* captions[kTabCount] = {"TORNEX", "PRESSOLIN", "Bitmap", "KURV"};
  return captions[TabIndex(tab)];
}

}  // namespace tornex
