#pragma once
// The window's side of the sculpt document (document/document.h): the core
// document, which holds the state, its stitching, the undo history, the file
// and the unsaved mark and makes every change, seen through Qt signals. The
// window runs its operations here and redraws on what each says it changed.

#include <QObject>
#include <QString>

#include "document/document.h"

namespace tornex {

class SculptDocument : public QObject {
  Q_OBJECT

 public:
  explicit SculptDocument(QObject* parent = nullptr);
  ~SculptDocument() override;

  const Document& core() const { return core_; }
  // The state as the operations leave it; changed in place only by a
  // plug-in or a test, which then close the change with finish() or pushSnapshot().
  TSPCtrlState& state() { return core_.state(); }
  const TSPCtrlState& state() const { return core_.state(); }
  const UndoHistory& history() const { return core_.history(); }

  // How the viewer joins the sculpt's edges. Snapshots carry it, so Undo and
  // Redo restore it with the grid.
  const Stitching& stitching() const { return core_.stitching(); }
  // Sets it without a history step (a load applies the file's stitching
  // before resetHistory). Emits stitchingChanged when it differs.
  void setStitching(const Stitching& st);
  // Changing the type or a flag as a user does: the grid gets the new type's
  // joins, and the change is one undoable step that marks the document unsaved.
  void changeStitching(const Stitching& st);

  // Runs one operation of the core document; changed() and
  // stitchingChanged() follow what it did. The returned kind says what to show again.
  Change apply(const Operation& op);
  Gesture press(const ops::Press& p);
  // A change made to state() from outside, closed as the core's finish does.
  Change finish(Change change);
  // Opens the file into the document (see Document::openFile).
  SculptLoadResult openFile(const QString& fileName, const SculptLoadOptions& o = {});
  // Saves under the name Save gives it, marks it saved and returns the name written.
  QString saveFile(const QString& fileName, SculptFormat format, const Settings& settings);

  // Forgets every snapshot: the history holds the current state alone.
  void resetHistory();
  // Records the current state as the newest step of the history.
  void pushSnapshot();
  // Each restores a neighbouring snapshot into the state; false when there is none.
  bool undo();
  bool redo();
  bool canUndo() const { return core_.canUndo(); }
  bool canRedo() const { return core_.canRedo(); }

  // The state now shown matches fileName on disk (empty: no file, e.g. after New).
  void markClean(const QString& fileName, std::optional<SculptFormat> format = std::nullopt);
  QString fileName() const { return QString::fromStdString(core_.fileName()); }
  // The sculpt (aspect ratio and grid) differs from the clean one; a change
  // of the selection alone is no unsaved work.
  bool isModified() const { return core_.isModified(); }

 signals:
  // The history, the file name or the unsaved mark changed.
  void changed();
  // The stitching changed (a user's change, a load, Undo or Redo).
  void stitchingChanged();

 private:
  // Says what a change of the core did, given the stitching before it.
  Change said(Change change, const Stitching& before);

  Document core_;
};

}  // namespace tornex
