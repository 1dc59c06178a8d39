// The editing views as they were pinned (see pinned_views.h for the table and
// how the pictures are made): every row painted again must match its picture
// pixel for pixel.
#include "pinned_views.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QString>
#include <set>
#include <sstream>
#include <string>

namespace tornex {
namespace {

const QString kFolder = QString(TORNEX_TEST_DATA) + "/views";

std::string Hex(QRgb c) {
  char text[8];
  std::snprintf(text, sizeof text, "#%06x", unsigned(c & 0xffffffu));
  return text;
}

// Empty when equal, else the size mismatch or the first differing pixel (row by row).
std::string FirstDifference(const QImage& expected, const QImage& actual) {
  if (expected.size() != actual.size()) {
    std::ostringstream o;
    o << "size " << actual.width() << "x" << actual.height() << ", pinned " << expected.width() << "x"
      << expected.height();
    return o.str();
  }
  for (int y = 0; y < expected.height(); ++y) {
    const QRgb* e = reinterpret_cast<const QRgb*>(expected.constScanLine(y));
    const QRgb* a = reinterpret_cast<const QRgb*>(actual.constScanLine(y));
    for (int x = 0; x < expected.width(); ++x)
      if ((e[x] ^ a[x]) & 0xffffffu) {
        std::ostringstream o;
        o << "first differing pixel (" << x << ", " << y << "): " << Hex(a[x]) << ", pinned " << Hex(e[x]);
        return o.str();
      }
  }
  return {};
}

TEST(PinnedViews, EveryRowPaintsItsPinnedPicture) {
  const std::vector<PinnedView> rows = PinnedViews();
  ASSERT_GE(rows.size(), 60u);
  int matched = 0;
  for (const PinnedView& v : rows) {
    const std::string name = v.Name();
    const QImage pinned(kFolder + "/" + QString::fromStdString(name));
    if (pinned.isNull()) {
      ADD_FAILURE() << name << ": no pinned picture (pin_views writes them; see pinned_views.h)";
      continue;
    }
    const std::string diff = FirstDifference(pinned.convertToFormat(QImage::Format_RGB32),
                                             PaintPinnedView(v).convertToFormat(QImage::Format_RGB32));
    if (diff.empty())
      ++matched;
    else
      ADD_FAILURE() << name << ": " << diff;
  }
  EXPECT_EQ(matched, int(rows.size()));
}

// A picture that no row paints any more is a leftover of an older table.
TEST(PinnedViews, FolderHoldsOnlyTheTablesPictures) {
  std::set<std::string> names;
  for (const PinnedView& v : PinnedViews()) EXPECT_TRUE(names.insert(v.Name()).second) << v.Name();
  for (const QString& file : QDir(kFolder).entryList({"*.png"}, QDir::Files))
    EXPECT_TRUE(names.count(file.toStdString())) << file.toStdString() << " is in no row";
}

}  // namespace
}  // namespace tornex
