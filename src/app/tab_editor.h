#pragma once
// One interface for the four editors behind the tabs, so the window hands a
// gesture or an Edit command to the current tab's editor without asking which
// tab it is. Each adapter maps the calls onto its editor's operations (lathe,
// extrusion, bend from editors/, the point grid from model/); what an editor
// lacks is a no-op, as on the original tabs.

#include <QColor>
#include <QImage>
#include <QPoint>
#include <memory>

#include "document/document.h"
#include "document/tab.h"
#include "editors/extrusion.h"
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

// What the editors read besides the state: owned by the window, alive as long as it.
struct EditorContext {
  TSPCtrlState& state;
  const Settings& settings;
  const ExtrusionSymmetry& symmetryMode;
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

  // A button pressed at a view pixel: which gesture starts.
  virtual Gesture press(Qt::MouseButton button, QPoint at, bool shift) = 0;
  // Moves the picked points by whole levels, dy counting upwards.
  virtual void drag(int dx, int dy) = 0;
  virtual void rangeSelect(QPoint from, QPoint to, bool shift) = 0;
  virtual void clickSelect(QPoint, bool) {}
  virtual void selectAll() = 0;

  virtual void rotate(int) {}
  virtual void align(bool) {}
  virtual void equalIntervals() {}
  virtual void twist(double) {}
  virtual void flip() {}
  virtual void optimize() {}
  // Runs the tab's Same Width; false where there is none (nothing changed).
  virtual bool sameWidth() { return false; }
  // The polygon presets shape the extrusion section everywhere but on the bend tab.
  virtual void polygon(int corners, bool fromVertex);
  // The lathe's Bevel and its Ball, Cap and Cone (kind 0..2) and the
  // extrusion's Cushion reshape the whole sculpt whichever tab offers them.
  void bevel();
  void ball(int kind);
  void cushion();

 protected:
  EditorContext c_;
  // What the selection and shape commands restore after a change.
  StitchType stitchType() const { return c_.stitching ? c_.stitching->Type : StitchType::Sphere; }
};

std::unique_ptr<TabEditor> MakeTabEditor(Tab tab, EditorContext context);

}  // namespace tornex
