#pragma once
// The Bitmap tab's controls below the view: the step size SE1 with its label,
// the pointer's levels (LBX, LBY, LBZ), the six nudge buttons, and the level
// fields NEX, NEY, NEZ with BitBtnXYZUpdate (kept hidden, as on the original
// form). The panel runs the document's operations on the selected points; the
// window redraws and rebuilds the preview when it says pointsChanged().

#include <QPoint>
#include <QWidget>
#include <optional>

#include "model/point_grid.h"

class QLabel;
class QPushButton;
class QSpinBox;

namespace tornex {

class SculptDocument;
class TNumEdit;

class BitmapPanel : public QWidget {
  Q_OBJECT

 public:
  BitmapPanel(SculptDocument& document, QWidget* parent);

  // The level fields follow the selection: enabled while one point is selected.
  void refreshFields();
  // The step buttons' tips follow the stitching's Mirror, which flips the
  // preview sideways.
  void setMirrored(bool mirrored);
  // The readout (LBX, LBY, LBZ): the levels of the point under a view pixel
  // while the pointer is over the view; once it has left, those of the one
  // selected point (or still of the point it was over). refreshReadout reads
  // them again after the points changed.
  void showLevelsAt(QPoint viewPixel);
  void pointerLeftView();
  void refreshReadout();

  // A key released over the view: the arrows and Page Up/Down step the
  // selected points as the buttons do, each step an undo step of its own
  // (pointsStepped instead of pointsChanged).
  void keyReleased(int key, Qt::KeyboardModifiers mods);
  // The keys keyReleased acts on, so the window can keep them from scrolling the view.
  static bool IsPanelKey(int key, Qt::KeyboardModifiers mods);

  // Edit - Copy: keeps the selected point's levels. Edit - Paste: gives them
  // to the selected points (pointsChanged when any moved).
  void copyLevels();
  void pasteLevels();

 signals:
  // The selected points moved; the change joins the next undo snapshot.
  void pointsChanged();
  // A key stepped the selected points: the change is complete.
  void pointsStepped();
  // A nudge or the step size is done: the keys belong to the view again.
  void focusBackToView();

 private:
  void nudge(int dx, int dy, int dz, bool byKey);
  void setTypedLevels();
  Levels typedLevels() const;

  SculptDocument& document_;
  PointFields fields_;
  std::optional<QPoint> readoutPixel_;
  bool readoutFollowsSelection_ = false;

  QSpinBox* stepSize_ = nullptr;
  QLabel* stepLabel_ = nullptr;
  QLabel* pointerLevels_[3] = {};
  // X up, X down, Y up, Y down, Z up, Z down.
  QPushButton* nudgeButtons_[6] = {};
  TNumEdit* levelFields_[3] = {};
  QPushButton* updateButton_ = nullptr;
};

}  // namespace tornex
