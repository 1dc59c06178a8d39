#pragma once
// What the window shows of each of the four tabs: which commands and panels
// it offers and how its view is drawn. The changes themselves are the
// document's (document/document.h): each operation names the tab it acts in.

#include <QColor>
#include <QImage>
#include <QPoint>
#include <memory>

#include "document/document.h"
#include "document/tab.h"
#include "model/settings.h"
#include "model/stitching.h"
#include "tornex/plugin.h"

namespace tornex {

// Which commands and panels a tab offers; the window's actions follow it.
struct TabFeatures {
  bool twist = false;                // "TWist+/-" shown
  bool twistNeedsSelection = false;  // ... and enabled only with a selection
  bool flip = false;
  bool optimize = false;
  bool sameWidth = false;
  bool latheShapes = false;               // Bevel, Ball, Cap, Cone, Cushion
  bool symmetry = false;                  // the Symmetry submenu
  bool pointPanel = false;                // the step size, readout and nudge buttons; keys act on points
  const char* backgroundTitle = nullptr;  // the background dialog's title; none: no background
};

// What the views read besides the state: owned by the window, alive as long as it.
struct EditorContext {
  const TSPCtrlState& state;
  const Settings& settings;
  const Stitching* stitching = nullptr;  // the document's; none: a sphere
};

class TabEditor {
 public:
  explicit TabEditor(EditorContext context) : c_(context) {}
  virtual ~TabEditor() = default;

  virtual TabFeatures features() const = 0;
  // Draws the tab's view. The background is the tab's shown picture or null;
  // ground is the colour of the window's buttons (the point grid's cells).
  virtual void draw(QImage& view, const QImage* background, const QColor& ground) const = 0;

 protected:
  EditorContext c_;
  // What the view draws as joined.
  StitchType stitchType() const { return c_.stitching ? c_.stitching->Type : StitchType::Sphere; }
};

std::unique_ptr<TabEditor> MakeTabEditor(Tab tab, EditorContext context);

}  // namespace tornex
