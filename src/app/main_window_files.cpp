#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <cstring>

#include "app/collada_dialog.h"
#include "app/main_window.h"
#include "app/preview_widget.h"
#include "app/save_target.h"
#include "app/sculpt_document.h"
#include "files/export_sculpt.h"
#include "files/file_formats.h"
#include "files/file_io.h"
#include "files/sculpt_files.h"
#include "imaging/bitmap.h"
#include "imaging/resample.h"
#include "model/sculpt.h"
#include "model/sculpt_map.h"
#include "render/editor_canvas.h"
#include "render/grid_texture.h"
#include "render/picture_image.h"

namespace tornex {

namespace {

QStringList Filters(FileDialog dialog) {
  QStringList l;
  for (const std::string& f : DialogFilters(dialog)) l << QString::fromStdString(f);
  return l;
}

const QStringList kLoadFilters = Filters(FileDialog::Load);
const QStringList kSaveFilters = Filters(FileDialog::Save);
const QStringList kBackgroundFilters = Filters(FileDialog::Background);
const QStringList kTextureFilters = Filters(FileDialog::Texture);

// Qt's own dialog, so the filters and the chosen type behave the same everywhere.
// It starts at `start` (a folder, or a file whose name is filled in) with the
// filter *fileType (1-based) chosen.
QString RunFileDialog(QWidget* parent, bool save, const QString& title, const QStringList& filters,
                      int* fileType, const QString& start) {
  QFileDialog dialog(parent, title);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  // The dialog would ask about the name as typed, which need not be the file
  // written (the type adds its extension): the window asks about that one.
  if (save) dialog.setOption(QFileDialog::DontConfirmOverwrite);
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  dialog.setNameFilters(filters);
  if (fileType && *fileType >= 1 && *fileType <= filters.size())
    dialog.selectNameFilter(filters[*fileType - 1]);
  const QFileInfo info(start);
  if (!start.isEmpty() && info.isDir()) {
    dialog.setDirectory(start);
  } else if (!start.isEmpty()) {
    dialog.setDirectory(info.absolutePath());
    dialog.selectFile(info.fileName());
  }
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  if (fileType) *fileType = int(filters.indexOf(dialog.selectedNameFilter())) + 1;
  return dialog.selectedFiles().first();
}

}  // namespace

// ---------------------------------------------------------------------------
// Sculpt files

// Where a sculpt dialog starts: at the current file, else in the folder used last.
QString MainWindow::dialogStart() const {
  const QString file = currentFile();
  if (!file.isEmpty() && QFileInfo(file).absoluteDir().exists()) return QFileInfo(file).absoluteFilePath();
  return QString::fromStdString(settings_.LastFolder);
}

QString MainWindow::chooseFile(bool save, const QString& title, const QStringList& filters, int* fileType,
                               const QString& start) {
  const FileChooser& chooser = save ? saveFileChooser : openFileChooser;
  const QString name = chooser ? chooser(title, filters, fileType)
                               : RunFileDialog(this, save, title, filters, fileType, start);
  if (!name.isEmpty()) settings_.LastFolder = QFileInfo(name).absolutePath().toStdString();
  return name;
}

void MainWindow::openSculpt() {
  if (!confirmDiscard()) return;
  int filter = DialogFilterNumber(FileDialog::Load, std::nullopt);
  const QString name = chooseFile(false, "Load Sculped Prim Texture", kLoadFilters, &filter, dialogStart());
  if (name.isEmpty()) return;
  loadSculpt(name, DialogFilterFormat(FileDialog::Load, filter));
}

bool MainWindow::openSculptFile(const QString& fileName) {
  return confirmDiscard() && loadSculpt(fileName, std::nullopt);
}

bool MainWindow::loadSculpt(const QString& fileName, bool blenderLayout) {
  return loadSculpt(fileName, blenderLayout ? std::optional(SculptFormat::BlenderTga) : std::nullopt);
}

// Only a file that was read replaces the sculpt: one that cannot be used
// leaves the sculpt, its file name and its unsaved mark as they were, and the
// message says why. The format chosen in the dialog matters only for the 3-D
// package's layout; the name's extension chooses the reader.
bool MainWindow::loadSculpt(const QString& fileName, std::optional<SculptFormat> chosen) {
  SculptLoadOptions o;
  o.BlenderLayout = chosen == SculptFormat::BlenderTga;
  const SculptLoadResult r = document().openFile(fileName, o);
  if (!r.Read()) {
    showMessage(NotLoadedText(fileName, QString::fromStdString(r.Reason)));
    return false;
  }
  applyLoadedSculpt(r, fileName);
  return true;
}

// "vase.png was not loaded: why", naming the file once (the reason names it
// by its path, or by its name), then what the window shows instead.
QString MainWindow::NotLoadedText(const QString& fileName, const QString& reason) const {
  const QString name = QFileInfo(fileName).fileName();
  QString why = reason;
  for (const QString& named : {fileName + ": ", name + ": "})
    if (why.startsWith(named)) why = why.mid(named.size());
  QString shown;
  if (!currentFile().isEmpty())
    shown = QString("%1 is still shown.").arg(QFileInfo(currentFile()).fileName());
  else if (isModified())
    shown = "The sculpt you were editing is still shown.";
  else
    shown = "The initial sculpt is shown.";
  return QString("%1 was not loaded: %2\n%3").arg(name, why, shown);
}

// What the window shows of a sculpt the document has opened.
void MainWindow::applyLoadedSculpt(const SculptLoadResult& r, const QString& fileName) {
  showStitching();  // the aspect ratio, the stitching and the preview mesh
  ResetTexture();
  ShowTab();
  markSaved(fileName, r.SaveType);
  // The file name now fills the sculpt panel: the type read, a small map's
  // coarser mesh, and levels corrected for a file gamma are said in passing.
  QStringList said;
  if (r.StitchTolerant)
    said << QString(
                "Stitching detected with tolerance (lossy or near-equal edges): %1; if that is wrong, "
                "choose the type in Shape \u2013 Stitching")
                .arg(StitchTypeCaption(r.Stitch.Type));
  else if (r.Stitch.Type != StitchType::Sphere)
    said << StitchingSaid(r.Stitch.Type, r.StitchFrom);
  if (r.Coarseness > 1) {
    const ViewerGrid faces = CoarseFaces(GridOf(state()), r.Coarseness);
    said << QString("A small map: %1 x %2 faces in-world, the points between interpolated")
                .arg(faces.Columns)
                .arg(faces.Rows);
  }
  if (r.Gamma > 0) said << QString::fromStdString(GammaNote(r.Gamma));
  if (!said.isEmpty()) showStatusMessage(said.join(" \u2014 "), r.StitchTolerant ? 20000 : 8000);
}

// Saving is refused away from Near, where the grid shown is not the one saved.
bool MainWindow::saveAllowed() {
  if (settings_.LodStep == 1) return true;
  showMessage(
      "Level of Detail is not Near.\nPlease set View - Level of Detail to Near and check the global image "
      "of a sculpted Prim saved.");
  return false;
}

// Declining to replace a file goes back to the dialog with the name as typed
// and the type as chosen, so another name is one edit away.
bool MainWindow::saveSculptAs() {
  if (!saveAllowed()) return false;
  int filter =
      DialogFilterNumber(FileDialog::Save, document_->core().saveFormat().value_or(SculptFormat::Tga));
  QString start = dialogStart();
  for (;;) {
    const QString name = chooseFile(true, "Save Sclpted Prim", kSaveFilters, &filter, start);
    const std::optional<SculptFormat> chosen = DialogFilterFormat(FileDialog::Save, filter);
    if (name.isEmpty() || !chosen) return false;
    const SaveTarget target = ResolveSaveTarget(name, *chosen);
    const SaveOutcome outcome = saveTo(target.fileName, target.format, true);
    if (outcome != SaveOutcome::NotReplaced) return outcome == SaveOutcome::Saved;
    start = name;
  }
}

// Asked before a save replaces files other than the current one: true to go on.
bool MainWindow::mayReplace(const QStringList& fileNames) {
  QStringList existing;
  for (const QString& f : fileNames)
    if (QFileInfo::exists(f)) existing << QFileInfo(f).fileName();
  if (existing.isEmpty()) return true;
  if (confirmReplace) return confirmReplace(existing);
  const QString text =
      existing.size() == 1
          ? QString("%1 already exists.\nDo you want to replace it?").arg(existing.first())
          : QString("These files already exist:\n%1\nDo you want to replace them?").arg(existing.join("\n"));
  return QMessageBox::question(this, "Save Sclpted Prim", text, QMessageBox::Yes | QMessageBox::No,
                               QMessageBox::No) == QMessageBox::Yes;
}

bool MainWindow::saveCurrent() {
  const std::optional<SculptFormat> format = document_->core().saveFormat();
  if (currentFile().isEmpty() || !format) return saveSculptAs();
  if (!saveAllowed()) return false;
  return saveSculpt(currentFile(), *format);
}

bool MainWindow::saveSculpt(const QString& fileName, SculptFormat format, bool askBeforeReplacing) {
  return saveTo(fileName, format, askBeforeReplacing) == SaveOutcome::Saved;
}

MainWindow::SaveOutcome MainWindow::saveTo(const QString& fileName, SculptFormat format,
                                           bool askBeforeReplacing) {
  if (FormatRow(format).uses & kExports) return exportSculpt(fileName, format, askBeforeReplacing);
  if (!(FormatRow(format).uses & kSaves)) return SaveOutcome::Failed;
  QString target;
  try {
    const QString name = QString::fromStdString(SculptSaveName(fileName.toStdString(), format));
    if (askBeforeReplacing && !mayReplace({name})) return SaveOutcome::NotReplaced;
    target = document().saveFile(fileName, format, settings_);
  } catch (const std::exception& e) {
    showMessage(QString("Saving failed: %1").arg(QString::fromStdString(e.what())));
    return SaveOutcome::Failed;
  }
  markSaved(target, format);
  showStatusMessage("Saved " + QFileInfo(target).fileName());
  return SaveOutcome::Saved;
}

// Save's export rows: the COLLADA dialog edits the export settings, its
// format preset to the row chosen, then the sculpt as stitched is exported,
// weighed while its files are written; the names are known (and asked about)
// before anything is written. An export is no save of the sculpt: the
// current file and its mark stay.
MainWindow::SaveOutcome MainWindow::exportSculpt(const QString& fileName, SculptFormat format,
                                                 bool askBeforeReplacing) {
  Settings edited = settings_;
  ChooseExportFormat(edited, format);
  if (!colladaOptions && !colladaDlg_) colladaDlg_ = new TColladaDlg(this);
  const bool ok =
      colladaOptions ? colladaOptions(edited) : colladaDlg_->Execute(edited, &state(), stitching());
  if (!ok) return SaveOutcome::Failed;
  settings_ = edited;
  SculptExportOptions o;
  o.settings = settings_;
  o.TextureFile = textureFile_.toStdString();
  o.Stamp = ExportStamp{"ORVEL PROJECT", ""};  // the same author text as the sculpt maps
  o.Weigh = true;
  if (askBeforeReplacing)
    o.MayWrite = [this](const std::vector<std::string>& files) {
      QStringList paths;
      for (const std::string& f : files) paths << QString::fromStdString(f);
      return mayReplace(paths);
    };
  try {
    // The files are named after the name Save gives the export row the dialog lists.
    const SculptExportResult r =
        document_->core().exportTo(SculptSaveName(fileName.toStdString(), SculptFormat::Collada), o);
    if (!r.Written) return SaveOutcome::NotReplaced;  // MayWrite was told not to replace them
    QStringList names;
    for (const std::string& f : r.Files) names << QFileInfo(QString::fromStdString(f)).fileName();
    showStatusMessage(QString("Exported %1 \u2014 download weight %2")
                          .arg(names.join(", "))
                          .arg(r.Cost->weight.download, 0, 'f', 2),
                      15000);
    return SaveOutcome::Saved;
  } catch (const std::exception& e) {
    showMessage(QString("Saving failed: %1").arg(QString::fromStdString(e.what())));
    return SaveOutcome::Failed;
  }
}

void MainWindow::openTexture() {
  const QString start = textureFile_.isEmpty() ? QString::fromStdString(settings_.LastFolder) : textureFile_;
  const QString name = chooseFile(false, "Load Texture", kTextureFilters, nullptr, start);
  if (!name.isEmpty()) LoadTexture(name);
}

bool MainWindow::LoadTexture(const QString& fileName) {
  const QString shortName = QFileInfo(fileName).fileName();
  TVCLBitmapEx picture;
  try {
    LoadPictureFile(picture, fileName.toStdString());
    if (picture.Empty()) {
      showMessage(QString("%1: this kind of file holds no picture.").arg(shortName));
      return false;
    }
    const GridSize g = GridOf(state());
    picture.Resample(g.TexW, g.TexH, rfLanczos3);
  } catch (const std::exception& e) {
    showMessage(QString::fromStdString(e.what()));
    return false;
  }
  QImage image = ToQImage(picture);
  if (image.format() != QImage::Format_ARGB32) image = image.convertToFormat(QImage::Format_ARGB32);
  preview_->setTextureImage(ToTextureImage(image));
  textureFile_ = fileName;
  texturePanel_->setText("Texture:" + shortName);
  return true;
}

// ---------------------------------------------------------------------------
// Background pictures of the profile tabs

void MainWindow::openBackground() {
  const char* title = features().backgroundTitle;
  if (!title) return;
  const QString name =
      chooseFile(false, title, kBackgroundFilters, nullptr, QString::fromStdString(settings_.LastFolder));
  if (!name.isEmpty()) loadBackground(name);
}

bool MainWindow::loadBackground(const QString& fileName) {
  if (!features().backgroundTitle) return false;
  const QString shortName = QFileInfo(fileName).fileName();
  QImage picture;
  try {
    if (PictureKindOf(fileName.toStdString()) != TPictureKind::None) {
      TVCLBitmapEx bitmap;
      LoadPictureFile(bitmap, fileName.toStdString());
      bitmap.Resample(kBackgroundSize, kBackgroundSize, rfLanczos3);
      picture = ToQImage(bitmap).convertToFormat(QImage::Format_RGB32);
    } else {
      // Other pictures (GIF) through Qt's readers, then the same resampling.
      QImage read(fileName);
      if (read.isNull()) {
        showMessage(QString("%1 could not be loaded as a picture.").arg(shortName));
        return false;
      }
      read = read.convertToFormat(QImage::Format_ARGB32);
      TVCLBitmapEx bitmap(read.width(), read.height());
      for (int y = 0; y < read.height(); ++y)
        std::memcpy(bitmap.ScanLine(y), read.constScanLine(y), size_t(read.width()) * 4);
      bitmap.Resample(kBackgroundSize, kBackgroundSize, rfLanczos3);
      picture = ToQImage(bitmap).convertToFormat(QImage::Format_RGB32);
    }
  } catch (const std::exception& e) {
    showMessage(QString::fromStdString(e.what()));
    return false;
  }
  Background& b = backgrounds_[TabIndex(tab_)];
  b.picture = picture;
  b.loaded = true;
  b.displayed = true;
  redrawView();
  updateActions();
  return true;
}

}  // namespace tornex
