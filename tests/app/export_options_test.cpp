// Every export option through every desktop front end: given on the command
// line, set in the dialog's control, or stored in the settings file, the same
// value gives the same files byte for byte. (tests/web drives the page's form
// against the command line the same way.)
#include "files/export_options.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QSettings>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <regex>

#include "app/collada_dialog.h"
#include "app/settings_store.h"
#include "app/spin_edit.h"
#include "base/atomic_file.h"
#include "editors/extrusion_shapes.h"
#include "files/export_sculpt.h"
#include "files/file_io.h"
#include "files/sculpt_files.h"
#include "model/sculpt.h"

namespace tornex {
namespace {

namespace fs = std::filesystem;

using FileSet = std::vector<std::pair<std::string, std::string>>;

// The files in a folder by name, without the lines that carry the time of the export.
FileSet FilesIn(const fs::path& folder) {
  FileSet set;
  for (const auto& e : fs::directory_iterator(folder)) {
    std::string bytes = ReadWholeFile(e.path().string());
    static const std::regex kStamp("<(created|modified)>[^<]*</(created|modified)>");
    if (e.path().extension() == ".dae") bytes = std::regex_replace(bytes, kStamp, "");
    set.emplace_back(e.path().filename().string(), std::move(bytes));
  }
  std::sort(set.begin(), set.end());
  return set;
}

// A value other than the default: a third of the way into a number's range,
// a flag turned over, a list's last item.
double SampleValue(const ExportOption& o) {
  switch (o.kind) {
    case OptionKind::Number:
      return CheckedOptionValue(o, o.min + (o.max - o.min) / 3);
    case OptionKind::Flag:
      return 1 - DefaultOptionValue(o);
    case OptionKind::Choice:
      return double(o.choices.size() - 1);
  }
  return 0;
}

// The value as the settings file holds it, in the setting's own type.
QVariant StoredValue(const ExportOption& o, double v) {
  return std::visit(
      [&](auto member) -> QVariant {
        using T = std::remove_reference_t<decltype(Settings{}.*member)>;
        if constexpr (std::is_same_v<T, bool>)
          return v != 0;
        else if constexpr (std::is_same_v<T, int>)
          return int(v);
        else
          return v;
      },
      o.field);
}

class ExportOptionsFrontEnds : public ::testing::Test {
 protected:
  void SetUp() override {
    // A pentagonal prism: its sides meet at 72 degrees, between the default
    // hard angle and the sample one, so the hard angle shows in the normals.
    auto s = NewSculptState();
    InitSculpt(*s, 0);
    CopyCPToDP(*s);
    ExtrusionPolygon(*s, 5, true, StitchType::Sphere);
    input_ = dir_.filePath("prism.tga").toStdString();
    SaveSculptFile(*s, input_, SculptFormat::Tga, {});
    state_ = NewSculptState();
    InitSculpt(*state_, 0);
    loaded_ = LoadSculptFile(*state_, input_);
    ASSERT_TRUE(loaded_.Read()) << loaded_.Reason;
  }

  fs::path Folder(const std::string& name) const {
    const fs::path folder = dir_.filePath(QString::fromStdString(name)).toStdString();
    fs::create_directories(folder);
    return folder;
  }

  // The export the window makes with the settings, as Save writes it.
  FileSet Export(const Settings& settings, const std::string& name) const {
    const fs::path folder = Folder(name);
    SculptExportOptions o;
    o.settings = settings;
    o.Stitch = loaded_.Stitch;
    o.Stamp = ExportStamp{"ORVEL PROJECT", "2024-05-06T07:08:09"};
    ExportSculpt(*state_, (folder / "prism.dae").string(), o);
    return FilesIn(folder);
  }

  FileSet ExportWithCli(const std::vector<std::string>& args, const std::string& name) const {
    const fs::path folder = Folder(name);
    std::string command = std::string("'") + TORNEX_CLI + "' export '" + input_ + "' -o '" +
                          (folder / "prism.dae").string() + "' --no-sync";
    for (const std::string& a : args) command += " '" + a + "'";
    command += " >/dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return FilesIn(folder);
  }

  QTemporaryDir dir_;
  std::string input_;
  decltype(NewSculptState()) state_;
  SculptLoadResult loaded_;
};

TEST_F(ExportOptionsFrontEnds, EachOptionGivesTheSameExportThroughEveryFrontEnd) {
  const FileSet defaults = Export(Settings{}, "defaults");
  for (const ExportOption& o : ExportOptions()) {
    const double sample = SampleValue(o);
    SCOPED_TRACE(o.name + " = " + std::to_string(sample));
    Settings expected;
    SetOptionValue(o, expected, sample);

    // The dialog: its control set, then OK's reading of the controls.
    TColladaDlg dlg;
    dlg.loadSettings(Settings{});
    QWidget* control = dlg.findChild<QWidget*>(QString::fromStdString(o.dialogControl));
    ASSERT_NE(control, nullptr);
    if (auto* field = qobject_cast<TBMDSpinEdit*>(control))
      field->setText(QString::number(sample, 'f', o.decimals));
    else if (auto* box = qobject_cast<QCheckBox*>(control))
      box->setChecked(sample != 0);
    else if (auto* list = qobject_cast<QComboBox*>(control))
      list->setCurrentIndex(int(sample));
    Settings fromDialog;
    dlg.storeSettings(fromDialog);

    // The settings file: the value under its key, read at start.
    const QString file = dir_.filePath(QString::fromStdString(o.name + ".ini"));
    {
      QSettings st(file, QSettings::IniFormat);
      st.setValue(QString::fromStdString(o.settingsGroup + "/" + o.settingsKey), StoredValue(o, sample));
    }
    QSettings st(file, QSettings::IniFormat);
    const Settings fromStore = LoadSettings(st);

    for (const ExportOption& each : ExportOptions()) {
      EXPECT_EQ(OptionValue(each, fromDialog), OptionValue(each, expected)) << "dialog: " << each.name;
      EXPECT_EQ(OptionValue(each, fromStore), OptionValue(each, expected)) << "store: " << each.name;
    }
    const FileSet cli = ExportWithCli(OptionCliArgs(o, sample), o.name + "-cli");
    EXPECT_NE(cli, defaults) << "the option changed nothing";
    EXPECT_TRUE(Export(fromDialog, o.name + "-dialog") == cli) << "the dialog's export differs";
    EXPECT_TRUE(Export(fromStore, o.name + "-store") == cli) << "the stored settings' export differs";
  }
}

}  // namespace
}  // namespace tornex
