// One whole working session through the real window, as a user would run it:
// a new 64x16 sculpt, an edit with the mouse and one with the keys on each of
// the four tabs, a shape preset, undo and redo through the whole history,
// every save type and its load back, texture and background pictures, the
// sample plug-in, and a restart that finds the settings again.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QScrollArea>
#include <QSettings>
#include <QSpinBox>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <complex>
#include <cstring>
#include <memory>
#include <numbers>
#include <utility>
#include <vector>

#include "editors/bend.h"
#include "editors/extrusion.h"
#include "editors/lathe.h"
#include "editors/template_text.h"
#include "export/export_driver.h"
#include "files/file_io.h"
#include "model/point_grid.h"
#include "model/sculpt.h"
#include "model/undo.h"
#include "window_fixture.h"

namespace tornex {
namespace {

constexpr int kZoom = 2;  // the default, which every view position below uses
constexpr double kLevel = 1.0 / 127;

// The grid's points, column by column, with the aspect ratio in front, so two
// grids compare equal only when their sizes and every coordinate agree.
struct GridCopy {
  int AR = -1;
  std::vector<TVector3f> Points;
  bool operator==(const GridCopy& o) const {
    return AR == o.AR && Points.size() == o.Points.size() &&
           std::memcmp(Points.data(), o.Points.data(), Points.size() * sizeof(TVector3f)) == 0;
  }
};

GridCopy CopyGrid(const TSPCtrlState& s) {
  const GridSize g = GridOf(s);
  GridCopy c{s.AR, {}};
  for (int i = 0; i < g.GridW; ++i) c.Points.insert(c.Points.end(), s.CP[i], s.CP[i] + g.GridH);
  return c;
}

const TVector3f& At(const GridCopy& c, int i, int j) {
  return c.Points[size_t(i) * GridSizeOf(c.AR).GridH + j];
}

// The points of `now` that moved from `before`, as (column, row) pairs. The
// new cylinder's seam and poles agree with column 0 only up to rounding (and
// -0), which the first edit's seam sync evens out; that is no move.
std::vector<std::pair<int, int>> ChangedPoints(const GridCopy& before, const GridCopy& now) {
  std::vector<std::pair<int, int>> out;
  const GridSize g = GridSizeOf(now.AR);
  for (int i = 0; i < g.GridW; ++i)
    for (int j = 0; j < g.GridH; ++j) {
      const TVector3f &a = At(before, i, j), &b = At(now, i, j);
      if (std::abs(a.X - b.X) > 1e-6 || std::abs(a.Y - b.Y) > 1e-6 || std::abs(a.Z - b.Z) > 1e-6)
        out.emplace_back(i, j);
    }
  return out;
}

QString BuildFile(const QString& name) {
  return QDir(TORNEX_BUILD_DIR).filePath(name);
}

class SessionTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    ASSERT_TRUE(files_.isValid());
  }

  // A window whose file dialogs answer with chosen_ / chosenType_ and whose
  // messages are collected.
  void startSession() {
    start();
    w_->messageSink = [this](const QString& m) { messages_ << m; };
    w_->openFileChooser = [this](const QString&, const QStringList&, int* type) {
      if (type) *type = chosenType_;
      return chosen_;
    };
    w_->saveFileChooser = w_->openFileChooser;
  }

  const TSPCtrlState& s() const { return w_->state(); }
  EditView* view() const { return w_->editView(); }
  QScrollArea* box() const { return w_->findChild<QScrollArea*>("ScrollBox1"); }

  void showTab(int index, const char* text) {
    ASSERT_EQ(w_->findChild<QTabBar*>("TabControl")->tabText(index), text);
    WindowTest::showTab(index);
  }

  void key(Qt::Key k, Qt::KeyboardModifiers mods = {}) { QTest::keyClick(box(), k, mods); }

  // Every completed gesture pushes exactly one snapshot; the grid it holds is
  // kept for the walk back through the history.
  void expectSnapshot(const char* what) {
    EXPECT_EQ(w_->history().current, (p0_ + 1) % kUndoSlots) << what;
    p0_ = w_->history().current;
    recorded_.push_back(CopyGrid(s()));
  }
  void expectNoSnapshot(const char* what) { EXPECT_EQ(w_->history().current, p0_) << what; }

  void screenshot(const char* tab) { WindowTest::screenshot(QString("session-") + tab); }

