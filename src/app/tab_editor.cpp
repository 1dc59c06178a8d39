#include "app/tab_editor.h"

#include "editors/bend.h"
#include "editors/extrusion.h"
#include "editors/extrusion_shapes.h"
#include "editors/lathe.h"
#include "model/point_grid.h"
#include "model/sculpt.h"
#include "render/bend_view.h"
#include "render/extrusion_view.h"
#include "render/lathe_view.h"
#include "render/point_grid_view.h"

namespace tornex {

void TabEditor::polygon(int corners, bool fromVertex) {
  ExtrusionPolygon(c_.state, corners, fromVertex, stitchType());
}

void TabEditor::bevel() {
  LatheBevel(c_.state, stitchType());
}

void TabEditor::ball(int kind) {
  LatheBallShape(c_.state, kind, stitchType());
}

void TabEditor::cushion() {
  ExtrusionCushion(c_.state, stitchType());
}

namespace {

// The profile tabs share the press: the left button picks a point (then it
// moves) or starts a rubber band; any other button asks for the pop-up menu.
class ProfileEditor : public TabEditor {
 public:
  using TabEditor::TabEditor;
  Gesture press(Qt::MouseButton button, QPoint at, bool shift) override {
    if (button != Qt::LeftButton) return Gesture::ContextMenu;
    return pick(at, shift) ? Gesture::MovePoints : Gesture::RangeSelect;
  }

 protected:
  // Whether a point lies under the pointer; the editor updates the selection and copies CP to DP.
  virtual bool pick(QPoint at, bool shift) = 0;
  const Settings& settings() const { return c_.settings; }
};

class LatheEditor : public ProfileEditor {
 public:
  using ProfileEditor::ProfileEditor;
  TabFeatures features() const override {
    TabFeatures f;
    f.twist = f.twistNeedsSelection = f.flip = f.latheShapes = true;
    f.backgroundTitle = "Load TORNEX Background Picture";
    return f;
  }
  void draw(QImage& view, const QImage* background, const QColor&) const override {
    DrawLatheView(view, c_.state, settings(), background);
  }
  bool pick(QPoint at, bool shift) override {
    return LathePick(c_.state, at.x(), at.y(), shift, settings().Zoom, settings().PointerSize,
                     settings().LodStep, stitchType());
  }
  void drag(int dx, int dy) override {
    LatheDrag(c_.state, dx, dy, settings().Grid, settings().LodStep, stitchType());
  }
  void rangeSelect(QPoint from, QPoint to, bool shift) override {
    LatheRangeSelect(c_.state, from.x(), from.y(), to.x(), to.y(), shift, settings().Zoom, settings().LodStep,
                     stitchType());
  }
  void selectAll() override { LatheSelectAll(c_.state, settings().LodStep, stitchType()); }
  void rotate(int degrees) override { LatheRotate(c_.state, degrees, stitchType()); }
  void align(bool vertical) override { LatheAlign(c_.state, vertical, stitchType()); }
  void equalIntervals() override { LatheEqualIntervals(c_.state, stitchType()); }
  // Twists the rows between the first and the last selected profile point.
  void twist(double degrees) override {
    const SelectedRows rows = SelectedProfileRows(c_.state, 0);
    if (rows.Count > 1) TwistRows(c_.state, rows.First, rows.Last, degrees, stitchType());
  }
  void flip() override { LatheFlip(c_.state, stitchType()); }
};

class ExtrusionEditor : public ProfileEditor {
 public:
  using ProfileEditor::ProfileEditor;
  TabFeatures features() const override {
    TabFeatures f;
    f.twist = f.optimize = f.latheShapes = f.symmetry = true;
    f.backgroundTitle = "Load PRESSOLIN Background Picture";
    return f;
  }
  void draw(QImage& view, const QImage* background, const QColor&) const override {
    DrawExtrusionView(view, c_.state, settings(), background);
  }
  bool pick(QPoint at, bool shift) override {
    return ExtrusionPick(c_.state, at.x(), at.y(), shift, settings().Zoom, settings().PointerSize,
                         settings().LodStep, stitchType());
  }
  void drag(int dx, int dy) override {
    ExtrusionDrag(c_.state, dx, dy, settings().Grid, c_.symmetryMode, stitchType());
  }
  void rangeSelect(QPoint from, QPoint to, bool shift) override {
    ExtrusionRangeSelect(c_.state, from.x(), from.y(), to.x(), to.y(), shift, settings().Zoom,
                         settings().LodStep, stitchType());
  }
  void selectAll() override { ExtrusionSelectAll(c_.state, settings().LodStep, stitchType()); }
  void rotate(int degrees) override { ExtrusionRotate(c_.state, degrees, stitchType()); }
  void align(bool vertical) override { ExtrusionAlign(c_.state, vertical, stitchType()); }
  void equalIntervals() override { ExtrusionEqualIntervals(c_.state, stitchType()); }
  // Twists the whole wall, the caps excluded.
  void twist(double degrees) override {
    const GridSize g = GridOf(c_.state);
    TwistRows(c_.state, g.CapRows, g.GridH - g.CapRows - 1, degrees, stitchType());
  }
  void optimize() override { ExtrusionOptimize(c_.state, stitchType()); }
};

class BendEditor : public ProfileEditor {
 public:
  using ProfileEditor::ProfileEditor;
  TabFeatures features() const override {
    TabFeatures f;
    f.sameWidth = true;
    f.backgroundTitle = "Load KURV Background Picture";
    return f;
  }
  void draw(QImage& view, const QImage* background, const QColor&) const override {
    DrawBendView(view, c_.state, settings(), background, curves());
  }
  bool pick(QPoint at, bool shift) override {
    return BendPick(c_.state, curves(), at.x(), at.y(), shift, settings().Zoom, settings().PointerSize,
                    settings().LodStep, stitchType());
  }
  void drag(int dx, int dy) override {
    BendDrag(c_.state, curves(), dx, dy, settings().Grid, settings().LodStep, stitchType());
  }
  void rangeSelect(QPoint from, QPoint to, bool shift) override {
    BendRangeSelect(c_.state, curves(), from.x(), from.y(), to.x(), to.y(), shift, settings().Zoom,
                    settings().LodStep, stitchType());
  }
  void selectAll() override { BendSelectAll(c_.state, curves(), settings().LodStep, stitchType()); }
  void rotate(int degrees) override { BendRotate(c_.state, curves(), degrees, stitchType()); }
  void align(bool vertical) override { BendAlign(c_.state, curves(), vertical, stitchType()); }
  void equalIntervals() override { BendEqualIntervals(c_.state, curves(), stitchType()); }
  bool sameWidth() override {
    BendSameWidth(c_.state, curves(), stitchType());
    return true;
  }
  void polygon(int corners, bool fromVertex) override {
    BendPolygon(c_.state, curves(), corners, fromVertex, stitchType());
  }

