#include "app/tab_editor.h"

#include "editors/bend.h"
#include "render/bend_view.h"
#include "render/extrusion_view.h"
#include "render/lathe_view.h"
#include "render/point_grid_view.h"

namespace tornex {

namespace {

class LatheEditor : public TabEditor {
 public:
  using TabEditor::TabEditor;
  TabFeatures features() const override {
    TabFeatures f;
    f.twist = f.twistNeedsSelection = f.flip = f.latheShapes = true;
    f.backgroundTitle = "Load TORNEX Background Picture";
    return f;
  }
  void draw(QImage& view, const QImage* background, const QColor&) const override {
    DrawLatheView(view, c_.state, c_.settings, background);
  }
};

class ExtrusionEditor : public TabEditor {
 public:
  using TabEditor::TabEditor;
  TabFeatures features() const override {
    TabFeatures f;
    f.twist = f.optimize = f.latheShapes = f.symmetry = true;
    f.backgroundTitle = "Load PRESSOLIN Background Picture";
    return f;
  }
  void draw(QImage& view, const QImage* background, const QColor&) const override {
    DrawExtrusionView(view, c_.state, c_.settings, background);
  }
};

class BendEditor : public TabEditor {
 public:
  using TabEditor::TabEditor;
  TabFeatures features() const override {
    TabFeatures f;
    f.sameWidth = true;
    f.backgroundTitle = "Load KURV Background Picture";
    return f;
  }
  void draw(QImage& view, const QImage* background, const QColor&) const override {
    // The bend curves are always columns 0 and HalfW of the current grid.
    DrawBendView(view, c_.state, c_.settings, background, ResetBendColumns(GridOf(c_.state)));
  }
};

// The Bitmap tab: the whole grid cell by cell, no background.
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