  void expectNoMessages() {
    EXPECT_TRUE(messages_.isEmpty()) << messages_.join(" | ").toStdString();
    messages_.clear();
  }

  void save(const QString& name, int type) {
    chosen_ = files_.filePath(name);
    chosenType_ = type;
    action("FileSTSave")->trigger();
    expectNoMessages();
  }
  // File - New at the given ratio, then Load of the file.
  void loadIntoNew(const char* newAction, const QString& name, int type) {
    action(newAction)->trigger();
    const int before = w_->history().current;
    chosen_ = files_.filePath(name);
    chosenType_ = type;
    action("FileSTLoad")->trigger();
    expectNoMessages();
    EXPECT_EQ(w_->history().current, (before + 1) % kUndoSlots) << name.toStdString();
    EXPECT_EQ(w_->statusText(StatusPanel::Sculpt), "Sculped Prim:" + name);
    EXPECT_EQ(s().AR, 1) << name.toStdString();
    EXPECT_EQ(w_->statusText(StatusPanel::AspectRatio), "Aspect Ratio:64x16");
  }

  QTemporaryDir files_;
  QStringList messages_;
  QString chosen_;
  int chosenType_ = 1;
  int p0_ = 0;
  std::vector<GridCopy> recorded_;
};

TEST_F(SessionTest, EditEveryTabUndoSaveLoadPluginAndRestart) {
  startSession();
  p0_ = w_->history().current;
  recorded_.push_back(CopyGrid(s()));  // the 32x32 cylinder of the start
  action("FileNew1")->trigger();
  expectSnapshot("New");
  ASSERT_EQ(s().AR, 1);
  const GridSize g = GridOf(s());
  ASSERT_EQ(g.GridW, 65);
  ASSERT_EQ(g.GridH, 17);
  ASSERT_EQ(g.CapRows, 6);
  EXPECT_EQ(w_->statusText(StatusPanel::AspectRatio), "Aspect Ratio:64x16");
  const double R = 96 * kLevel;  // radius of the initial cylinder

  // --- TORNEX: drag the equator's handle out and up, then one step right. ---
  showTab(0, "TORNEX");
  {
    const ViewPoint h = LatheViewPoint(s(), 8, kZoom);
    ASSERT_EQ(h, (ViewPoint{ViewPos(R, kZoom), ViewPos(0.0, kZoom)}));
    const GridCopy before = CopyGrid(s());
    const QPoint to(h.X + 20, h.Y - 10);  // 10 levels out, 5 levels up
    drag({h.X, h.Y}, to);
    EXPECT_EQ(w_->gestureMode(), Gesture::None);
    expectSnapshot("lathe drag");
    EXPECT_EQ(LatheViewPoint(s(), 8, kZoom), (ViewPoint{to.x(), to.y()}));
    // The whole ring of row 8 follows its profile point; nothing else moves.
    for (int i = 0; i < g.GridW; ++i) {
      EXPECT_NEAR(double(AxisDistance(s().CP[i][8])), 106 * kLevel, 1e-6) << i;
      EXPECT_NEAR(s().CP[i][8].Z, -5 * kLevel, 1e-6) << i;
    }
    for (auto [i, j] : ChangedPoints(before, CopyGrid(s()))) EXPECT_EQ(j, 8) << i;

    box()->setFocus();
    key(Qt::Key_Right);
    expectSnapshot("lathe Right key");
    EXPECT_NEAR(double(AxisDistance(s().CP[0][8])), 107 * kLevel, 1e-6);
    EXPECT_NEAR(double(AxisDistance(s().CP[32][8])), 107 * kLevel, 1e-6);
    EXPECT_NEAR(s().CP[0][8].Z, -5 * kLevel, 1e-6);
    // The preview was rebuilt from the new grid: its vertex (0, 8) is (-x, y, -z).
    EXPECT_EQ(w_->previewMesh().Vertices[size_t(8 * g.GridW) * 3], -s().CP[0][8].X);
    screenshot("tornex");
  }

  // --- PRESSOLIN: drag the outline's point at a quarter turn, then one step up. ---
  showTab(1, "PRESSOLIN");
  {
    const int col = 16, row = g.CapRows;  // (0, R) on the section's outline
    const ViewPoint h = ExtrusionViewPoint(s(), col, row, kZoom);
    ASSERT_EQ(h, (ViewPoint{127 * kZoom, 31 * kZoom}));
    const GridCopy before = CopyGrid(s());
    const QPoint to(h.X + 14, h.Y - 20);  // 7 levels to the right, 10 up
    drag({h.X, h.Y}, to);
    expectSnapshot("extrusion drag");
    EXPECT_EQ(ExtrusionViewPoint(s(), col, row, kZoom), (ViewPoint{to.x(), to.y()}));
    EXPECT_NEAR(s().CP[col][row].X, -7 * kLevel, 1e-6);
    EXPECT_NEAR(s().CP[col][row].Y, 106 * kLevel, 1e-6);
    // The wall above the outline and the top rim take the outline point's
    // turn and scaling (as complex numbers: times now / before); heights stay.
    using C = std::complex<double>;
    const C change =
        C(s().CP[col][row].X, s().CP[col][row].Y) / C(At(before, col, row).X, At(before, col, row).Y);
    for (int j = row + 1; j <= g.GridH - 1 - row; ++j) {
      const C expected = C(At(before, col, j).X, At(before, col, j).Y) * change;
      EXPECT_NEAR(s().CP[col][j].X, expected.real(), 1e-6) << j;
      EXPECT_NEAR(s().CP[col][j].Y, expected.imag(), 1e-6) << j;
      EXPECT_EQ(s().CP[col][j].Z, At(before, col, j).Z) << j;
    }
    for (auto [i, j] : ChangedPoints(before, CopyGrid(s()))) EXPECT_EQ(i, col) << j;

    key(Qt::Key_Up);
    expectSnapshot("extrusion Up key");
    EXPECT_NEAR(s().CP[col][row].Y, 107 * kLevel, 1e-6);
    EXPECT_NEAR(s().CP[col][g.GridH - 1 - row].Y, 107 * kLevel, 1e-6);
    screenshot("pressolin");
  }

  // --- Bitmap: select a cell, nudge it, copy its levels and paste them on a second cell. ---
  showTab(2, "Bitmap");
  {
    auto* step = w_->findChild<QSpinBox*>("SE1");
    ASSERT_NE(step, nullptr);
    step->setValue(5);
    auto cellCentre = [](int viewColumn, int row) {
      return QPoint(PointCellX(viewColumn) + kPointCellSize / 2, PointCellY(row) + kPointCellSize / 2);
    };
    const int a = GridColumnOfViewColumn(10, g), aRow = 5;   // a point of the bottom cap
    const int b = GridColumnOfViewColumn(20, g), bRow = 12;  // a point of the top cap
    QTest::mouseClick(view(), Qt::LeftButton, {}, cellCentre(10, aRow));
    expectSnapshot("Bitmap click");
    EXPECT_EQ(s().Count, 1);
    EXPECT_EQ(s().SP[a][aRow], 1);
    const Levels original = PointLevels(s(), a, aRow);
    EXPECT_EQ(w_->findChild<QLineEdit*>("NEX")->text(), QString::number(original.X));

    const GridCopy before = CopyGrid(s());
    key(Qt::Key_Left);  // "X Up": five levels less x
    expectSnapshot("Bitmap Left key");
    EXPECT_NEAR(s().CP[a][aRow].X, At(before, a, aRow).X - 5 * kLevel, 1e-6);
    EXPECT_EQ(s().CP[a][aRow].Y, At(before, a, aRow).Y);
    EXPECT_EQ(s().CP[a][aRow].Z, At(before, a, aRow).Z);
    EXPECT_EQ(ChangedPoints(before, CopyGrid(s())), (std::vector<std::pair<int, int>>{{a, aRow}}));
    const Levels nudged = PointLevels(s(), a, aRow);
    EXPECT_EQ(w_->findChild<QLineEdit*>("NEX")->text(), QString::number(nudged.X));

    key(Qt::Key_C, Qt::ControlModifier);
    expectNoSnapshot("copy");
    QTest::mouseClick(view(), Qt::LeftButton, Qt::ShiftModifier, cellCentre(20, bRow));
    expectSnapshot("Bitmap Shift-click");
    EXPECT_EQ(s().Count, 2);
    EXPECT_EQ(s().SP[a][aRow], 1);
    EXPECT_EQ(s().SP[b][bRow], 1);
    ASSERT_NE(PointLevels(s(), b, bRow), nudged);
    key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(PointLevels(s(), b, bRow), nudged);
    EXPECT_EQ(PointLevels(s(), a, aRow), nudged);
    // The paste joins the next snapshot rather than making its own.
    expectNoSnapshot("paste");
    screenshot("bitmap");
  }
  const GridCopy pasted = CopyGrid(s());

  // --- KURV: drag curve B's equator point out and up, then one step down. ---
  showTab(3, "KURV");
  {
    const BendColumns cols = ResetBendColumns(g);
    ASSERT_EQ(cols.B, 32);
    const ViewPoint h = BendViewPoint(s(), cols.B, 8, kZoom);
    const QPoint to(h.X + 20, h.Y - 20);  // 10 levels further out (x smaller), 10 up
    drag({h.X, h.Y}, to);
    expectSnapshot("bend drag");
    EXPECT_EQ(BendViewPoint(s(), cols.B, 8, kZoom), (ViewPoint{to.x(), to.y()}));
    const TVector3f A = s().CP[cols.A][8], B = s().CP[cols.B][8];
    EXPECT_NEAR(B.X, At(pasted, cols.B, 8).X - 10 * kLevel, 1e-6);
    EXPECT_NEAR(B.Z, At(pasted, cols.B, 8).Z - 10 * kLevel, 1e-6);
    // The ring of row 8 is spanned between the two curve points: column 48,
    // on the ring's axis of -y, sits beside the new centre at the new radius.
    const double kx = (double(A.X) + B.X) / 2, kz = (double(A.Z) + B.Z) / 2;
    const double rho = std::hypot(A.X - kx, A.Z - kz);
    EXPECT_NEAR(s().CP[48][8].X, kx, 1e-6);
    EXPECT_NEAR(s().CP[48][8].Y, -rho, 1e-6);
    EXPECT_NEAR(s().CP[48][8].Z, kz, 1e-6);
    for (auto [i, j] : ChangedPoints(pasted, CopyGrid(s()))) EXPECT_EQ(j, 8) << i;
    // The paste made before the drag is part of the grid from here on.
    EXPECT_EQ(PointLevels(s(), GridColumnOfViewColumn(20, g), 12),
              PointLevels(s(), GridColumnOfViewColumn(10, g), 5));

    const float z = s().CP[cols.B][8].Z;
    key(Qt::Key_Down);
    expectSnapshot("bend Down key");
    EXPECT_NEAR(s().CP[cols.B][8].Z, z + kLevel, 1e-6);
    EXPECT_EQ(s().CP[cols.A][8].X, A.X);
    screenshot("kurv");
  }

  // --- A shape preset: Ball, offered on the PRESSOLIN tab too, acts on the grid as a lathe. ---
  showTab(1, "PRESSOLIN");
  {
    ASSERT_TRUE(action("ShapeBall")->isVisible());
    const long double radius = AxisDistance(s().CP[0][g.CapRows]);
    action("ShapeBall")->trigger();
    expectSnapshot("Ball");
    for (int j = 0; j < g.GridH; ++j) {
      EXPECT_EQ(s().SP[0][j], 0) << j;
      const long double t = j * std::numbers::pi_v<long double> / (g.GridH - 1);
      EXPECT_NEAR(double(AxisDistance(s().CP[0][j])), double(radius * std::sin(t)), 1e-6) << j;
      EXPECT_NEAR(s().CP[0][j].Z, double(-radius * std::cos(t)), 1e-6) << j;
    }
  }

  // --- Undo through the whole session back to the start, then redo it all. ---
  {
    const GridCopy last = recorded_.back();
    for (int k = int(recorded_.size()) - 2; k >= 0; --k) {
      action("EditUndo")->trigger();
      ASSERT_TRUE(CopyGrid(s()) == recorded_[size_t(k)]) << "undo to step " << k;
    }
    EXPECT_FALSE(action("EditUndo")->isEnabled());
    for (size_t k = 1; k < recorded_.size(); ++k) {
      action("EditRedo")->trigger();
      ASSERT_TRUE(CopyGrid(s()) == recorded_[k]) << "redo to step " << k;
    }
    EXPECT_FALSE(action("EditRedo")->isEnabled());
    EXPECT_TRUE(CopyGrid(s()) == last);
    EXPECT_EQ(w_->previewMesh().Vertices[size_t(8 * g.GridW) * 3], -s().CP[0][8].X);
  }
  const GridCopy saved = CopyGrid(s());

  // --- Texture and background pictures. ---
  {
    QImage skin(300, 200, QImage::Format_RGB32);
    skin.fill(QColor(20, 40, 220));
    ASSERT_TRUE(skin.save(files_.filePath("skin.png")));
    chosen_ = files_.filePath("skin.png");
    action("FileTxLoad")->trigger();
    expectNoMessages();
    EXPECT_EQ(w_->statusText(StatusPanel::Texture), "Texture:skin.png");
    EXPECT_EQ(w_->preview()->textureSize(), QSize(g.TexW, g.TexH));
    // Without lighting the ball in the middle of the preview shows the texture's own colour.
    const QImage frame = w_->preview()->grabFramebuffer();
    ASSERT_FALSE(frame.isNull());
    EXPECT_EQ(QColor(frame.pixel(frame.width() / 2, frame.height() / 2)), QColor(20, 40, 220));
    EXPECT_EQ(QColor(frame.pixel(2, 2)), QColor(128, 128, 128));
    EXPECT_TRUE(frame.save(BuildFile("screenshot-session-preview.png")));

    QImage back(200, 300, QImage::Format_RGB32);
    back.fill(QColor(250, 200, 30));
    ASSERT_TRUE(back.save(files_.filePath("back.png")));
    showTab(3, "KURV");
    ASSERT_TRUE(w_->loadBackground(files_.filePath("back.png")));
    EXPECT_TRUE(w_->backgroundDisplayed(3));
    EXPECT_TRUE(action("ViewDispBkground")->isChecked());
    EXPECT_EQ(QColor(view()->picture().pixel(20, 20)), QColor(250, 200, 30));
    screenshot("kurv-background");
    // Each profile tab has its own background.
    showTab(0, "TORNEX");
    EXPECT_FALSE(w_->backgroundDisplayed(0));
    EXPECT_FALSE(action("ViewDispBkground")->isChecked());
    EXPECT_NE(QColor(view()->picture().pixel(20, 20)), QColor(250, 200, 30));
    expectNoSnapshot("texture and background");
  }

  // --- Every save type. ---
  save("session.tga", 1);
  EXPECT_TRUE(QFileInfo::exists(files_.filePath("session.tga")));
  EXPECT_FALSE(w_->isModified());
  save("session.png", 1);  // the "TGA File" type keeps a ".png" name and writes PNG
  {
    // Qt's own reader opens it: a real PNG of the 64x16 proportions.
    const QImage png(files_.filePath("session.png"), "PNG");
    ASSERT_FALSE(png.isNull());
    EXPECT_EQ(png.width(), 4 * png.height());
  }
  save("session.obj", 2);
  save("lathe", 3);
  save("section", 4);
  save("curves", 5);
  for (const char* name : {"session.obj", "lathe.txt", "section.txt", "curves.txt"})
    EXPECT_TRUE(QFileInfo::exists(files_.filePath(name))) << name;
  {
    int asked = 0;
    w_->colladaOptions = [&](Settings& edited) {
      ++asked;
      edited.SaveOBJ2 = true;  // the OBJ/MTL copy as well
      return true;
    };
    save("session.dae", 6);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(w_->settings().SaveOBJ2);
    // The documents carry the export's time; read it back, and the window's
    // files must be exactly the export of the sculpt, texture and edited settings.
    auto read = [](const QString& name) {
      QFile f(name);
      EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
      return f.readAll();
    };
    const QByteArray high = read(files_.filePath("session-high.dae"));
    const qsizetype from = high.indexOf("<created>") + 9, to = high.indexOf("</created>");
    ASSERT_GT(from, 8);
    ASSERT_GT(to, from);
    const std::vector<ExportedFile> expected =
        ColladaExportFiles(s(), Stitching{}, w_->settings(), files_.filePath("session.dae").toStdString(),
                           ReadExportTexture(w_->textureFileName().toStdString(), w_->settings().SaveGLTF),
                           {"ORVEL PROJECT", high.mid(from, to - from).toStdString()});
    QStringList names;
    for (const ExportedFile& f : expected) {
      const QString name = QString::fromStdString(f.name);
      names << QFileInfo(name).fileName();
      const QByteArray bytes = read(name);
      EXPECT_TRUE(bytes == QByteArray::fromStdString(f.bytes)) << f.name;
      if (name.endsWith(".dae")) {
        EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF<?xml")) << f.name;
      }
    }
    EXPECT_EQ(names,
              QStringList({"session-lowest.dae", "session-low.dae", "session-medium.dae", "session-high.dae",
                           "session-Collada.mtl", "session-Collada.obj", "session-phisics.dae"}));
    EXPECT_TRUE(high.contains("<init_from>skin.png</init_from>"));
    EXPECT_FALSE(QFileInfo::exists(files_.filePath("session.dae")));
  }
  EXPECT_TRUE(CopyGrid(s()) == saved);  // saving never changes the sculpt

  // --- Load each back into a fresh New. ---
  // Sculpt maps hold levels: every coordinate comes back at Round(127 + 127 c).
  for (const char* name : {"session.tga", "session.png"}) {
    loadIntoNew("FileNew0", name, QString(name).endsWith("png") ? 6 : 3);
    for (int i = 0; i < g.GridW; ++i)
      for (int j = 0; j < g.GridH; ++j) {
        const TVector3f& p = At(saved, i, j);
        ASSERT_EQ(PointLevels(s(), i, j), (Levels{PointLevel(p.X), PointLevel(p.Y), PointLevel(p.Z)}))
            << name << " point " << i << "," << j;
      }
  }
  loadIntoNew("FileNew0", "session.obj", 7);
  for (int i = 0; i < g.GridW; ++i)
    for (int j = 0; j < g.GridH; ++j) {
      const TVector3f &p = s().CP[i][j], &q = At(saved, i, j);
      ASSERT_NEAR(p.X, q.X, 1e-7) << i << "," << j;
      ASSERT_NEAR(p.Y, q.Y, 1e-7) << i << "," << j;
      ASSERT_NEAR(p.Z, q.Z, 1e-7) << i << "," << j;
    }

  // The text files hold one tab's data and fit only the grid they were written for.
  loadIntoNew("FileNew1", "lathe.txt", 8);  // the profile; the rings become circles about it
  for (int j = 0; j < g.GridH; ++j) {
    const double r = double(AxisDistance(At(saved, 0, j)));
    for (int i = 0; i < g.GridW; ++i) {
      ASSERT_NEAR(double(AxisDistance(s().CP[i][j])), r, 1e-6) << i << "," << j;
      ASSERT_NEAR(s().CP[i][j].Z, At(saved, 0, j).Z, 1e-6) << i << "," << j;
    }
  }
  loadIntoNew("FileNew1", "section.txt", 8);  // the bottom cap's x and y; the top cap mirrors it
  for (int r = 0; r <= g.CapRows; ++r)
    for (int i = 0; i < g.GridW; ++i) {
      ASSERT_NEAR(s().CP[i][r].X, At(saved, i, r).X, 1e-6) << i << "," << r;
      ASSERT_NEAR(s().CP[i][r].Y, At(saved, i, r).Y, 1e-6) << i << "," << r;
      ASSERT_NEAR(s().CP[i][g.GridH - 1 - r].X, At(saved, i, r).X, 1e-6) << i << "," << r;
      ASSERT_NEAR(s().CP[i][g.GridH - 1 - r].Y, At(saved, i, r).Y, 1e-6) << i << "," << r;
    }
  loadIntoNew("FileNew1", "curves.txt", 8);  // the two curves' x and z
  for (int j = 0; j < g.GridH; ++j)
    for (int col : {0, g.HalfW}) {
      ASSERT_NEAR(s().CP[col][j].X, At(saved, col, j).X, 1e-6) << col << "," << j;
      ASSERT_NEAR(s().CP[col][j].Z, At(saved, col, j).Z, 1e-6) << col << "," << j;
    }

  // --- Unsaved work is never lost: New asks; Cancel keeps the edit, Save writes the file first. ---
  {
    int asked = 0;
    int answer = QMessageBox::Cancel;
    w_->askSaveChanges = [&] {
      ++asked;
      return answer;
    };
    ASSERT_EQ(w_->currentFile(), files_.filePath("curves.txt"));  // loaded last
    action("ShapeCone")->trigger();
    const GridCopy edited = CopyGrid(s());
    ASSERT_TRUE(w_->isWindowModified());
    action("FileNew2")->trigger();
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(CopyGrid(s()) == edited);
    EXPECT_TRUE(w_->isWindowModified());
    // Save rewrites curves.txt in its own format without a dialog, then New goes on.
    answer = QMessageBox::Save;
    chosen_.clear();
    action("FileNew2")->trigger();
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(s().AR, 2);
    EXPECT_FALSE(w_->isModified());
    auto expected = NewSculptState();
    expected->AR = edited.AR;
    const GridSize eg = GridSizeOf(edited.AR);
    for (int i = 0; i < eg.GridW; ++i)
      for (int j = 0; j < eg.GridH; ++j) expected->CP[i][j] = At(edited, i, j);
    WriteTemplateFile(TemplateFormat::Kurv, expected->CP, eg, files_.filePath("expected.txt").toStdString());
    QFile written(files_.filePath("curves.txt")), wanted(files_.filePath("expected.txt"));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    ASSERT_TRUE(wanted.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.readAll() == wanted.readAll());

    // A failed Load keeps the edit and the mark, and says why.
    action("ShapeBall")->trigger();
    const GridCopy ball = CopyGrid(s());
    QFile broken(files_.filePath("broken.obj"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("v 0 0 0\n");
    broken.close();
    answer = QMessageBox::Discard;
    chosen_ = files_.filePath("broken.obj");
    action("FileSTLoad")->trigger();
    EXPECT_EQ(asked, 3);
    ASSERT_EQ(messages_.size(), 1);
    EXPECT_TRUE(messages_[0].contains("broken.obj")) << messages_[0].toStdString();
    messages_.clear();
    EXPECT_TRUE(CopyGrid(s()) == ball);
    EXPECT_TRUE(w_->isWindowModified());
    EXPECT_TRUE(w_->currentFile().isEmpty());
    w_->askSaveChanges = [] { return int(QMessageBox::Discard); };
  }

  // --- The sample plug-in turns a 32x32 cylinder into its 64x16 prism; one Undo goes back. ---
  {
    QTemporaryDir plugins;
    ASSERT_TRUE(QFile::copy(TORNEX_SAMPLE_PLUGIN, plugins.filePath("sample_twist.plg")));
    ASSERT_EQ(w_->loadPluginsFrom(plugins.path()), 1);
    ASSERT_EQ(w_->toolsMenu()->actions().size(), 1);
    EXPECT_TRUE(w_->toolsMenu()->menuAction()->isVisible());
    action("FileNew0")->trigger();
    EXPECT_EQ(w_->statusText(StatusPanel::AspectRatio), "Aspect Ratio:32x32");
    const GridCopy cylinder = CopyGrid(s());
    const int before = w_->history().current;
    QAction* run = w_->toolsMenu()->actions().first();
    EXPECT_EQ(run->text(), "Twisted Prism 64x16");
    run->trigger();
    expectNoMessages();
    EXPECT_EQ(s().AR, 1);
    EXPECT_EQ(w_->statusText(StatusPanel::AspectRatio), "Aspect Ratio:64x16");
    EXPECT_EQ(w_->history().current, (before + 1) % kUndoSlots);
    EXPECT_EQ(w_->preview()->meshVertexCount(), 65 * 17);
    EXPECT_NEAR(s().CP[0][g.GridH - 1].Z, 0.8, 1e-6);
    action("EditUndo")->trigger();
    EXPECT_TRUE(CopyGrid(s()) == cylinder);
    EXPECT_EQ(w_->preview()->meshVertexCount(), 33 * 33);
  }

  // --- Quit with a changed zoom and grid step; the next start has them back. ---
  action("Zoom04")->trigger();
  action("Grid08")->trigger();
  EXPECT_EQ(view()->picture().size(), QSize(255 * 4, 255 * 4));
  EXPECT_TRUE(w_->close());
  w_.reset();
  startSession();
  EXPECT_EQ(w_->settings().Zoom, 4);
  EXPECT_EQ(w_->settings().Grid, 8);
  EXPECT_TRUE(w_->settings().SaveOBJ2);
  EXPECT_TRUE(action("Zoom04")->isChecked());
  EXPECT_TRUE(action("Grid08")->isChecked());
  EXPECT_EQ(view()->picture().size(), QSize(255 * 4, 255 * 4));
  EXPECT_EQ(w_->recentFiles().value(0), QFileInfo(files_.filePath("curves.txt")).absoluteFilePath());
  expectNoMessages();
}

}  // namespace
}  // namespace tornex