 private:
  // The bend curves are always columns 0 and HalfW of the current grid.
  BendColumns curves() const { return ResetBendColumns(GridOf(c_.state)); }
};

// The Bitmap tab: the whole grid cell by cell. A click selects on release, the
// right button draws a rubber band; nothing is dragged, rotated or aligned.
class PointGridEditor : public TabEditor {
 public:
  using TabEditor::TabEditor;
  TabFeatures features() const override {
    TabFeatures f;
    f.latheShapes = f.pointPanel = true;
    return f;
  }
  void draw(QImage& view, const QImage*, const QColor& ground) const override {
    DrawPointGrid(view, c_.state, ground, stitchType());
  }
  Gesture press(Qt::MouseButton button, QPoint, bool) override {
    return button == Qt::RightButton ? Gesture::RangeSelect : Gesture::ClickSelect;
  }
  void drag(int, int) override {}
  void rangeSelect(QPoint from, QPoint to, bool shift) override {
    RangeSelect(c_.state, from.x(), from.y(), to.x(), to.y(), shift, stitchType());
  }
  void clickSelect(QPoint at, bool shift) override {
    ClickSelect(c_.state, at.x(), at.y(), shift, stitchType());
  }
  void selectAll() override { SelectAllPoints(c_.state, stitchType()); }
};

}  // namespace

std::unique_ptr<TabEditor> MakeTabEditor(Tab tab, EditorContext context) {
  switch (tab) {
    case Tab::Lathe:
      return std::make_unique<LatheEditor>(context);
    case Tab::Extrusion:
      return std::make_unique<ExtrusionEditor>(context);
    case Tab::Bitmap:
      return std::make_unique<PointGridEditor>(context);
    case Tab::Bend:
      return std::make_unique<BendEditor>(context);
  }
  return nullptr;
}

}  // namespace tornex
