// Writes the pinned view pictures of pinned_views.h into a folder; run only
// to pin a change to the views on purpose (see pinned_views.h).
#include <QGuiApplication>
#include <QString>
#include <cstdio>

#include "pinned_views.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: pin_views FOLDER\n");
    return 2;
  }
  const QString folder = QString::fromLocal8Bit(argv[1]);
  int written = 0;
  for (const tornex::PinnedView& v : tornex::PinnedViews()) {
    const QString path = folder + "/" + QString::fromStdString(v.Name());
    if (!tornex::PaintPinnedView(v).save(path, "PNG", 0)) {
      std::fprintf(stderr, "pin_views: cannot write %s\n", qPrintable(path));
      return 1;
    }
    ++written;
  }
  std::printf("%d pictures written to %s\n", written, argv[1]);
  return 0;
}
