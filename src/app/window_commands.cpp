#include "app/window_commands.h"

#include <array>

#include "app/bitmap_panel.h"
#include "app/main_window.h"
#include "app/preview_widget.h"

namespace tornex {

namespace {

bool Selected(const CommandContext& c) {
  return c.state.Count > 0;
}
bool TwistShown(const CommandContext& c) {
  return c.tab.twist;
}
bool TwistEnabled(const CommandContext& c) {
  return c.tab.twist && (Selected(c) || !c.tab.twistNeedsSelection);
}
bool SameWidthShown(const CommandContext& c) {
  return c.tab.sameWidth;
}
bool SameWidthEnabled(const CommandContext& c) {
  return c.tab.sameWidth && Selected(c);
}
bool LatheShapesShown(const CommandContext& c) {
  return c.tab.latheShapes;
}
bool BackgroundShown(const CommandContext& c) {
  return c.tab.backgroundTitle != nullptr;
}
bool PointPanelShown(const CommandContext& c) {
  return c.tab.pointPanel;
}

bool AspectRatioIs(const CommandContext& c, int ar) {
  return c.state.AR == ar;
}
bool ZoomIs(const CommandContext& c, int zoom) {
  return c.settings.Zoom == zoom;
}
bool GridIs(const CommandContext& c, int grid) {
  return c.settings.Grid == grid;
}
bool LodStepIs(const CommandContext& c, int step) {
  return c.settings.LodStep == step;
}
bool SymmetryIs(const CommandContext& c, int mode) {
  return c.symmetry == mode;
}
bool StitchTypeIs(const CommandContext& c, int type) {
  return c.stitching.Type == StitchType(type);
}

}  // namespace

// The lambdas reach the window's private commands: WindowCommands is its friend.
std::span<const WindowCommand> WindowCommands() {
  using W = MainWindow;
  using C = const CommandContext&;
  // The handlers shared by a family of rows, told apart by the row's arg.
  constexpr auto newSculpt = [](W& w, int ar, bool) { w.newFromAction(ar); };
  constexpr auto rotate = [](W& w, int sign, bool) {
    w.run(ops::Rotate{w.tab_, sign * w.settings_.RotateDegree});
  };
  constexpr auto twist = [](W& w, int sign, bool) {
    w.run(ops::Twist{w.tab_, double(sign * w.settings_.TwistDegree)});
  };
  constexpr auto align = [](W& w, int vertical, bool) { w.run(ops::Align{w.tab_, vertical != 0}); };
  constexpr auto polygon = [](W& w, int corners, bool) {
    w.run(ops::Polygon{w.tab_, corners, w.polygonsFromVertex_});
  };
  constexpr auto ball = [](W& w, int kind, bool) { w.run(ops::Ball{kind}); };
  constexpr auto stitchType = [](W& w, int type, bool) {
    Stitching st = w.stitching();
    st.Type = StitchType(type);
    w.chooseStitching(st);
  };
  constexpr auto zoom = [](W& w, int z, bool) { w.setZoom(z); };
  constexpr auto grid = [](W& w, int g, bool) { w.setGrid(g); };
  constexpr auto symmetry = [](W& w, int mode, bool) { w.symmetryMode_ = ExtrusionSymmetry(mode); };
  constexpr auto lodStep = [](W& w, int step, bool) { w.setLodStep(step); };
  static const WindowCommand kCommands[] = {
      // Texture (the left half's menu bar)
      {.menu = MenuId::LeftBar, .name = "MenuTexture", .caption = "Texture(&T)", .opens = MenuId::Texture},
      {.menu = MenuId::Texture,
       .name = "FileTxInit",
       .caption = "Reset(&R)",
       .run = [](W& w, int, bool) { w.ResetTexture(); }},
      {.menu = MenuId::Texture,
       .name = "FileTxLoad",
       .caption = "Load(&L)...",
       .run = [](W& w, int, bool) { w.openTexture(); }},

      // File
      {.menu = MenuId::RightBar, .name = "MenuFile", .caption = "File(&F)", .opens = MenuId::File},
      {.menu = MenuId::File, .name = "FileSTInit", .caption = "New(&R)", .opens = MenuId::New},
      {.menu = MenuId::New,
       .name = "FileNewSame",
       .caption = "Same Aspect Ratio(&N)",
       .shortcut = QKeySequence::New,
       .run = [](W& w, int, bool) { w.newFromAction(w.state().AR); }},
      {.menu = MenuId::New,
       .name = "FileNew0",
       .caption = "32x32(&0)",
       .arg = 0,
       .run = newSculpt,
       .checked = AspectRatioIs,
       .separatorBefore = true},
      {.menu = MenuId::New,
       .name = "FileNew1",
       .caption = "64x16(&1)",
       .arg = 1,
       .run = newSculpt,
       .checked = AspectRatioIs},
      {.menu = MenuId::New,
       .name = "FileNew2",
       .caption = "128x8(&2)",
       .arg = 2,
       .run = newSculpt,
       .checked = AspectRatioIs},
      {.menu = MenuId::New,
       .name = "FileNew3",
       .caption = "256x4(&3)",
       .arg = 3,
       .run = newSculpt,
       .checked = AspectRatioIs},
      {.menu = MenuId::New,
       .name = "FileNew4",
       .caption = "16x64(&4)",
       .arg = 4,
       .run = newSculpt,
       .checked = AspectRatioIs},
      {.menu = MenuId::New,
       .name = "FileNew5",
       .caption = "8x128(&5)",
       .arg = 5,
       .run = newSculpt,
       .checked = AspectRatioIs},
      {.menu = MenuId::New,
       .name = "FileNew6",
       .caption = "4x256(&6)",
       .arg = 6,
       .run = newSculpt,
       .checked = AspectRatioIs},
      {.menu = MenuId::File,
       .name = "FileSTLoad",
       .caption = "Load(&L)...",
       .shortcut = QKeySequence::Open,
       .run = [](W& w, int, bool) { w.openSculpt(); }},
      {.menu = MenuId::File, .name = "FileRecent", .caption = "Open Recent", .opens = MenuId::Recent},
      {.menu = MenuId::File,
       .name = "FileSave",
       .caption = "Save(&S)",
       .shortcut = QKeySequence::Save,
       .run = [](W& w, int, bool) { w.saveCurrent(); }},
      {.menu = MenuId::File,
       .name = "FileSTSave",
       .caption = "Save As(&A)...",
       .shortcut = QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S),
       .run = [](W& w, int, bool) { w.saveSculptAs(); }},
      {.menu = MenuId::File,
       .name = "FileSetup",
       .caption = "Setup(&E)...",
       .run = [](W& w, int, bool) { w.runSetup(); }},
      {.menu = MenuId::File,
       .name = "FileExit",
       .caption = "Exit (&X)",
       .run = [](W& w, int, bool) { w.close(); },
       .separatorBefore = true},

      // Edit
      {.menu = MenuId::RightBar, .name = "MenuEdit", .caption = "Edit(&E)", .opens = MenuId::Edit},
      {.menu = MenuId::Edit,
       .name = "EditUndo",
       .caption = "Undo(&U)",
       .shortcut = QKeySequence(Qt::CTRL | Qt::Key_Z),
       .tip = "Take back the last change",
       .run = [](W& w, int, bool) { w.undo(); },
       .enabled = [](C c) { return c.canUndo; }},
      {.menu = MenuId::Edit,
       .name = "EditRedo",
       .caption = "Redo(&R)",
       .shortcut = QKeySequence(Qt::CTRL | Qt::Key_Y),
       .tip = "Do again the change last taken back",
       .run = [](W& w, int, bool) { w.redo(); },
       .enabled = [](C c) { return c.canRedo; }},
      {.menu = MenuId::Edit,
       .name = "EditCopy",
       .caption = "Copy",
       .shortcut = QKeySequence(Qt::CTRL | Qt::Key_C),
       .tip = "Keep the selected point's levels (Bitmap tab)",
       .run = [](W& w, int, bool) { w.bitmapPanel_->copyLevels(); },
       .enabled = PointPanelShown,
       .separatorBefore = true},
      {.menu = MenuId::Edit,
       .name = "EditPaste",
       .caption = "Paste",
       .shortcut = QKeySequence(Qt::CTRL | Qt::Key_V),
       .tip = "Give the kept levels to the selected points (Bitmap tab)",
       .run = [](W& w, int, bool) { w.bitmapPanel_->pasteLevels(); },
       .enabled = PointPanelShown},
      {.menu = MenuId::Edit,
       .name = "EditSelectAll",
       .caption = "Select All(&A)",
       .shortcut = QKeySequence(Qt::CTRL | Qt::Key_A),
       .tip = "Select every point of the tab",
       .run = [](W& w, int, bool) { w.run(ops::SelectAll{w.view()}); },
       .separatorBefore = true},
      {.menu = MenuId::Edit,
       .name = "EditRotate0",
       .caption = "R&otate+",
       .shortcut = QKeySequence(Qt::CTRL | Qt::Key_R),
       .tip = "Turn the selected points by the rotation step",
       .arg = 1,
       .run = rotate,
       .enabled = Selected,
       .inPopup = true},
      {.menu = MenuId::Edit,
       .name = "EditRotate1",
       .caption = "Ro&tate-",
       .shortcut = QKeySequence(Qt::CTRL | Qt::Key_T),
       .tip = "Turn the selected points back by the rotation step",
       .arg = -1,
       .run = rotate,
       .enabled = Selected,
       .inPopup = true},
      {.menu = MenuId::Edit,
       .name = "EditHorizontal",
       .caption = "&Horizontal Align",
       .shortcut = QKeySequence(Qt::CTRL | Qt::Key_W),
       .tip = "Put the selected points on one horizontal line",
       .arg = 0,
       .run = align,
       .enabled = Selected,
       .inPopup = true},
      {.menu = MenuId::Edit,
       .name = "EditVertical",
       .caption = "&Vertical Align",
       .shortcut = QKeySequence(Qt::CTRL | Qt::Key_E),
       .tip = "Put the selected points on one vertical line",
       .arg = 1,
       .run = align,
       .enabled = Selected,
       .inPopup = true},
      {.menu = MenuId::Edit,
       .name = "EditEqual",
       .caption = "&Equal Intervals",
       .shortcut = QKeySequence(Qt::CTRL | Qt::Key_D),
       .tip = "Space the selected points evenly",
       .run = [](W& w, int, bool) { w.run(ops::EqualIntervals{w.tab_}); },
       .enabled = Selected,
       .inPopup = true},
      {.menu = MenuId::Edit,
       .name = "EditTWist0",
       .caption = "T&Wist+",
       .tip = "Twist the shape by the twist step",
       .arg = 1,
       .run = twist,
       .visible = TwistShown,
       .enabled = TwistEnabled,
       .inPopup = true},
      {.menu = MenuId::Edit,
       .name = "EditTwist1",
       .caption = "TW&ist-",
       .tip = "Twist the shape back by the twist step",
       .arg = -1,
       .run = twist,
       .visible = TwistShown,
       .enabled = TwistEnabled,
       .inPopup = true},
      {.menu = MenuId::Edit,
       .name = "EditSameWidth",
       .caption = "Same Width(&S)",
       .tip = "Give the selected points the same width",
       .run = [](W& w, int, bool) { w.run(ops::SameWidth{w.tab_}); },
       .visible = SameWidthShown,
       .enabled = SameWidthEnabled,
       .inPopup = true},
      {.menu = MenuId::Edit,
       .name = "EditOptimize",
       .caption = "Optimize(&P)",
       .tip = "Spread the points evenly along the outline",
       .run = [](W& w, int, bool) { w.run(ops::Optimize{w.tab_}); },
       .visible = [](C c) { return c.tab.optimize; }},
      {.menu = MenuId::Edit,
       .name = "EditFlip",
       .caption = "Flip(&F)",
       .tip = "Mirror the outline",
       .run = [](W& w, int, bool) { w.run(ops::Flip{w.tab_}); },
       .visible = [](C c) { return c.tab.flip; }},

      // Shape
      {.menu = MenuId::RightBar, .name = "MenuShape", .caption = "Shape(&S)", .opens = MenuId::Shape},
      {.menu = MenuId::Shape, .name = "ShapePrism", .caption = "&Prism", .arg = 3, .run = polygon},
      {.menu = MenuId::Shape, .name = "ShapePillar", .caption = "P&illar", .arg = 4, .run = polygon},
      {.menu = MenuId::Shape, .name = "ShapePentagon", .caption = "Pe&ntagon", .arg = 5, .run = polygon},
      {.menu = MenuId::Shape, .name = "ShapeHexagon", .caption = "H&exagon", .arg = 6, .run = polygon},
      {.menu = MenuId::Shape, .name = "ShapeHeptagon", .caption = "&Heptagon", .arg = 7, .run = polygon},
      {.menu = MenuId::Shape, .name = "ShapeOctagon", .caption = "&Octagon", .arg = 8, .run = polygon},
      {.menu = MenuId::Shape,
       .name = "ShapeVertex",
       .caption = "&Start from Vertex",
       .tip = "Polygons start from a corner instead of an edge",
       .run = [](W& w, int, bool on) { w.polygonsFromVertex_ = on; },
       .checked = [](C c, int) { return c.polygonsFromVertex; }},
      {.menu = MenuId::Shape,
       .name = "ShapeBevel",
       .caption = "Be&vel",
       .tip = "Round the lathe outline's corners",
       .run = [](W& w, int, bool) { w.run(ops::Bevel{}); },
       .visible = LatheShapesShown,
       .separatorBefore = true},
      {.menu = MenuId::Shape,
       .name = "ShapeBall",
       .caption = "&Ball",
       .tip = "A ball",
       .arg = 0,
       .run = ball,
       .visible = LatheShapesShown},
      {.menu = MenuId::Shape,
       .name = "ShapeCap",
       .caption = "&Cap",
       .tip = "A half ball",
       .arg = 1,
       .run = ball,
       .visible = LatheShapesShown},
      {.menu = MenuId::Shape,
       .name = "ShapeCone",
       .caption = "Cone",
       .tip = "A cone",
       .arg = 2,
       .run = ball,
       .visible = LatheShapesShown},
      {.menu = MenuId::Shape,
       .name = "ShapeCushion",
       .caption = "C&ushion",
       .tip = "A cushion",
       .run = [](W& w, int, bool) { w.run(ops::Cushion{}); },
       .visible = LatheShapesShown,
       .enabled = [](C c) { return c.state.AR == 0; }},
      {.menu = MenuId::Shape,
       .name = "MenuStitching",
       .caption = "Stitching(&T)",
       .separatorBefore = true,
       .opens = MenuId::Stitching},
      {.menu = MenuId::Stitching,
       .name = "StitchSphere",
       .caption = "Sphere(&S)",
       .arg = int(StitchType::Sphere),
       .run = stitchType,
       .checked = StitchTypeIs},
      {.menu = MenuId::Stitching,
       .name = "StitchTorus",
       .caption = "Torus(&T)",
       .arg = int(StitchType::Torus),
       .run = stitchType,
       .checked = StitchTypeIs},
      {.menu = MenuId::Stitching,
       .name = "StitchPlane",
       .caption = "Plane(&P)",
       .arg = int(StitchType::Plane),
       .run = stitchType,
       .checked = StitchTypeIs},
      {.menu = MenuId::Stitching,
       .name = "StitchCylinder",
       .caption = "Cylinder(&C)",
       .arg = int(StitchType::Cylinder),
       .run = stitchType,
       .checked = StitchTypeIs},
      {.menu = MenuId::Stitching,
       .name = "StitchMirror",
       .caption = "Mirror(&M)",
       .run =
           [](W& w, int, bool on) {
             Stitching st = w.stitching();
             st.Mirror = on;
             w.chooseStitching(st);
           },
       .checked = [](C c, int) { return c.stitching.Mirror; },
       .separatorBefore = true},
      {.menu = MenuId::Stitching,
       .name = "StitchInvert",
       .caption = "Invert(&I)",
       .run =
           [](W& w, int, bool on) {
             Stitching st = w.stitching();
             st.Invert = on;
             w.chooseStitching(st);
           },
       .checked = [](C c, int) { return c.stitching.Invert; }},

      // View
      {.menu = MenuId::RightBar, .name = "MenuView", .caption = "View(&V)", .opens = MenuId::View},
      {.menu = MenuId::View, .name = "ViewZoom", .caption = "Zoom(&Z)", .opens = MenuId::Zoom},
      {.menu = MenuId::Zoom, .name = "Zoom02", .caption = "x2(&2)", .arg = 2, .run = zoom, .checked = ZoomIs},
      {.menu = MenuId::Zoom, .name = "Zoom03", .caption = "x3(&3)", .arg = 3, .run = zoom, .checked = ZoomIs},
      {.menu = MenuId::Zoom, .name = "Zoom04", .caption = "x4(&4)", .arg = 4, .run = zoom, .checked = ZoomIs},
      {.menu = MenuId::Zoom, .name = "Zoom05", .caption = "x5(&5)", .arg = 5, .run = zoom, .checked = ZoomIs},
      {.menu = MenuId::Zoom, .name = "Zoom06", .caption = "x6(&6)", .arg = 6, .run = zoom, .checked = ZoomIs},
      {.menu = MenuId::Zoom, .name = "Zoom07", .caption = "x7(&7)", .arg = 7, .run = zoom, .checked = ZoomIs},
      {.menu = MenuId::Zoom, .name = "Zoom08", .caption = "x8(&8)", .arg = 8, .run = zoom, .checked = ZoomIs},
      {.menu = MenuId::Zoom,
       .name = "ZoomFit",
       .caption = "&Fit",
       .tip = "The largest zoom that shows the whole editing area",
       .run = [](W& w, int, bool) { w.zoomToFit(); },
       .separatorBefore = true},
      {.menu = MenuId::View, .name = "ViewGrid", .caption = "Grid(&G)", .opens = MenuId::Grid},
      {.menu = MenuId::Grid,
       .name = "Grid00",
       .caption = "None(&0)",
       .arg = 0,
       .run = grid,
       .checked = GridIs},
      {.menu = MenuId::Grid, .name = "Grid01", .caption = "1(&1)", .arg = 1, .run = grid, .checked = GridIs},
      {.menu = MenuId::Grid, .name = "Grid04", .caption = "4(&4)", .arg = 4, .run = grid, .checked = GridIs},
      {.menu = MenuId::Grid, .name = "Grid08", .caption = "8(&8)", .arg = 8, .run = grid, .checked = GridIs},
      {.menu = MenuId::View,
       .name = "ViewSymmetry",
       .caption = "Symmetry(&S)",
       .visible = [](C c) { return c.tab.symmetry; },
       .opens = MenuId::Symmetry},
      {.menu = MenuId::Symmetry,
       .name = "ViewSymmetryNone",
       .caption = "None(&N)",
       .arg = kSymmetryNone,
       .run = symmetry,
       .checked = SymmetryIs},
      {.menu = MenuId::Symmetry,
       .name = "ViewSymmetryMirror",
       .caption = "Mirror Image(&M)",
       .arg = kSymmetryMirror,
       .run = symmetry,
       .checked = SymmetryIs},
      {.menu = MenuId::Symmetry,
       .name = "ViewSymmetryRotation",
       .caption = "Rotation(&R)",
       .arg = kSymmetryRotation,
       .run = symmetry,
       .checked = SymmetryIs},
      {.menu = MenuId::Symmetry,
       .name = "ViewSymmetry4Rotation",
       .caption = "4 Rotation(&4)",
       .arg = kSymmetryFour,
       .run = symmetry,
       .checked = SymmetryIs},
      {.menu = MenuId::View, .name = "ViewLevel", .caption = "Level of Detail(&D)", .opens = MenuId::Level},
      {.menu = MenuId::Level,
       .name = "ViewLevel01",
       .caption = "Near(&1)",
       .arg = 1,
       .run = lodStep,
       .checked = LodStepIs},
      {.menu = MenuId::Level,
       .name = "ViewLevel02",
       .caption = "Middle(&2)",
       .arg = 2,
       .run = lodStep,
       .checked = LodStepIs},
      {.menu = MenuId::Level,
       .name = "ViewLevel04",
       .caption = "Far(&3)",
       .arg = 4,
       .run = lodStep,
       .checked = LodStepIs},
      {.menu = MenuId::View,
       .name = "ViewDispBkground",
       .caption = "D&isp Background",
       .tip = "Show or hide the background picture",
       .run = [](W& w, int, bool) { w.toggleBackground(); },
       .visible = BackgroundShown,
       .checked = [](C c, int) { return c.backgroundDisplayed; },
       .separatorBefore = true},
      {.menu = MenuId::View,
       .name = "ViewLoadBkground",
       .caption = "Load Background(&L)...",
       .tip = "Load a picture to draw over",
       .run = [](W& w, int, bool) { w.openBackground(); },
       .visible = BackgroundShown},
      {.menu = MenuId::View,
       .name = "ViewResetView",
       .caption = "&Reset View",
       .shortcut = QKeySequence(Qt::Key_Home),
       .tip = "The preview's start camera (Home)",
       .run = [](W& w, int, bool) { w.preview()->resetView(); },
       .separatorBefore = true},
      {.menu = MenuId::View,
       .name = "ViewFrameSculpt",
       .caption = "&Frame Sculpt",
       .shortcut = QKeySequence(Qt::Key_F),
       .tip = "Move the preview's camera so the whole sculpt shows (F)",
       .run = [](W& w, int, bool) { w.preview()->frameMesh(); }},
      {.menu = MenuId::View,
       .name = "ViewShadedPreview",
       .caption = "S&haded Preview",
       .tip = "Light the preview from the camera so the shape can be judged",
       .run =
           [](W& w, int, bool on) {
             w.settings_.ShadedPreview = on;
             w.preview_->setShaded(on);
           },
       .checked = [](C c, int) { return c.settings.ShadedPreview; }},

      // Tools, shown once a plug-in adds a command; Alt+T opens Texture
      {.menu = MenuId::RightBar,
       .name = "MenuTools",
       .caption = "Tools(&O)",
       .visible = [](C c) { return c.pluginCount > 0; },
       .opens = MenuId::Tools},

      // Help
      {.menu = MenuId::RightBar, .name = "MenuHelp", .caption = "Help(&H)", .opens = MenuId::Help},
      {.menu = MenuId::Help,
       .name = "HelpAbout",
       .caption = "About(&A)...",
       .run = [](W& w, int, bool) { w.showAbout(); }},
  };
  return kCommands;
}

}  // namespace tornex
