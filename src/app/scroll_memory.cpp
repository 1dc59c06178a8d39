#include "app/scroll_memory.h"

#include <QScrollArea>
#include <QScrollBar>
#include <cmath>

namespace tornex {

namespace {
int ValueAt(const QScrollBar* bar, double fraction) {
  return bar->maximum() > 0 ? int(std::nearbyint(bar->maximum() * fraction)) : 0;
}
double FractionOf(const QScrollBar* bar) {
  return bar->maximum() > 0 ? double(bar->value()) / bar->maximum() : 0.0;
}
}  // namespace

ScrollMemory::ScrollMemory(QScrollArea* area, const Tab& current)
    : QObject(area), area_(area), tab_(current) {
  memory_[TabIndex(Tab::Bitmap)] = {0, 0};
  connect(area->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { remember(); });
  connect(area->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { remember(); });
  keepOnNewRange(area->horizontalScrollBar(), false);
  keepOnNewRange(area->verticalScrollBar(), true);
}

void ScrollMemory::remember() {
  if (holding_) return;
  current() = {FractionOf(area_->verticalScrollBar()), FractionOf(area_->horizontalScrollBar())};
}

void ScrollMemory::keepOnNewRange(QScrollBar* bar, bool vertical) {
  connect(bar, &QScrollBar::rangeChanged, this, [this, bar, vertical](int, int) {
    if (holding_) return;
    holding_ = true;
    bar->setValue(ValueAt(bar, vertical ? current().vertical : current().horizontal));
    holding_ = false;
  });
}

void ScrollMemory::restore() {
  holding_ = true;  // the horizontal bar's move must not overwrite the vertical fraction
  const Fractions f = current();
  area_->horizontalScrollBar()->setValue(ValueAt(area_->horizontalScrollBar(), f.horizontal));
  area_->verticalScrollBar()->setValue(ValueAt(area_->verticalScrollBar(), f.vertical));
  holding_ = false;
}

}  // namespace tornex
