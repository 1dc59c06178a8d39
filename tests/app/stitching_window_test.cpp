// Shape > Stitching: the type and flags as one undoable step, shown in the
// status bar and followed by the preview.

#include <QMatrix4x4>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QVector4D>

#include "files/file_io.h"
#include "files/sculpt_files.h"
#include "imaging/bitmap.h"
#include "model/point_grid.h"
#include "window_fixture.h"

namespace tornex {
namespace {

class StitchingWindowTest : public WindowTest {};

// Whether the two copies of the seam share their normals all the way down.
bool SeamNormalsShared(const PreviewMesh& m, int nu) {
  const int nv = m.VertexCount() / nu;
  for (int v = 0; v < nv; ++v)
    for (int c = 0; c < 3; ++c)
      if (m.Normals[size_t(3 * v * nu + c)] != m.Normals[size_t(3 * (v * nu + nu - 1) + c)]) return false;
  return true;
}

TEST_F(StitchingWindowTest, ChoosingATypeIsOneUndoableStep) {
  MainWindow* w = start();
  const int nu = 33;
  EXPECT_EQ(w->statusText(StatusPanel::AspectRatio), "Aspect Ratio:32x32");
  EXPECT_TRUE(action("StitchSphere")->isChecked());
  EXPECT_FALSE(w->isModified());

  action("StitchCylinder")->trigger();
  EXPECT_EQ(w->stitching().Type, StitchType::Cylinder);
  EXPECT_EQ(w->statusText(StatusPanel::AspectRatio), "Aspect Ratio:32x32 Cylinder");
  EXPECT_TRUE(SeamNormalsShared(w->previewMesh(), nu));
  EXPECT_TRUE(w->isModified());

  action("StitchPlane")->trigger();
  EXPECT_EQ(w->statusText(StatusPanel::AspectRatio), "Aspect Ratio:32x32 Plane");
  EXPECT_TRUE(action("StitchPlane")->isChecked());
  EXPECT_FALSE(SeamNormalsShared(w->previewMesh(), nu));  // the plane's side edges are open

  action("StitchMirror")->trigger();
  EXPECT_EQ(w->statusText(StatusPanel::AspectRatio), "Aspect Ratio:32x32 Plane Mirror");
  EXPECT_TRUE(w->stitching().Mirror);

  action("EditUndo")->trigger();
  EXPECT_EQ(w->stitching(), (Stitching{StitchType::Plane}));
  EXPECT_FALSE(action("StitchMirror")->isChecked());
  action("EditUndo")->trigger();
  action("EditUndo")->trigger();
  EXPECT_EQ(w->stitching(), Stitching{});
  EXPECT_EQ(w->statusText(StatusPanel::AspectRatio), "Aspect Ratio:32x32");
  EXPECT_TRUE(action("StitchSphere")->isChecked());
  EXPECT_FALSE(w->isModified());
  action("EditRedo")->trigger();
  EXPECT_EQ(w->stitching().Type, StitchType::Cylinder);
  EXPECT_TRUE(action("StitchCylinder")->isChecked());

  // A new sculpt starts as a sphere again.
  action("FileNew0")->trigger();
  EXPECT_EQ(w->stitching(), Stitching{});
}

TEST_F(StitchingWindowTest, ALoadedTypeIsShownAndSaid) {
  MainWindow* w = start();
  w->applyLoadedStitching({StitchType::Torus, false, true});
  EXPECT_EQ(w->statusText(StatusPanel::AspectRatio), "Aspect Ratio:32x32 Torus Invert");
  EXPECT_EQ(w->statusText(StatusPanel::Sculpt), "Stitching detected: Torus");
  EXPECT_TRUE(action("StitchTorus")->isChecked());
  EXPECT_TRUE(action("StitchInvert")->isChecked());
}

// A 32 x 32 map opens on the 33 x 33 grid; the status bar says the viewer
// builds it with fewer faces, after the type it detected.
TEST_F(StitchingWindowTest, ASmallMapOpensAndSaysSo) {
  MainWindow* w = start();
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  TVCLBitmapEx map(32, 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      uint8_t* p = map.ScanLine(y) + 4 * x;
      p[0] = uint8_t(4 * y), p[1] = uint8_t(8 * x), p[2] = 128, p[3] = 255;
    }
  const QString file = dir.filePath("leaf.png");
  SavePictureFile(map, file.toStdString());
  ASSERT_TRUE(w->openSculptFile(file));
  EXPECT_EQ(w->state().AR, 0);
  EXPECT_EQ(w->stitching().Type, StitchType::Plane);
  EXPECT_EQ(w->statusText(StatusPanel::Message),
            "Stitching detected: Plane \u2014 A small map: 16 x 16 faces in-world, the points between "
            "interpolated");
}

// Save as map, open again: every type and flag comes back from the map itself,
// in PNG and TGA, and the status bar says it was stored, not detected.
TEST_F(StitchingWindowTest, MapsKeepTheirStitchingThroughSaveAndOpen) {
  MainWindow* w = start();
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const char* const kActions[] = {"StitchSphere", "StitchTorus", "StitchPlane", "StitchCylinder"};
  for (int t = 0; t < kStitchTypeCount; ++t)
    for (int flags = 0; flags < 4; ++flags)
      for (const auto& [name, type] :
           {std::pair("map.tga", SculptFormat::Tga), std::pair("map.png", SculptFormat::Png)}) {
        const Stitching want{StitchType(t), (flags & 1) != 0, (flags & 2) != 0};
        const std::string at = StitchingText(want) + " " + name;
        action(kActions[t])->trigger();
        if (action("StitchMirror")->isChecked() != want.Mirror) action("StitchMirror")->trigger();
        if (action("StitchInvert")->isChecked() != want.Invert) action("StitchInvert")->trigger();
        ASSERT_EQ(w->stitching(), want) << at;
        const QString file = dir.filePath(name);
        ASSERT_TRUE(w->saveSculpt(file, type)) << at;
        action("FileNew0")->trigger();
        ASSERT_EQ(w->stitching(), Stitching{}) << at;
        ASSERT_TRUE(w->openSculptFile(file)) << at;
        EXPECT_EQ(w->stitching(), want) << at;
        if (want.Type != StitchType::Sphere) {
          EXPECT_EQ(w->statusText(StatusPanel::Message),
                    QString("Stitching stored in the map: ") + StitchTypeCaption(want.Type))
              << at;
        }
      }
}

// A map marked with a gamma the viewer corrects opens as the viewer reads it, and says so.
TEST_F(StitchingWindowTest, AMapWithAGammaSaysItIsReadAsTheViewerReadsIt) {
  MainWindow* w = start();
  ASSERT_TRUE(w->openSculptFile(QString(TORNEX_TEST_DATA) + "/files/viewer_png/linear.png"));
  EXPECT_TRUE(
      w->statusText(StatusPanel::Message)
          .endsWith("this map carries gamma 1.0: in-world its levels change; loaded as the viewer reads it"))
      << w->statusText(StatusPanel::Message).toStdString();
  ASSERT_TRUE(w->openSculptFile(QString(TORNEX_TEST_DATA) + "/files/viewer_png/srgb.png"));
  EXPECT_FALSE(w->statusText(StatusPanel::Message).contains("gamma"));
}

// A torus cone saved as JPEG by a tool that drops our stitching mark: its
// edges are equal only within the codec's noise, so its type is read with
// tolerance, and the status bar says so and where to change it.
TEST_F(StitchingWindowTest, ALossyMapSaysItsTypeWasReadWithTolerance) {
  MainWindow* w = start();
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  action("ShapeCone")->trigger();
  action("StitchTorus")->trigger();
  const QString png = dir.filePath("cone.png");
  ASSERT_TRUE(w->saveSculpt(png, SculptFormat::Png));
  TVCLBitmapEx map;
  LoadPictureFile(map, png.toStdString());
  map.StitchingText.clear();
  const QString plain = dir.filePath("plain.png"), lossy = dir.filePath("cone.jpg");
  ASSERT_TRUE(SavePictureFile(map, plain.toStdString()));
  map.CompressionQuality = 92;
  ASSERT_TRUE(SavePictureFile(map, lossy.toStdString()));

  action("FileNew0")->trigger();
  ASSERT_TRUE(w->openSculptFile(plain));
  EXPECT_EQ(w->stitching().Type, StitchType::Torus);
  EXPECT_EQ(w->statusText(StatusPanel::Message), "Stitching detected: Torus");

  action("FileNew0")->trigger();
  ASSERT_TRUE(w->openSculptFile(lossy));
  // The cone's ends are single points, which sphere and torus join alike;
  // read strictly, the codec's noise would open its seam as a plane's.
  const StitchType read = w->stitching().Type;
  EXPECT_TRUE(read == StitchType::Torus || read == StitchType::Sphere) << StitchTypeCaption(read);
  EXPECT_TRUE(action(read == StitchType::Torus ? "StitchTorus" : "StitchSphere")->isChecked());
  EXPECT_EQ(w->statusText(StatusPanel::Message),
            QString("Stitching detected with tolerance (lossy or near-equal edges): %1; if that is wrong, "
                    "choose the type in Shape \u2013 Stitching")
                .arg(StitchTypeCaption(read)));
}

// On a plane the Bitmap tab shows grid column 0 as a column of its own, and a
// click there selects that point alone; the sphere's view has no such column.
TEST_F(StitchingWindowTest, BitmapTabShowsAPlanesOpenSide) {
  MainWindow* w = start();
  showTab(2);
  EXPECT_EQ(view_->picture().size(), QSize(609, 628));
  action("StitchPlane")->trigger();
  EXPECT_EQ(view_->picture().size(), QSize(628, 628));
  EXPECT_EQ(view_->picture().pixelColor(0, 300), QColor(255, 0, 0));  // the open side is marked
  QTest::mouseClick(view_, Qt::LeftButton, {}, QPoint(PointCellX(32) + 8, PointCellY(5) + 8));
  EXPECT_EQ(w->state().Count, 1);
  EXPECT_EQ(w->state().SP[0][5], 1);
  EXPECT_EQ(w->state().SP[32][5], 0);
  action("EditUndo")->trigger();
  action("EditUndo")->trigger();
  EXPECT_EQ(view_->picture().size(), QSize(609, 628));
}

// The Y step buttons say which way the points go in the preview's start
// view, and Mirror turns that way round: each tip is checked against the
// preview itself, the selected points' projected centre before and after a step.
TEST_F(StitchingWindowTest, BitmapStepTipsSayTheWayThePreviewMovesWithAndWithoutMirror) {
  MainWindow* w = start();
  showTab(2);
  action("EditSelectAll")->trigger();
  auto* stepSize = w->findChild<QSpinBox*>("SE1");
  ASSERT_NE(stepSize, nullptr);
  stepSize->setValue(20);
  auto centreX = [&] {
    const QMatrix4x4 m = w->preview()->meshToClip();
    const std::vector<float>& v = w->previewMesh().Vertices;
    double sum = 0;
    for (size_t k = 0; k + 2 < v.size(); k += 3) {
      const QVector4D c = m.map(QVector4D(v[k], v[k + 1], v[k + 2], 1));
      sum += c.x() / c.w();
    }
    return sum;
  };
  for (bool mirror : {false, true, false}) {
    if (w->stitching().Mirror != mirror) action("StitchMirror")->trigger();
    ASSERT_EQ(w->stitching().Mirror, mirror);
    for (const char* name : {"BitBtnYUp", "BitBtnYDn"}) {
      auto* button = w->findChild<QPushButton*>(name);
      ASSERT_NE(button, nullptr);
      const double before = centreX();
      button->click();
      const double moved = centreX() - before;
      ASSERT_NE(moved, 0) << name;
      const QString tip = button->toolTip();
      const char* said = moved > 0 ? "they move to the right" : "they move to the left";
      EXPECT_TRUE(tip.contains(said)) << name << " mirror " << mirror << ": " << tip.toStdString();
    }
  }
}

}  // namespace
}  // namespace tornex
