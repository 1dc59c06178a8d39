#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QStatusBar>
#include <cstring>

#include "app/collada_dialog.h"
#include "app/main_window.h"
#include "app/preview_widget.h"
#include "app/save_target.h"
#include "app/sculpt_document.h"
#include "base/atomic_file.h"
#include "export/export_driver.h"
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
// The Load dialog's filters in the order of SculptLoadType.
const char* LoadFilter(SculptLoadType t) {
  switch (t) {
    case SculptLoadType::All:
      return "All File (*.tga *.bmp *.jpg *.jpeg *.png *.obj *.txt)";
    case SculptLoadType::Bmp:
      return "BMP File (*.bmp)";
    case SculptLoadType::Tga:
      return "TGA File (*.tga)";
    case SculptLoadType::BlenderTga:
      return "Blender TGA File (*.tga)";
    case SculptLoadType::Jpeg:
      return "JPEG File (*.jpg *.jpeg)";
    case SculptLoadType::Png:
      return "PNG File (*.png)";
    case SculptLoadType::Obj:
      return "OBJ File (*.obj)";
    case SculptLoadType::Template:
      return "Template File (*.txt)";
  }
  return "";
}

// The Save dialog's filters in the order of SculptSaveType.
const char* SaveFilter(SculptSaveType t) {
  switch (t) {
    case SculptSaveType::SculptMap:
      return "TGA File (*.tga)";
    case SculptSaveType::GridObj:
      return "OBJ File (*.obj)";
    case SculptSaveType::TornexText:
      return "TORNEX Text File (*.txt)";
    case SculptSaveType::PressolinText:
      return "PRESSOLIN Text File (*.txt)";
    case SculptSaveType::KurvText:
      return "KURV Text File (*.txt)";
    case SculptSaveType::Collada:
      return "Collada File (*.dae)";
    case SculptSaveType::Png:
      return "PNG File (*.png)";
  }
  return "";
}

const QStringList kLoadFilters = [] {
  QStringList l;
  for (int k = int(SculptLoadType::All); k <= int(SculptLoadType::Template); ++k)
    l << LoadFilter(SculptLoadType(k));
  return l;
}();
const QStringList kSaveFilters = [] {
  QStringList l;
  for (int k = 1; k <= kSculptSaveTypeCount; ++k) l << SaveFilter(SculptSaveType(k));
  return l;
}();
const QStringList kBackgroundFilters = {"All File (*.jpg *.jpeg *.png *.bmp *.gif *.psd)"};
const QStringList kTextureFilters = {"All File (*.tga *.bmp *.jpg *.jpeg *.png *.psd)",
                                     "BMP File (*.bmp)",
                                     "TGA File (*.tga)",
                                     "JPEG File (*.jpg *.jpeg)",
                                     "PNG File (*.png)",
                                     "Photoshop PSD File (*.psd)"};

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
  int type = int(SculptLoadType::All);
  const QString name = chooseFile(false, "Load Sculped Prim Texture", kLoadFilters, &type, dialogStart());
  if (name.isEmpty()) return;
  loadSculpt(name, SculptLoadType(type));
}

bool MainWindow::openSculptFile(const QString& fileName) {
  return confirmDiscard() && loadSculpt(fileName, SculptLoadType::All);
}

bool MainWindow::loadSculpt(const QString& fileName, bool blenderLayout) {
  return loadSculpt(fileName, blenderLayout ? SculptLoadType::BlenderTga : SculptLoadType::All);
}

// Reads the file into a copy of the sculpt (a text file fits the grid it was
// written for, so the aspect ratio stays). Only a file that was read replaces
// the sculpt: one that cannot be used leaves the sculpt, its file name and its
// unsaved mark as they were, and the message says why.
bool MainWindow::loadSculpt(const QString& fileName, SculptLoadType type) {
  std::unique_ptr<TSPCtrlState> loaded = NewSculptState();
  *loaded = state();
  const SculptLoadResult r = LoadSculptFile(*loaded, fileName.toStdString(), type);
  if (!r.Read()) {
    showMessage(QString("%1 was not loaded: %2\nThe sculpt is unchanged.")
                    .arg(QFileInfo(fileName).fileName(), QString::fromStdString(r.Reason)));
    return false;
  }
  applyLoadedSculpt(*loaded, r, fileName);
  return true;
}

