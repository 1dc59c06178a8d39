#pragma once
// TSplashFrm: the picture shown while the program starts. It closes and frees
// itself when it loses activation or, through finish(), when the main window
// has come up; hold it in a QPointer.

#include <QPixmap>
#include <QSplashScreen>

namespace tornex {

class TSplashFrm : public QSplashScreen {
  Q_OBJECT

 public:
  TSplashFrm();

  // Creates the splash window, shows it centred on the screen and paints it
  // at once, before the event loop runs.
  static TSplashFrm* showNow();

  // The 512 x 256 picture that fills the window.
  static QPixmap SplashPicture();

 protected:
  bool event(QEvent* e) override;
};

}  // namespace tornex
