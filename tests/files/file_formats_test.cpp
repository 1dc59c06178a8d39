#include "files/file_formats.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace tornex {
namespace {

// The picture dialogs list what the pictures' reader and Qt's GIF reader take;
// the window's test pins the Load and Save lists.
TEST(FileFormatsTest, PictureDialogFilters) {
  EXPECT_EQ(DialogFilters(FileDialog::Texture),
            (std::vector<std::string>{"All File (*.tga *.bmp *.jpg *.jpeg *.png *.psd)", "BMP File (*.bmp)",
                                      "TGA File (*.tga)", "JPEG File (*.jpg *.jpeg)", "PNG File (*.png)",
                                      "Photoshop PSD File (*.psd)"}));
  EXPECT_EQ(DialogFilters(FileDialog::Background),
            std::vector<std::string>{"All File (*.jpg *.jpeg *.png *.bmp *.gif *.psd)"});
}

// Each filter a dialog lists maps to one row and back; "All File" and numbers
// outside the list map to no row; no two rows share a place in a dialog.
TEST(FileFormatsTest, FilterNumbersAndRowsAgree) {
  for (const FileDialog d :
       {FileDialog::Load, FileDialog::Save, FileDialog::Texture, FileDialog::Background}) {
    const int count = int(DialogFilters(d).size());
    const bool hasAll = d != FileDialog::Save;
    EXPECT_EQ(DialogFilterNumber(d, std::nullopt), hasAll ? 1 : 0);
    EXPECT_FALSE(DialogFilterFormat(d, 0));
    EXPECT_FALSE(DialogFilterFormat(d, count + 1));
    std::set<SculptFormat> seen;
    for (int number = hasAll ? 2 : 1; number <= count; ++number) {
      const std::optional<SculptFormat> f = DialogFilterFormat(d, number);
      ASSERT_TRUE(f) << number;
      EXPECT_TRUE(seen.insert(*f).second) << number;
      EXPECT_EQ(DialogFilterNumber(d, *f), number);
      EXPECT_EQ(DialogFilters(d)[size_t(number - 1)].rfind(std::string(FormatRow(*f).caption) + " (", 0), 0u);
    }
  }
  // A row no dialog lists has no number there.
  EXPECT_EQ(DialogFilterNumber(FileDialog::Save, SculptFormat::Bmp), 0);
  EXPECT_EQ(DialogFilterNumber(FileDialog::Load, SculptFormat::Gltf), 0);

  std::set<std::pair<int, int>> places;  // (dialog, place)
  for (const FileFormat& f : kFileFormats) {
    if (f.openOrder > 0) {
      EXPECT_TRUE(places.insert({0, f.openOrder}).second) << f.caption;
    }
    if (f.saveOrder > 0) {
      EXPECT_TRUE(places.insert({1, f.saveOrder}).second) << f.caption;
    }
  }
}

// A typed extension that Save writes chooses its row: the chosen row when it
// has that extension (the three text formats), else the first that has it.
TEST(FileFormatsTest, SaveFormatOfATypedName) {
  struct Case {
    const char* typed;
    SculptFormat chosen;
    std::optional<SculptFormat> format;
  } cases[] = {
      {"a.tga", SculptFormat::Png, SculptFormat::Tga},
      {"a.PNG", SculptFormat::Tga, SculptFormat::Png},
      {"a.obj", SculptFormat::KurvText, SculptFormat::GridObj},
      {"a.dae", SculptFormat::Tga, SculptFormat::Collada},
      {"a.txt", SculptFormat::KurvText, SculptFormat::KurvText},
      {"a.Txt", SculptFormat::PressolinText, SculptFormat::PressolinText},
      {"a.txt", SculptFormat::GridObj, SculptFormat::TornexText},
      {"a.bmp", SculptFormat::Tga, std::nullopt},            // loaded, never saved
      {"a.glb", SculptFormat::Collada, SculptFormat::Gltf},  // a glTF name is a glTF export
      {"a.v2", SculptFormat::Png, std::nullopt},
      {"d.obj/a", SculptFormat::Tga, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(SaveFormatOfName(c.typed, c.chosen), c.format) << c.typed;
}

// The export format is a setting: each export row sets it and reads back.
TEST(FileFormatsTest, ExportFormatFollowsTheSetting) {
  Settings s;
  EXPECT_EQ(ExportFormatOf(s), SculptFormat::Collada);
  for (const SculptFormat f : {SculptFormat::Gltf, SculptFormat::Collada, SculptFormat::Gltf}) {
    ChooseExportFormat(s, f);
    EXPECT_EQ(ExportFormatOf(s), f);
  }
  EXPECT_TRUE(s.SaveGLTF);
}

TEST(FileFormatsTest, PictureKindFollowsTheLastExtensionWithoutCase) {
  const struct {
    const char* name;
    TPictureKind kind;
  } cases[] = {
      {"a.jpg", TPictureKind::Jpeg},  {"a.JPG", TPictureKind::Jpeg},        {"a.Jpeg", TPictureKind::Jpeg},
      {"a.PnG", TPictureKind::Png},   {"x/a.psd", TPictureKind::Psd},       {"a.BMP", TPictureKind::Bmp},
      {"a.b.tga", TPictureKind::Tga}, {"a.tga.gif", TPictureKind::None},    {"a.gif", TPictureKind::None},
      {"tga", TPictureKind::None},    {"dir.png/file", TPictureKind::None}, {"a.", TPictureKind::None},
  };
  for (const auto& c : cases) EXPECT_EQ(PictureKindOf(c.name), c.kind) << c.name;
}

}  // namespace

}  // namespace tornex
