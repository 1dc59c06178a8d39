#pragma once
// Per tab, where the 2-D view is scrolled to, as fractions of the scroll bars'
// ranges: a tab shows the same place again after another tab, and a zoom or
// a resize (a new range) keeps the place instead of the clamped pixel value.

#include <QObject>
#include <array>

#include "document/tab.h"

class QScrollArea;
class QScrollBar;

namespace tornex {

// A child of the scroll area, so it lives as long as the bars it follows.
class ScrollMemory : public QObject {
 public:
  // Follows the area's scroll bars for the tab `current` names (the window's own).
  ScrollMemory(QScrollArea* area, const Tab& current);

  // While held, the bars move without that counting as the user scrolling
  // (the view being redrawn and resized for a newly shown tab).
  void hold() { holding_ = true; }
  // Puts the current tab's bars back at its remembered place and ends the hold.
  void restore();

 private:
  void remember();
  void keepOnNewRange(QScrollBar* bar, bool vertical);

  // The profile tabs open at the middle of their picture, where the sculpt's
  // axis is; the Bitmap tab's table at its first cell.
  struct Fractions {
    double vertical = 0.5;
    double horizontal = 0.5;
  };
  Fractions& current() { return memory_[TabIndex(tab_)]; }

  QScrollArea* area_;
  const Tab& tab_;
  std::array<Fractions, kTabCount> memory_;
  bool holding_ = false;
};

}  // namespace tornex
