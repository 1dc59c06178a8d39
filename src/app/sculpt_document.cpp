#include "app/sculpt_document.h"

namespace tornex {

SculptDocument::SculptDocument(QObject* parent) : QObject(parent) {}

SculptDocument::~SculptDocument() = default;

Change SculptDocument::said(Change change, const Stitching& before) {
  if (!(core_.stitching() == before)) emit stitchingChanged();
  switch (change) {
    case Change::None:
    case Change::Drawing:
    case Change::Pending:
      break;  // no step taken, nothing saved
    default:
      emit changed();
  }
  return change;
}

Change SculptDocument::apply(const Operation& op) {
  const Stitching before = core_.stitching();
  return said(core_.apply(op), before);
}

Gesture SculptDocument::press(const ops::Press& p) {
  return core_.press(p);
}

Change SculptDocument::finish(Change change) {
  const Stitching before = core_.stitching();
  return said(core_.finish(change), before);
}

SculptLoadResult SculptDocument::openFile(const QString& fileName, const SculptLoadOptions& o) {
  const Stitching before = core_.stitching();
  const SculptLoadResult r = core_.openFile(fileName.toStdString(), o);
  said(r.Read() ? Change::Replaced : Change::None, before);
  return r;
}

QString SculptDocument::saveFile(const QString& fileName, SculptFormat format, const Settings& settings) {
  const QString target = QString::fromStdString(core_.saveFile(fileName.toStdString(), format, settings));
  emit changed();
  return target;
}

void SculptDocument::resetHistory() {
  core_.resetHistory();
  emit changed();
}

void SculptDocument::pushSnapshot() {
  core_.pushSnapshot();
  emit changed();
}

bool SculptDocument::undo() {
  return apply(ops::Undo{}) == Change::Restored;
}

bool SculptDocument::redo() {
  return apply(ops::Redo{}) == Change::Restored;
}

void SculptDocument::setStitching(const Stitching& st) {
  if (st == core_.stitching()) return;
  core_.setStitching(st);
  emit stitchingChanged();
}

void SculptDocument::changeStitching(const Stitching& st) {
  apply(ops::Stitch{st});
}

void SculptDocument::markClean(const QString& fileName, std::optional<SculptFormat> format) {
  core_.markClean(fileName.toStdString(), format);
  emit changed();
}

}  // namespace tornex
