#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <functional>
#include <cstdio>

#include "app/main_window.h"
#include "app/preview_widget.h"
#include "app/splash.h"

int main(int argc, char** argv) {
  QElapsedTimer sinceStart;
  sinceStart.start();
  QApplication app(argc, argv);
  QApplication::setApplicationName("TORNEX PRO");
  QApplication::setOrganizationName("ORVEL PROJECT");
  QApplication::setApplicationVersion(TORNEX_VERSION);

  QCommandLineParser parser;
  parser.setApplicationDescription("TORNEX PRO - an editor for the sculpted prims of Second Life.");
  parser.addHelpOption();
  parser.addVersionOption();
  parser.addPositionalArgument("file", "A sculpt map (.tga .png .bmp .jpg), grid OBJ or editor text file to open.",
                               "[file]");
  parser.process(app);

  tornex::TSplashFrm* splash = tornex::TSplashFrm::showNow();
  tornex::MainWindow window;
  // For start-up measurements: report the first painted frame of the preview,
  // and optionally quit right after it. The frame may come inside a nested
  // loop (the splash waiting for the window), where quitting would be lost,
  // so the quit waits for the main loop itself.
  const QString report = qEnvironmentVariable("TORNEX_REPORT_FIRST_FRAME");
  std::function<void()> quitFromMainLoop = [&] {
    if (QThread::currentThread()->loopLevel() == 1)
      QApplication::quit();
    else
      QTimer::singleShot(10, &app, quitFromMainLoop);
  };
  QObject::connect(window.preview(), &tornex::PreviewWidget::firstFramePainted, &app, [&] {
    if (report.isEmpty()) return;
    std::fprintf(stderr, "first frame after %.1f ms\n", double(sinceStart.nsecsElapsed()) / 1e6);
    if (report == "exit") QTimer::singleShot(0, &app, quitFromMainLoop);
  });
  window.show();
  splash->finish(&window);
  if (!parser.positionalArguments().isEmpty()) window.loadSculpt(parser.positionalArguments().first(), false);
  return app.exec();
}
