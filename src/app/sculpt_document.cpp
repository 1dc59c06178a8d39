#include "app/sculpt_document.h"

#include "model/sculpt.h"

namespace tornex {

SculptDocument::SculptDocument(QObject* parent)
    : QObject(parent),
      state_(NewSculptState()),
      history_(std::make_unique<UndoHistory>()),
      clean_(std::make_unique<UndoSnapshot>()) {
  TakeSnapshot(*clean_, *state_, stitching_);
}

SculptDocument::~SculptDocument() = default;

void SculptDocument::resetHistory() {
  ResetHistory(*history_, *state_, stitching_);
  emit changed();
}

void SculptDocument::pushSnapshot() {
  PushSnapshot(*history_, *state_, stitching_);
  emit changed();
}

bool SculptDocument::undo() {
  if (!CanUndo(*history_)) return false;
  const Stitching was = stitching_;
  UndoStep(*history_, *state_, &stitching_);
  if (!(stitching_ == was)) emit stitchingChanged();
  emit changed();
  return true;
}

bool SculptDocument::redo() {
  if (!CanRedo(*history_)) return false;
  const Stitching was = stitching_;
  RedoStep(*history_, *state_, &stitching_);
  if (!(stitching_ == was)) emit stitchingChanged();
  emit changed();
  return true;
}

void SculptDocument::setStitching(const Stitching& st) {
  if (st == stitching_) return;
  stitching_ = st;
  emit stitchingChanged();
}

void SculptDocument::changeStitching(const Stitching& st) {
  if (st == stitching_) return;
  stitching_ = st;
  SyncSeams(*state_, st.Type);
  CopyCPToDP(*state_);
  pushSnapshot();
  emit stitchingChanged();
}

bool SculptDocument::canUndo() const {
  return CanUndo(*history_);
}
bool SculptDocument::canRedo() const {
  return CanRedo(*history_);
}

void SculptDocument::markClean(const QString& fileName) {
  TakeSnapshot(*clean_, *state_, stitching_);
  fileName_ = fileName;
  emit changed();
}

bool SculptDocument::isModified() const {
  return !SameSculpt(*clean_, *state_, stitching_);
}

}  // namespace tornex
