#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "app/about_box.h"
#include "app/main_window.h"
#include "app/plugins.h"
#include "app/preview_widget.h"
#include "app/splash.h"
#include "base/heap.h"

namespace {

void SetNames() {
  QCoreApplication::setApplicationName("TORNEX PRO");
  QCoreApplication::setOrganizationName("ORVEL PROJECT");
  QCoreApplication::setApplicationVersion(TORNEX_VERSION);
}

struct InfoOptions {
  QCommandLineOption version;
  QCommandLineOption plugins;
};

InfoOptions SetUpParser(QCommandLineParser& parser) {
  parser.setApplicationDescription("TORNEX PRO - an editor for the sculpted prims of Second Life.");
  parser.addHelpOption();
  InfoOptions options{parser.addVersionOption(),
                      QCommandLineOption("plugins",
                                         "List the plug-in folders in search order, the plug-ins found there "
                                         "and the files refused, then exit.")};
  parser.addOption(options.plugins);
  parser.addPositionalArgument(
      "file", "A sculpt map (.tga .png .bmp .jpg), grid OBJ or editor text file to open.", "[file]");
  return options;
}

// The version as Qt says it, then every library the program ships with its licence.
[[noreturn]] void PrintVersion() {
  std::printf("%s %s\nbuilt with:\n", qPrintable(QCoreApplication::applicationName()),
              qPrintable(QCoreApplication::applicationVersion()));
  for (const tornex::LibraryCredit& c : tornex::TAboutBox::Credits())
    std::printf("  %s\n", tornex::CreditLine(c).c_str());
  std::fflush(stdout);
  std::exit(EXIT_SUCCESS);
}

// What the Tools menu would offer, and why a file is not in it.
void PrintPlugins() {
  const QStringList folders = tornex::PluginHost::SearchFolders();
  std::printf("plug-in folders, in search order:\n");
  for (const QString& f : folders) std::printf("  %s\n", qPrintable(f));
  tornex::PluginHost host;
  host.LoadPlugins(folders);
  std::printf("loaded:\n");
  for (int k = 0; k < host.Count(); ++k)
    std::printf("  %s  %s\n", qPrintable(host.Caption(k)), qPrintable(host.FilePath(k)));
  std::printf("refused:\n");
  for (const QString& line : host.Skipped()) std::printf("  %s\n", qPrintable(line));
  std::fflush(stdout);
}

// --version, --plugins and --help are answered before the GUI exists, so they work
// without a display. Everything else, Qt's own options too, goes to the
// application as before.
void AnswerWithoutDisplay(int argc, char** argv) {
  static const QStringList kInfoOptions = {"-v", "--version",  "-h",       "--help",
                                           "-?", "--help-all", "--plugins"};
  QStringList arguments;
  bool info = false;
  for (int k = 0; k < argc; ++k) {
    arguments << QString::fromLocal8Bit(argv[k]);
    if (k > 0 && kInfoOptions.contains(arguments.last())) info = true;
  }
  if (!info) return;
  QCoreApplication core(argc, argv);
  SetNames();
  QCommandLineParser parser;
  const InfoOptions options = SetUpParser(parser);
  const bool parsed = parser.parse(arguments);
  const bool help = parsed && (parser.isSet("help") || parser.isSet("help-all"));
  if (parsed && parser.isSet(options.version)) PrintVersion();
  if (parsed && parser.isSet(options.plugins) && !help) {
    PrintPlugins();
    std::exit(EXIT_SUCCESS);
  }
  parser.process(arguments);  // prints the help or what is wrong, and exits
}

// Without a display Qt aborts with advice to reinstall; say what is missing
// instead. A platform chosen by the user (QT_QPA_PLATFORM, -platform) is left to Qt.
bool DisplayNamed(int argc, char** argv) {
  if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) return true;
  for (int k = 1; k < argc; ++k)
    if (std::strcmp(argv[k], "-platform") == 0 || std::strncmp(argv[k], "-platform=", 10) == 0) return true;
  return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

}  // namespace

int main(int argc, char** argv) {
  tornex::KeepFreedHeap();
  QElapsedTimer sinceStart;
  sinceStart.start();
  AnswerWithoutDisplay(argc, argv);
  if (!DisplayNamed(argc, argv)) {
    std::fprintf(stderr,
                 "tornex: no display to open the window on (DISPLAY and WAYLAND_DISPLAY are not set); "
                 "tornex-cli works without one\n");
    return 1;
  }
  QApplication app(argc, argv);
  SetNames();

  QCommandLineParser parser;
  SetUpParser(parser);
  parser.process(app);

  tornex::TSplashFrm* splash = tornex::TSplashFrm::showNow();
  tornex::MainWindow window;
  // For start-up measurements: report the first painted frame of the preview,
  // and optionally quit right after it. The frame may come inside a nested
  // loop (the splash waiting for the window), where quitting would be lost,
  // so the quit waits for the main loop itself.
  const QString report = qEnvironmentVariable("TORNEX_REPORT_FIRST_FRAME");
  // For checking an installation without a desktop: the window as it first
  // shows, saved as a picture (a screen grab would show the splash on top).
  const QString picture = qEnvironmentVariable("TORNEX_FIRST_FRAME_PICTURE");
  std::function<void()> quitFromMainLoop = [&] {
    if (QThread::currentThread()->loopLevel() == 1)
      QApplication::quit();
    else
      QTimer::singleShot(10, &app, quitFromMainLoop);
  };
  QObject::connect(window.preview(), &tornex::PreviewWidget::firstFramePainted, &app, [&] {
    // After the paint that announced the frame, not inside it.
    if (!picture.isEmpty())
      QTimer::singleShot(0, &window, [&] {
        if (!window.grab().save(picture)) std::fprintf(stderr, "could not save %s\n", qPrintable(picture));
      });
    if (report.isEmpty()) return;
    std::fprintf(stderr, "first frame after %.1f ms\n", double(sinceStart.nsecsElapsed()) / 1e6);
    if (report == "exit") QTimer::singleShot(0, &app, quitFromMainLoop);
  });
  window.show();
  splash->finish(&window);
  if (!parser.positionalArguments().isEmpty()) window.openSculptFile(parser.positionalArguments().first());
  return app.exec();
}
