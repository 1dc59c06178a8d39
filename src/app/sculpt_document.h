#pragma once
// The document the window shows: the sculpt state, its undo ring, the file it
// was last loaded from or saved to, and whether it changed since. The window
// edits the state in place and observes changed() to update its title and
// actions; the document knows nothing of widgets.

#include <QObject>
#include <QString>
#include <memory>

#include "model/stitching.h"
#include "model/undo.h"
#include "tornex/plugin.h"

namespace tornex {

class SculptDocument : public QObject {
  Q_OBJECT

 public:
  explicit SculptDocument(QObject* parent = nullptr);
  ~SculptDocument() override;

  TSPCtrlState& state() { return *state_; }
  const TSPCtrlState& state() const { return *state_; }
  const UndoHistory& history() const { return *history_; }

  // How the viewer joins the sculpt's edges. Snapshots carry it, so Undo and
  // Redo restore it with the grid.
  const Stitching& stitching() const { return stitching_; }
  // Sets it without a history step (a load applies the file's stitching
  // before resetHistory). Emits stitchingChanged when it differs.
  void setStitching(const Stitching& st);
  // Changing the type or a flag as a user does: the grid gets the new type's
  // joins, and the change is one undoable step that marks the document unsaved.
  void changeStitching(const Stitching& st);

  // Forgets every snapshot: the history holds the current state alone.
  void resetHistory();
  // Records the current state as the newest step of the history.
  void pushSnapshot();
  // Each restores a neighbouring snapshot into the state; false when there is none.
  bool undo();
  bool redo();
  bool canUndo() const;
  bool canRedo() const;

  // The state now shown matches fileName on disk (empty: no file, e.g. after New).
  void markClean(const QString& fileName);
  QString fileName() const { return fileName_; }
  // The sculpt (aspect ratio and grid) differs from the clean one; a change
  // of the selection alone is no unsaved work.
  bool isModified() const;

 signals:
  // The history, the file name or the unsaved mark changed.
  void changed();
  // The stitching changed (a user's change, a load, Undo or Redo).
  void stitchingChanged();

 private:
  std::unique_ptr<TSPCtrlState> state_;
  std::unique_ptr<UndoHistory> history_;
  Stitching stitching_;
  QString fileName_;
  // What the file on disk holds, kept apart from the ring, which may reuse its slot.
  std::unique_ptr<UndoSnapshot> clean_;
};

}  // namespace tornex
