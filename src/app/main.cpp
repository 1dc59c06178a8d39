#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

#include "app/main_window.h"
#include "app/preview_widget.h"

int main(int argc, char** argv) {
  QElapsedTimer sinceStart;
  sinceStart.start();
  QApplication app(argc, argv);
  QApplication::setApplicationName("TORNEX PRO");
  QApplication::setOrganizationName("ORVEL PROJECT");
  QApplication::setApplicationDisplayName("TORNEX PRO");

  tornex::MainWindow window;
  // For start-up measurements: report the first painted frame of the preview,
  // and optionally quit right after it.
  const bool report = qEnvironmentVariableIsSet("TORNEX_REPORT_FIRST_FRAME");
  QObject::connect(window.preview(), &tornex::PreviewWidget::firstFramePainted, &app, [&] {
    if (!report) return;
    std::fprintf(stderr, "first frame after %.1f ms\n", sinceStart.nsecsElapsed() / 1e6);
    if (qEnvironmentVariable("TORNEX_REPORT_FIRST_FRAME") == "exit") QTimer::singleShot(0, &app, [&] { window.close(); });
  });
  window.show();
  return app.exec();
}
