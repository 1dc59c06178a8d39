#pragma once
// The window tests' common ground: settings in a temporary folder, the real
// window shown and active, and helpers that drive its 2-D view with the mouse.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollArea>
#include <QSettings>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

#include "app/edit_view.h"
#include "app/main_window.h"
#include "app/preview_widget.h"

namespace tornex {

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(settingsDir_.isValid());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir_.path());
  }
  void TearDown() override { w_.reset(); }

  // Shows a new window (replacing the current one) and waits for its first frame.
  MainWindow* start() {
    w_.reset();
    w_ = std::make_unique<MainWindow>();
    w_->askSaveChanges = [] { return int(QMessageBox::Discard); };  // never a blocking question
    w_->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(w_.get()));
    w_->activateWindow();
    QApplication::setActiveWindow(w_.get());  // shortcuts need the active window
    EXPECT_TRUE(QTest::qWaitForWindowActive(w_.get()));
    EXPECT_TRUE(QTest::qWaitFor([&] { return w_->preview()->hasPaintedFrame(); }, 5000));
    view_ = w_->editView();
    box_ = w_->findChild<QScrollArea*>("ScrollBox1");
    return w_.get();
  }

  QAction* action(const char* name) const {
    auto* a = w_->findChild<QAction*>(name);
    EXPECT_NE(a, nullptr) << name;
    return a;
  }
  void showTab(int index) {
    w_->findChild<QTabBar*>("TabControl")->setCurrentIndex(index);
    ASSERT_EQ(w_->page(), index);
  }
  void move(QPoint to, Qt::MouseButtons buttons) {
    QMouseEvent e(QEvent::MouseMove, QPointF(to), view_->mapToGlobal(QPointF(to)), Qt::NoButton, buttons, {});
    QApplication::sendEvent(view_, &e);
  }
  void drag(QPoint from, QPoint to, Qt::MouseButton button = Qt::LeftButton,
            Qt::KeyboardModifiers mods = {}) {
    QTest::mousePress(view_, button, mods, from);
    move((from + to) / 2, button);
    move(to, button);
    QTest::mouseRelease(view_, button, mods, to);
  }
  std::vector<uint8_t> stateBytes() const {
    const auto* p = reinterpret_cast<const uint8_t*>(&w_->state());
    return std::vector<uint8_t>(p, p + sizeof(TSPCtrlState));
  }
  // Into $TORNEX_SCREENSHOT_DIR when set, else the build folder.
  static QString screenshotPath(const QString& name) {
    const QString dir = qEnvironmentVariable("TORNEX_SCREENSHOT_DIR", TORNEX_BUILD_DIR);
    QDir().mkpath(dir);
    return QDir(dir).filePath("screenshot-" + name + ".png");
  }
  void screenshot(const QString& name) const { w_->grab().save(screenshotPath(name)); }

  // Runs command while a timer hands each modal dialog it opens (a file
  // dialog, a question, the COLLADA options) to answer, once, in that
  // dialog's own event loop. A dialog left open is rejected after a while, so
  // a broken test fails instead of hanging.
  static void answeringDialogs(const std::function<void()>& command,
                               const std::function<void(QWidget*)>& answer) {
    QTimer poll;
    poll.setInterval(10);
    QList<QPointer<QWidget>> answered;  // a dialog kept for the run counts afresh when shown again
    QObject::connect(&poll, &QTimer::timeout, [&] {
      for (auto it = answered.begin(); it != answered.end();) {
        if (*it && (*it)->isVisible()) {
          ++it;
          continue;
        }
        if (*it) (*it)->setProperty("answeredByTest", false);
        it = answered.erase(it);
      }
      QWidget* modal = QApplication::activeModalWidget();
      if (!modal || !modal->isVisible()) return;
      if (modal->property("answeredByTest").toBool()) {
        if (modal->property("answeredAt").toLongLong() + 10000 < QDateTime::currentMSecsSinceEpoch()) {
          ADD_FAILURE() << "dialog left open: " << modal->metaObject()->className();
          if (auto* d = qobject_cast<QDialog*>(modal)) d->reject();
        }
        return;
      }
      modal->setProperty("answeredByTest", true);
      modal->setProperty("answeredAt", QDateTime::currentMSecsSinceEpoch());
      answered << modal;
      modal->activateWindow();
      QApplication::setActiveWindow(modal);
      (void)QTest::qWaitForWindowActive(modal);
      answer(modal);
    });
    poll.start();
    command();
    for (const QPointer<QWidget>& w : answered)
      if (w) w->setProperty("answeredByTest", false);
  }

  QTemporaryDir settingsDir_;
  std::unique_ptr<MainWindow> w_;
  EditView* view_ = nullptr;
  QScrollArea* box_ = nullptr;
};

}  // namespace tornex