// The one step that makes a loaded sculpt the document.
void MainWindow::applyLoadedSculpt(const TSPCtrlState& loaded, const SculptLoadResult& r,
                                   const QString& fileName) {
  sculpt() = loaded;
  applyLoadedStitching(r.Stitch, r.StitchFrom);
  RefreshPreview();
  ShowAspectRatio();
  ResetTexture();
  ShowTab();
  finishChange(Change::Replaced);
  markSaved(fileName, r.SaveType ? int(*r.SaveType) : 0);
  // The file name now fills the sculpt panel: the type read, a small map's
  // coarser mesh, and levels corrected for a file gamma are said in passing.
  QStringList said;
  if (r.Stitch.Type != StitchType::Sphere) said << StitchingSaid(r.Stitch.Type, r.StitchFrom);
  if (r.Coarseness > 1) {
    const ViewerGrid faces = CoarseFaces(GridOf(loaded), r.Coarseness);
    said << QString("A small map: %1 x %2 faces in-world, the points between interpolated")
                .arg(faces.Columns)
                .arg(faces.Rows);
  }
  if (r.Gamma > 0) said << QString::fromStdString(GammaNote(r.Gamma));
  if (!said.isEmpty()) statusBar()->showMessage(said.join(" \u2014 "), 8000);
}

// Saving is refused away from Near, where the grid shown is not the one saved.
bool MainWindow::saveAllowed() {
  if (settings_.LodStep == 1) return true;
  showMessage(
      "Level of Detail is not Near.\nPlease set View - Level of Detail to Near and check the global image "
      "of a sculpted Prim saved.");
  return false;
}

bool MainWindow::saveSculptAs() {
  if (!saveAllowed()) return false;
  int type = fileType_ > 0 ? fileType_ : int(SculptSaveType::SculptMap);
  const QString name = chooseFile(true, "Save Sclpted Prim", kSaveFilters, &type, dialogStart());
  if (name.isEmpty() || type < 1 || type > kSculptSaveTypeCount) return false;
  const SaveTarget target = ResolveSaveTarget(name, SculptSaveType(type));
  return saveSculpt(target.fileName, int(target.type), true);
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
  if (currentFile().isEmpty() || fileType_ <= 0) return saveSculptAs();
  if (!saveAllowed()) return false;
  return saveSculpt(currentFile(), fileType_);
}

bool MainWindow::saveSculpt(const QString& fileName, int fileType, bool askBeforeReplacing) {
  if (fileType < 1 || fileType > kSculptSaveTypeCount) return false;
  const auto type = SculptSaveType(fileType);
  SculptSaveOptions o;
  if (type == SculptSaveType::Collada) {
    Settings edited = settings_;
    if (!colladaOptions && !colladaDlg_) colladaDlg_ = new TColladaDlg(this);
    const bool ok =
        colladaOptions ? colladaOptions(edited) : colladaDlg_->Execute(edited, &state(), stitching());
    if (!ok) return false;
    settings_ = edited;
    // The documents carry the same author text as the sculpt maps.
    o.TextureFile = textureFile_.toStdString();
    o.Stamp = ExportStamp{"ORVEL PROJECT", ""};
  }
  o.settings = settings_;
  QString target;
  try {
    if (type == SculptSaveType::Collada) {
      // An export of the sculpt as stitched, weighed while its documents are
      // written; the names are known (and asked about) before anything is.
      std::future<UploadCost> weighing;
      std::vector<ExportedFile> files =
          ColladaExportFiles(state(), stitching(), settings_, SculptSaveName(fileName.toStdString(), type),
                             o.TextureFile, o.Stamp, &weighing);
      QStringList paths, names;
      for (const ExportedFile& f : files) {
        paths << QString::fromStdString(f.name);
        names << QFileInfo(paths.last()).fileName();
      }
      if (askBeforeReplacing && !mayReplace(paths)) return false;
      StagedFiles set;
      for (const ExportedFile& f : files) set.Add(f.name, f.bytes);
      set.Commit();
      const UploadCost cost = weighing.get();
      statusBar()->showMessage(QString("Exported %1 \u2014 download weight %2")
                                   .arg(names.join(", "))
                                   .arg(cost.weight.download, 0, 'f', 2),
                               15000);
      return true;
    }
    o.Stitch = stitching();
    const QString name = QString::fromStdString(SculptSaveName(fileName.toStdString(), type));
    if (askBeforeReplacing && !mayReplace({name})) return false;
    target = QString::fromStdString(SaveSculptFile(state(), fileName.toStdString(), type, o));
  } catch (const std::exception& e) {
    showMessage(QString("Saving failed: %1").arg(QString::fromStdString(e.what())));
    return false;
  }
  markSaved(target, fileType);
  statusBar()->showMessage("Saved " + QFileInfo(target).fileName(), 10000);
  return true;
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
    picture.LoadFromFile(fileName.toStdString());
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
      bitmap.LoadFromFile(fileName.toStdString());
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
