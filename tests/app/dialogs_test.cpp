// The option dialogs, the About box, the splash window and the value-entry
// controls, driven as a user would: modal dialogs are closed from a timer, so
// a test never waits for a person.
#include <gtest/gtest.h>
#include <zlib.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>
#include <functional>
#include <optional>
#include <ostream>

#include "app/about_box.h"
#include "app/collada_dialog.h"
#include "app/num_edit.h"
#include "app/setup_dialog.h"
#include "app/spin_edit.h"
#include "app/splash.h"
#include "export/upload_cost.h"
#include "model/sculpt.h"

// Readable texts in failure messages.
static void PrintTo(const QString& s, std::ostream* os) {
  *os << '"' << s.toStdString() << '"';
}

namespace tornex {
namespace {

// Looks a widget up by type and object name together, through all levels below the parent. A wrong
// type gives null just as a wrong name does. The check is an EXPECT because an ASSERT can't stand
// in a function that returns a value.
template <class T>
T* Child(QWidget* parent, const char* name) {
  T* w = parent->findChild<T*>(name);
  EXPECT_NE(w, nullptr) << name;
  return w;
}

// Runs `drive` once the modal dialog is up; whatever it does, the dialog is
// rejected after a few seconds so that a broken test fails instead of hanging.
void WhenShown(QDialog* dialog, std::function<void()> drive) {
  // Must be called before Execute, which blocks until the dialog closes: the timer fires inside
  // the dialog's own event loop. As a child of the dialog, the timer can't outlive it.
  auto* poll = new QTimer(dialog);
  poll->setInterval(10);
  QObject::connect(poll, &QTimer::timeout, dialog, [=] {
    if (!dialog->isVisible()) return;
    // Stopped before drive() runs, since drive() may spin the event loop itself with qWaitFor and
    // a live timer would then start it a second time. The timer is inside its own signal here, so
    // it is deleted later rather than at once.
    poll->stop();
    poll->deleteLater();
    dialog->activateWindow();
    // Tells Qt directly which window is active, so that focus changes in drive() work even where
    // the window system grants no activation.
    QApplication::setActiveWindow(dialog);
    drive();
  });
  poll->start();
  // The ten seconds count from this call, not from the moment the dialog appears. With the dialog
  // as context the timeout is dropped if the dialog is destroyed first, and it does nothing if the
  // dialog is already closed.
  QTimer::singleShot(10000, dialog, [dialog] {
    if (dialog->isVisible()) {
      ADD_FAILURE() << "dialog still open";
      dialog->reject();
    }
  });
}

// A missing button is reported by Child and the click is skipped. If that button was to close the
// dialog, the time limit in WhenShown ends the test.
void Click(QWidget* parent, const char* button) {
  if (auto* b = Child<QPushButton>(parent, button)) QTest::mouseClick(b, Qt::LeftButton);
}

// Types `text` over the field's whole text, as after a triple click.
void TypeOver(QLineEdit* field, const QString& text) {
  field->setFocus();
  field->selectAll();
  // Sends real key events, so the text passes through the field's key filter and focus handling,
  // which setText would bypass. The selection made above lets the first character replace the old
  // text.
  QTest::keyClicks(field, text);
}

// ---------------------------------------------------------------------------
// TBMDSpinEdit: text and steps

TEST(DialogSpinEdit, ParsesTextOfEveryShape) {
  // An optional keeps "no number" apart from a number that is 0: "-" must give 0, while "abc" must
  // give nothing, so that the field can put its minimum there.
  struct Case {
    const char* text;
    const char* unit;
    std::optional<double> value;  // nullopt: the field falls back to its minimum
  } cases[] = {
      {"12.5", "", 12.5},
      {"", "", std::nullopt},     // empty: the minimum
      {"abc", "", std::nullopt},  // letters only: the minimum
      {".5", "", 0.5},            // a leading separator gets a 0
      {"5.", "", 5.0},            // a trailing one too
      {"1 234", "", 1234.0},      // stray characters are dropped
      {"-", "", 0.0},             // a lone minus reads as 0
      {"-.25", "", -0.25},
      {"+7", "", 7.0},
      {"1.2.3", "", std::nullopt},  // not a number once cleaned
      {"4-2", "", std::nullopt},
      {"1,5", "", 15.0},        // the comma is no decimal separator
      {"12.5 cm", "cm", 12.5},  // the unit is cut off
      {"-5 cm", "cm", -5.0},
      {"5 cm", "cm", 5.0},  // unit at the third character
      {"3 x cm", "cm", 3.0},
      {"7cm", "cm", 7.0},  // unit at the second: ends at the first space (none)
      {"cm", "cm", std::nullopt},
      {" cm", "cm", std::nullopt},  // a leading space does not end the number
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto v = ParseSpinText(c.text, c.unit);
    // Fatal, because the comparison below dereferences both optionals and needs them to agree on
    // holding a value.
    ASSERT_EQ(v.has_value(), c.value.has_value());
    if (v) {
      EXPECT_DOUBLE_EQ(*v, *c.value);
    }
  }
}

TEST(DialogSpinEdit, FormatsFixedGeneralAndUnit) {
  // 0.125 and 2.5 are exact in binary, so they are true ties and show the rounding to even: 0.12
  // and 2, not 0.13 and 3. Precision -1 selects the general format, which turns 123456 into
  // 1.235e+05.
  struct Case {
    double v;
    int precision;
    const char* unit;
    const char* text;
  } cases[] = {
      {64, 2, "", "64.00"},  {75, 3, "", "75.000"},         {0.125, 2, "", "0.12"},  // ties go to even
      {2.5, 0, "", "2"},     {-0.001, 2, "", "0.00"},                                // no "-0.00"
      {-1.5, 1, "", "-1.5"}, {1234.5678, -1, "", "1235"},  // general: 4 significant digits
      {0.5, -1, "", "0.5"},  {123456, -1, "", "1.235e+05"}, {3, 1, "mm", "3.0 mm"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatSpinValue(c.v, c.precision, c.unit), c.text) << c.v;
}

TEST(DialogSpinEdit, StepsStopAtTheRangeEnds) {
  // A step that would pass an end lands on it: 63.95 + 0.1 gives 64 and not 64.05, and 0.05 - 0.1
  // gives 0 and not -0.05. With min equal to max nothing is limited, so 5 goes to 6 and to 4.
  struct Case {
    double v, min, max, inc, up, down;
  } cases[] = {
      {63.95, 0, 64, 0.1, 64, 63.85}, {64, 0, 64, 0.1, 64, 63.9},
      {0.05, 0, 64, 0.1, 0.15, 0},    {0, 0, 64, 0.1, 0.1, 0},
      {179.5, 0, 180, 1, 180, 178.5}, {5, 5, 5, 1, 6, 4},  // no range: plain steps
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.v);
    // The tolerance takes up the rounding of 0.1, which has no exact binary form.
    EXPECT_NEAR(SpinStepUp(c.v, c.min, c.max, c.inc), c.up, 1e-12);
    EXPECT_NEAR(SpinStepDown(c.v, c.min, c.max, c.inc), c.down, 1e-12);
  }
}

TEST(DialogSpinEdit, ValueIsClampedOnWriteAndBadTextFallsBackToMinimum) {
  TBMDSpinEdit e;
  e.setMinValue(2);
  e.setMaxValue(64);
  QSignalSpy changed(&e, &TBMDSpinEdit::OnChange);
  e.setValue(70);
  EXPECT_EQ(e.text(), "64.00");
  // At least one signal is required; how many a single write sends is left open.
  EXPECT_GE(changed.count(), 1);
  e.setValue(-3);
  EXPECT_EQ(e.text(), "2.00");

  // setText puts in text that no key filter has seen. Reading value() must give the minimum, and
  // by then the text must show it too, so that the field and its value agree.
  e.setText("abc");
  EXPECT_DOUBLE_EQ(e.value(), 2.0);
  EXPECT_EQ(e.text(), "2.00");  // the text is replaced by the minimum
  e.setText("");
  EXPECT_DOUBLE_EQ(e.value(), 2.0);
  EXPECT_EQ(e.text(), "2.00");

  // Equal ends mean no range at all.
  e.setMinValue(0);
  e.setMaxValue(0);
  e.setValue(1000);
  EXPECT_EQ(e.text(), "1000.00");
  e.setValue(-5);
  EXPECT_EQ(e.text(), "-5.00");

  // Precision is held within -1 to 6, so 9 becomes 6 and -4 becomes -1. A new precision also
  // rewrites the text at once: the -5.00 from above turns into -5.
  e.setPrecision(9);
  EXPECT_EQ(e.precision(), 6);
  e.setPrecision(-4);
  EXPECT_EQ(e.precision(), -1);
  EXPECT_EQ(e.text(), "-5");
}

// A window with a spin edit and a second field to move the focus to.
struct FocusFixture {
  // Declared first so that it exists when the two fields are created with it as parent. It owns
  // them and deletes them with itself; the pointers are plain references.
  QWidget window;
  TBMDSpinEdit* spin = new TBMDSpinEdit(&window);
  QLineEdit* other = new QLineEdit(&window);
  FocusFixture() {
    auto* l = new QVBoxLayout(&window);
    l->addWidget(spin);
    l->addWidget(other);
    window.show();
    // Keyboard focus needs an active window, so the constructor waits for the window to be exposed
    // and then to be active. Without both waits the focus checks in the tests would depend on
    // timing.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
  }
  // Moves the focus to the second field, which makes the spin edit lose it and run its clamping.
  // It returns once the focus has really moved, so the text can be checked right after.
  void leave() {
    other->setFocus();
    EXPECT_TRUE(QTest::qWaitFor([&] { return other->hasFocus(); }));
  }
};

TEST(DialogSpinEdit, LeavingClampsATypedValueButOnlyWithARange) {
  FocusFixture f;
  f.spin->setMaxValue(64);
  TypeOver(f.spin, "70");
  EXPECT_EQ(f.spin->text(), "70");  // typing does not clamp
  f.leave();
  EXPECT_EQ(f.spin->text(), "64.00");

  // The new precision shows that leaving also formats the value: -1 is raised to the minimum 0 and
  // written as 0.000.
  f.spin->setPrecision(3);
  TypeOver(f.spin, "-1");
  f.leave();
  EXPECT_EQ(f.spin->text(), "0.000");

  // Without a range the typed text is left exactly as it is: 70 and not 70.000, although the
  // precision is still 3.
  f.spin->setMaxValue(0);  // equal ends: no range
  TypeOver(f.spin, "70");
  f.leave();
  EXPECT_EQ(f.spin->text(), "70");
}

TEST(DialogSpinEdit, ButtonsAndArrowKeysStepAndStopAtTheEnds) {
  FocusFixture f;
  f.spin->setIncrement(0.1);
  f.spin->setMaxValue(64);
  f.spin->setValue(63.95);
  EXPECT_EQ(f.spin->text(), "63.95");
  // 63.95 + 0.1 would be 64.05, so the first click stops at 64 and the second must change nothing.
  QTest::mouseClick(f.spin->upButton(), Qt::LeftButton);
  EXPECT_EQ(f.spin->text(), "64.00");
  QTest::mouseClick(f.spin->upButton(), Qt::LeftButton);
  EXPECT_EQ(f.spin->text(), "64.00");
  EXPECT_TRUE(f.spin->hasFocus());  // the field takes the focus
  // The whole text is selected after a step, so that typing next replaces the value.
  EXPECT_EQ(f.spin->selectedText(), "64.00");
  QTest::keyClick(f.spin, Qt::Key_Down);
  EXPECT_EQ(f.spin->text(), "63.90");
  // Starts between 0 and the first step: down gives 0 rather than -0.05, and the step up from
  // there gives 0.10, not the 0.05 it came from.
  f.spin->setValue(0.05);
  QTest::mouseClick(f.spin->downButton(), Qt::LeftButton);
  EXPECT_EQ(f.spin->text(), "0.00");
  QTest::keyClick(f.spin, Qt::Key_Up);
  EXPECT_EQ(f.spin->text(), "0.10");
}

TEST(DialogSpinEdit, TypingTakesNumberCharactersOnly) {
  FocusFixture f;
  f.spin->setMaxValue(1000);
  // The letters are dropped key by key, but the minus is accepted even at the end. The key filter
  // judges single characters; whether the whole text is a number is decided when it is parsed.
  TypeOver(f.spin, "1a2b.5x-");
  EXPECT_EQ(f.spin->text(), "12.5-");

  // Turning the editor off blocks the keyboard, the stepping keys included, while setValue from
  // code still works.
  f.spin->setEditorEnabled(false);
  f.spin->setValue(3);
  f.spin->setFocus();
  QTest::keyClicks(f.spin, "9");
  QTest::keyClick(f.spin, Qt::Key_Up);  // every key is swallowed
  QTest::keyClick(f.spin, Qt::Key_Backspace);
  EXPECT_EQ(f.spin->text(), "3.00");
}

TEST(DialogSpinEdit, UnitStaysBehindTheNumberWhileTyping) {
  FocusFixture f;
  f.spin->setPrecision(1);
  f.spin->setValueUnit("mm");
  f.spin->setValue(2);
  EXPECT_EQ(f.spin->text(), "2.0 mm");
  f.spin->setFocus();
  f.spin->setCursorPosition(0);
  QTest::keyClicks(f.spin, "1");  // "12.0 mm"
  EXPECT_EQ(f.spin->text(), "12.0 mm");
  // The caret must stay behind the typed digit. Setting a line edit's text moves the caret to the
  // end, so a field that rewrites its text while typing has to put the caret back, or the next
  // digit would land after the unit.
  EXPECT_EQ(f.spin->cursorPosition(), 1);
  EXPECT_DOUBLE_EQ(f.spin->value(), 12.0);
}

// ---------------------------------------------------------------------------
// TBMDSpinEdit: gauge and slider

TEST(DialogSpinEdit, GaugeColourRunsFromBeginToEndIn256Steps) {
  // The share is cut down to a whole number of 256ths before mixing. At 0.5 that is step 128, so
  // red is 255 * 128 / 256 = 127.5, cut to 127. At 1/512 it is half a step, which counts as 0, and
  // a share above 1 is treated as 1.
  const QColor begin(0, 100, 200), end(255, 0, 0);
  EXPECT_EQ(GaugeColor(begin, end, 0.0), begin);
  EXPECT_EQ(GaugeColor(begin, end, 1.0), end);
  EXPECT_EQ(GaugeColor(begin, end, 0.5), QColor(127, 50, 100));
  EXPECT_EQ(GaugeColor(begin, end, 1.0 / 512), begin);  // below one step
  EXPECT_EQ(GaugeColor(begin, end, 2.0), end);
}

TEST(DialogSpinEdit, GaugeBarFollowsTheValueAndTheCentre) {
  TBMDSpinEdit e;
  e.resize(200, 30);
  e.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&e));
  e.setGuageBeginColor(Qt::black);
  e.setGuageEndColor(Qt::red);
  const int w = e.gauge()->width();
  // At more than 50 pixels, a quarter and a half of the width lie over 12 pixels apart, so the
  // one-pixel tolerance below can't confuse them.
  ASSERT_GT(w, 50);
  e.setValue(25);
  // A copy of the bar as it is now; it has to be fetched again after each change of the gauge.
  TBMDGauge::Bar b = e.gauge()->bar();
  EXPECT_EQ(b.from, 0);
  EXPECT_NEAR(b.to, w / 4.0, 1);
  // 25 is a quarter of the range 0 to 100, which is step 64 of 256: 255 * 64 / 256 = 63.75, cut to
  // 63. Around the centre 50, the same 25 is half way from the centre to the low end, so the red
  // there is 127.
  EXPECT_EQ(b.color, QColor(63, 0, 0));
  EXPECT_FALSE(b.hasCentre);

  // From the centre, and coloured by the distance toward the value's end.
  e.setGaugeAroundCenter(50);
  b = e.gauge()->bar();
  EXPECT_TRUE(b.hasCentre);
  EXPECT_NEAR(b.from, w / 4.0, 1);
  EXPECT_NEAR(b.to, w / 2.0, 1);
  EXPECT_EQ(b.color, QColor(127, 0, 0));

  // The gauge's own range wins over the field's.
  e.setGaugeAroundCenter(0);
  e.setGaugeMinValue(20);
  e.setGaugeMaxValue(30);
  b = e.gauge()->bar();
  // 25 lies half way between 20 and 30, so the bar fills half the width. The field's range of 0 to
  // 100 would give a quarter.
  EXPECT_NEAR(b.to, w / 2.0, 1);
}

TEST(DialogSpinEdit, DraggingOnTheGaugeSetsRoundedValues) {
  FocusFixture f;
  f.spin->setIncrementGauge(5);
  TBMDGauge* g = f.spin->gauge();
  const int y = g->height() / 2;
  // Positions are taken as shares of width - 1, the last pixel, so that a press there gives
  // exactly the maximum and pixel 0 exactly the minimum.
  QTest::mousePress(g, Qt::LeftButton, {}, QPoint(g->width() - 1, y));
  EXPECT_EQ(f.spin->text(), "100.00");
  QTest::mouseMove(g, QPoint((g->width() - 1) * 0.33, y));
  QTest::mouseRelease(g, Qt::LeftButton, {}, QPoint((g->width() - 1) * 0.33, y));
  EXPECT_EQ(f.spin->text(), "35.00");  // 33 rounds to a multiple of 5
  // With the focus in the field, a click on the gauge must leave the new value selected, ready to
  // be typed over.
  f.spin->setFocus();
  QTest::mousePress(g, Qt::LeftButton, {}, QPoint(0, y));
  QTest::mouseRelease(g, Qt::LeftButton, {}, QPoint(0, y));
  EXPECT_EQ(f.spin->text(), "0.00");
  EXPECT_EQ(f.spin->selectedText(), "0.00");
}

TEST(DialogSpinEdit, PopupSliderOpensAtTheValueFollowsThePointerAndCloses) {
  FocusFixture f;
  f.spin->setMaxValue(50);
  f.spin->setValue(10);
  QToolButton* drop = f.spin->dropButton();
  ASSERT_TRUE(drop->isVisible());
  const QPoint centre = drop->rect().center();
  // Pressed without a release, because the slider stays open as long as the button is held. The
  // moves below are therefore sent to the drop button, which holds the mouse, and not to the
  // slider.
  QTest::mousePress(drop, Qt::LeftButton, {}, centre);
  TPopupForm* popup = f.spin->popup();
  ASSERT_NE(popup, nullptr);
  EXPECT_TRUE(popup->isVisible());
  // The track runs from 0 to 1000 whatever the field's range is: 10 / 50 * 1000 = 200.
  EXPECT_EQ(popup->trackBar()->value(), 200);  // 10 of 0..50
  EXPECT_EQ(popup->trackBar()->maximum(), 1000);
  EXPECT_EQ(popup->trackBar()->tickInterval(), 50);

  // Far past the right end: the maximum; past the left end: the minimum.
  QSlider* track = popup->trackBar();
  // The popup has its own place on the screen, so a point on the track goes through global
  // coordinates to become a point relative to the drop button.
  const QPoint right = drop->mapFromGlobal(track->mapToGlobal(QPoint(track->width() + 40, 5)));
  QTest::mouseMove(drop, right);
  EXPECT_EQ(f.spin->text(), "50.00");
  EXPECT_EQ(track->value(), 1000);
  const QPoint left = drop->mapFromGlobal(track->mapToGlobal(QPoint(-40, 5)));
  QTest::mouseMove(drop, left);
  EXPECT_EQ(f.spin->text(), "0.00");
  QTest::mouseRelease(drop, Qt::LeftButton, {}, left);
  EXPECT_FALSE(popup->isVisible());
}

// ---------------------------------------------------------------------------
// TNumEdit

TEST(DialogNumEdit, NumOnlyRefusesLettersTypedOrPasted) {
  TNumEdit e;
  EXPECT_TRUE(e.numOnly());
  EXPECT_TRUE(e.alignment() & Qt::AlignRight);
  // The minus is refused as well as the letters. Each key is its own insertion, so a refused one
  // doesn't disturb the digits around it.
  QTest::keyClicks(&e, "1a2-b3");
  EXPECT_EQ(e.text(), "123");
  e.clear();
  // One insertion is taken or refused as a whole: the x makes the 4 and the 5 go too, and the
  // field stays empty.
  e.insert("4x5");  // what a paste does
  EXPECT_EQ(e.text(), "");

  e.setNumOnly(false);
  QTest::keyClicks(&e, "a1");
  EXPECT_EQ(e.text(), "a1");
}

// ---------------------------------------------------------------------------
// TColladaDlg

Settings NonDefaultExport() {
  // Each value set here differs from its default, so a control that isn't loaded, or a Cancel that
  // still writes, shows up in the comparison.
  Settings s;
  s.ExportScale = 2.5;
  s.HardAngle = 30;
  s.SaveOBJ2 = true;
  s.SaveLOD = false;
  s.SaveCubePhisics = false;
  s.OptimizeMesh = 2;
  s.SaveSLNames = true;
  s.SaveGLTF = true;
  return s;
}

// Compares the fields that NonDefaultExport sets. A new export setting has to be added to both
// functions, or the dialog tests will not notice when it is lost.
void ExpectSameExport(const Settings& a, const Settings& b) {
  EXPECT_DOUBLE_EQ(a.ExportScale, b.ExportScale);
  EXPECT_DOUBLE_EQ(a.HardAngle, b.HardAngle);
  EXPECT_EQ(a.SaveOBJ2, b.SaveOBJ2);
  EXPECT_EQ(a.SaveLOD, b.SaveLOD);
  EXPECT_EQ(a.SaveCubePhisics, b.SaveCubePhisics);
  EXPECT_EQ(a.OptimizeMesh, b.OptimizeMesh);
  EXPECT_EQ(a.SaveSLNames, b.SaveSLNames);
  EXPECT_EQ(a.SaveGLTF, b.SaveGLTF);
}

TEST(DialogCollada, ShowsTheSettingsAndCancelAfterDefaultChangesNothing) {
  TColladaDlg dlg;
  EXPECT_EQ(dlg.windowTitle(), "Collada Option");
  Settings s = NonDefaultExport();
  // The lambda may capture locals by reference because it runs during Execute, while this test is
  // still on the stack.
  WhenShown(&dlg, [&] {
    EXPECT_EQ(Child<TBMDSpinEdit>(&dlg, "BMDSpinEdit2")->text(), "2.50");
    EXPECT_EQ(Child<TBMDSpinEdit>(&dlg, "BMDSpinEdit1")->text(), "30.000");
    EXPECT_TRUE(Child<QCheckBox>(&dlg, "CheckBox2")->isChecked());
    EXPECT_FALSE(Child<QCheckBox>(&dlg, "CheckBox1")->isChecked());
    EXPECT_FALSE(Child<QCheckBox>(&dlg, "CheckBox3")->isChecked());
    EXPECT_EQ(Child<QCheckBox>(&dlg, "CheckBox4")->text(), "Second Life file names");
    EXPECT_TRUE(Child<QCheckBox>(&dlg, "CheckBox4")->isChecked());
    auto* mode = Child<QComboBox>(&dlg, "ComboBox1");
    EXPECT_EQ(mode->currentText(), "Optimize vertices");
    // Fatal for the lambda alone: a failure here leaves the dialog open until the time limit
    // rejects it.
    ASSERT_EQ(mode->count(), 5);  // the modes, then Auto
    EXPECT_EQ(mode->itemText(kOptimizeLightest), "Lightest");
    EXPECT_EQ(Child<QComboBox>(&dlg, "ComboBox2")->currentText(), "glTF (.glb)");
    Click(&dlg, "BitBtn3");
    // "Default" fills the controls...
    EXPECT_EQ(Child<TBMDSpinEdit>(&dlg, "BMDSpinEdit2")->text(), "1.00");
    EXPECT_EQ(Child<TBMDSpinEdit>(&dlg, "BMDSpinEdit1")->text(), "75.000");
    EXPECT_EQ(mode->currentIndex(), 0);
    EXPECT_TRUE(Child<QCheckBox>(&dlg, "CheckBox1")->isChecked());
    EXPECT_FALSE(Child<QCheckBox>(&dlg, "CheckBox4")->isChecked());
    EXPECT_EQ(Child<QComboBox>(&dlg, "ComboBox2")->currentIndex(), 0);  // COLLADA
    Click(&dlg, "BitBtn2");
  });
  EXPECT_FALSE(dlg.Execute(s));
  ExpectSameExport(s, NonDefaultExport());  // ...but only OK makes them the settings
}

TEST(DialogCollada, DefaultThenOkStoresTheDefaults) {
  TColladaDlg dlg;
  Settings s = NonDefaultExport();
  WhenShown(&dlg, [&] {
    Click(&dlg, "BitBtn3");
    Click(&dlg, "BitBtn1");
  });
  EXPECT_TRUE(dlg.Execute(s));
  ExpectSameExport(s, Settings{});
}

TEST(DialogCollada, OkStoresEditedControlsAndTheEndsOfTheRanges) {
  TColladaDlg dlg;
  Settings s;
  WhenShown(&dlg, [&] {
    TypeOver(Child<TBMDSpinEdit>(&dlg, "BMDSpinEdit2"), "0.5");  // half size
    TypeOver(Child<TBMDSpinEdit>(&dlg, "BMDSpinEdit1"), "180");
    QTest::mouseClick(Child<QCheckBox>(&dlg, "CheckBox2"), Qt::LeftButton);
    QTest::mouseClick(Child<QCheckBox>(&dlg, "CheckBox1"), Qt::LeftButton);
    Child<QComboBox>(&dlg, "ComboBox1")->setCurrentIndex(1);
    Click(&dlg, "BitBtn1");
  });
  ASSERT_TRUE(dlg.Execute(s));
  EXPECT_DOUBLE_EQ(s.ExportScale, 0.5);
  EXPECT_DOUBLE_EQ(s.HardAngle, 180);
  EXPECT_TRUE(s.SaveOBJ2);
  EXPECT_FALSE(s.SaveLOD);
  EXPECT_TRUE(s.SaveCubePhisics);
  EXPECT_EQ(s.OptimizeMesh, 1);

  // OK without changes keeps every value, a hard angle of 0 included.
  s.HardAngle = 0;
  // Execute writes into s, so the values to compare with must be copied first. A hard angle of 0
  // is a real setting and must not be taken for a missing one.
  const Settings before = s;
  WhenShown(&dlg, [&] { Click(&dlg, "BitBtn1"); });
  ASSERT_TRUE(dlg.Execute(s));
  ExpectSameExport(s, before);
}

// The cost follows the controls as they change, and is the estimate of the
// export those controls would make.
TEST(DialogCollada, CostFollowsScaleAndOptimize) {
  auto cs = NewSculptState();
  InitSculpt(*cs, 0);
  TColladaDlg dlg;
  EXPECT_TRUE(dlg.costText().isEmpty());  // no sculpt, no figures
  dlg.loadSettings(Settings{});
  dlg.setSculpt(cs.get(), Stitching{});
  auto* label = Child<QLabel>(&dlg, "CostLabel");
  EXPECT_TRUE(label->toolTip().contains("15 % less"));
  EXPECT_TRUE(label->toolTip().contains("not estimated"));
  // Uses the same estimator as the dialog, so this checks that the dialog passes on the right
  // settings and shows the result, not that the estimate itself is right.
  auto expected = [&](const Settings& st) {
    const UploadCost c = EstimateUploadCost(*cs, Stitching{}, st);
    return QString("Download weight %1 (physics weight not estimated)").arg(c.weight.download, 0, 'f', 2);
  };
  const QString first = dlg.costText();
  EXPECT_TRUE(first.startsWith("high: 1984 triangles, ")) << first.toStdString();
  EXPECT_TRUE(first.contains("\nlowest: ")) << first.toStdString();
  EXPECT_TRUE(first.endsWith(expected(Settings{}))) << first.toStdString();

  Settings st;
  st.ExportScale = 16;
  // Nothing asks the dialog to recalculate; the change of the control alone must renew the text.
  // The settings in st follow each control by hand and keep the earlier changes.
  Child<TBMDSpinEdit>(&dlg, "BMDSpinEdit2")->setValue(16);
  const QString scaled = dlg.costText();
  EXPECT_NE(scaled, first);
  EXPECT_TRUE(scaled.endsWith(expected(st))) << scaled.toStdString();
  EXPECT_TRUE(scaled.startsWith("high: 1984 triangles, "));  // the same levels, a larger object

  st.OptimizeMesh = 2;
  Child<QComboBox>(&dlg, "ComboBox1")->setCurrentIndex(2);
  const QString optimized = dlg.costText();
  EXPECT_FALSE(optimized.startsWith("high: 1984 triangles, ")) << optimized.toStdString();
  EXPECT_TRUE(optimized.endsWith(expected(st))) << optimized.toStdString();

  QTest::mouseClick(Child<QCheckBox>(&dlg, "CheckBox1"), Qt::LeftButton);  // the high level alone
  EXPECT_FALSE(dlg.costText().contains("medium")) << dlg.costText().toStdString();

  // Points that all coincide have nothing to export.
  for (int i = 0; i < 33; ++i)
    for (int j = 0; j < 33; ++j) cs->CP[i][j] = {0.5f, 0.5f, 0.5f};
  // The points were changed directly in the sculpt, which sends no signal, so the dialog has to be
  // given the sculpt again to renew its figures.
  dlg.setSculpt(cs.get(), Stitching{});
  EXPECT_TRUE(dlg.costText().startsWith("Nothing to export")) << dlg.costText().toStdString();
}

// Each mode in the list shows the download weight it would give the sculpt
// with the dialog's other settings; the mode chosen stays as it was.
TEST(DialogCollada, EachOptimizeModeShowsItsWeight) {
  auto cs = NewSculptState();
  InitSculpt(*cs, 0);
  TColladaDlg dlg;
  dlg.loadSettings(Settings{});
  auto* mode = Child<QComboBox>(&dlg, "ComboBox1");
  // The order must match the OptimizeMesh values, because the same index picks the caption, the
  // list entry and the mode to estimate.
  const QStringList captions = {"Not optimize vertices", "Optimize vertices - Keep UVMap",
                                "Optimize vertices", "Lightest"};
  dlg.setSculpt(cs.get(), Stitching{});
  // Takes the settings by value because the loop overwrites the mode in them. The loop ends at
  // kOptimizeLightest, so the Auto entry after it is not checked.
  auto expectWeights = [&](Settings st, const char* when) {
    QStringList texts;
    for (int m = 0; m <= kOptimizeLightest; ++m) {
      st.OptimizeMesh = m;
      const double weight = EstimateUploadCost(*cs, Stitching{}, st).weight.download;
      EXPECT_EQ(mode->itemText(m), captions[m] + QString(" \u2014 weight %1").arg(weight, 0, 'f', 2)) << when;
      texts << mode->itemText(m);
    }
    EXPECT_EQ(mode->currentIndex(), 0) << when;  // the default stays chosen
    return texts;
  };
  const QStringList unit = expectWeights(Settings{}, "scale 1");
  Settings st;
  st.ExportScale = 16;
  Child<TBMDSpinEdit>(&dlg, "BMDSpinEdit2")->setValue(16);
  // The texts of the two scales must differ; otherwise a weight that ignores the scale could pass
  // unseen.
  EXPECT_NE(expectWeights(st, "scale 16"), unit);
  st.SaveLOD = false;
  QTest::mouseClick(Child<QCheckBox>(&dlg, "CheckBox1"), Qt::LeftButton);
  expectWeights(st, "high level alone");
  Settings stored;
  // Rewriting the captions must not change what is stored: the chosen mode is still 0.
  dlg.storeSettings(stored);
  EXPECT_EQ(stored.OptimizeMesh, 0);
  // Without a sculpt the list shows the modes alone.
  dlg.setSculpt(nullptr, Stitching{});
  for (int m = 0; m <= kOptimizeLightest; ++m) EXPECT_EQ(mode->itemText(m), captions[m]);
}

TEST(DialogCollada, ScaleTypedAsSeventyBecomesSixtyFour) {
  TColladaDlg dlg;
  Settings s;
  WhenShown(&dlg, [&] {
    auto* scale = Child<TBMDSpinEdit>(&dlg, "BMDSpinEdit2");
    TypeOver(scale, "70");
    // Moving the focus by hand makes the scale field clamp before OK is clicked, so its corrected
    // text can be seen while the dialog is still open.
    Child<TBMDSpinEdit>(&dlg, "BMDSpinEdit1")->setFocus();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !scale->hasFocus(); }));
    EXPECT_EQ(scale->text(), "64.00");  // on leaving the field
    Click(&dlg, "BitBtn1");
  });
  ASSERT_TRUE(dlg.Execute(s));
  EXPECT_DOUBLE_EQ(s.ExportScale, 64);

  // Enter right after typing closes with OK without leaving the field; the
  // value is limited all the same.
  WhenShown(&dlg, [&] {
    auto* angle = Child<TBMDSpinEdit>(&dlg, "BMDSpinEdit1");
    TypeOver(angle, "250");
    QTest::keyClick(angle, Qt::Key_Return);
  });
  ASSERT_TRUE(dlg.Execute(s));
  EXPECT_DOUBLE_EQ(s.HardAngle, 180);
}

// ---------------------------------------------------------------------------
// TSetupDlg

TEST(DialogSetup, StoredStepMissingFromTheListIsAppendedAndKept) {
  TSetupDlg dlg;
  EXPECT_EQ(dlg.windowTitle(), "Setup");
  Settings s;
  s.RotateDegree = 45;
  // Two runs on the same dialog, first cancelled and then accepted. The count must stay at 5 both
  // times: the added 45 is found again on the second opening instead of being appended once more.
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    WhenShown(&dlg, [&] {
      auto* rotate = Child<QComboBox>(&dlg, "ComboBox1");
      ASSERT_EQ(rotate->count(), 5);  // once, however often the dialog opens
      EXPECT_EQ(rotate->itemText(4), "45");
      EXPECT_EQ(rotate->currentIndex(), 4);
      EXPECT_FALSE(rotate->isEditable());
      Click(&dlg, run == 0 ? "BitBtnCancel" : "BitBtnOK");
    });
    // The result is not checked because it differs between the two runs; what matters is that 45
    // survives both.
    dlg.Execute(s);
    EXPECT_EQ(s.RotateDegree, 45);
  }
  // A later value from the list leaves the added item in place.
  s.RotateDegree = 10;
  WhenShown(&dlg, [&] {
    auto* rotate = Child<QComboBox>(&dlg, "ComboBox1");
    EXPECT_EQ(rotate->count(), 5);
    EXPECT_EQ(rotate->currentText(), "10");
    Click(&dlg, "BitBtnOK");
  });
  EXPECT_TRUE(dlg.Execute(s));
  EXPECT_EQ(s.RotateDegree, 10);
}

TEST(DialogSetup, CancelKeepsEverythingAfterChangedSelections) {
  TSetupDlg dlg;
  Settings s;
  s.TwistDegree = 15;
  s.TgaSize = 128;
  s.SculptTransparent = true;
  const Settings before = s;
  WhenShown(&dlg, [&] {
    Child<QComboBox>(&dlg, "ComboBox1")->setCurrentIndex(0);
    Child<QComboBox>(&dlg, "ComboBox2")->setCurrentIndex(4);
    Child<QComboBox>(&dlg, "ComboBox3")->setCurrentIndex(0);
    QTest::mouseClick(Child<QCheckBox>(&dlg, "CheckBox1"), Qt::LeftButton);
    Click(&dlg, "BitBtnCancel");
  });
  EXPECT_FALSE(dlg.Execute(s));
  EXPECT_EQ(s.RotateDegree, before.RotateDegree);
  EXPECT_EQ(s.TwistDegree, before.TwistDegree);
  EXPECT_EQ(s.TgaSize, before.TgaSize);
  EXPECT_EQ(s.SculptTransparent, before.SculptTransparent);
}

TEST(DialogSetup, OkStoresTheSelectionsAndUnchangedOkStoresTheSameValues) {
  struct Case {
    int rotate, twist, tga;
    bool transparent;
  } cases[] = {{30, 60, 64, false}, {5, 5, 128, true}, {180, 1, 64, true}};
  // One dialog serves all the cases, so each Execute has to load its controls from the settings
  // and not keep the choices of the case before.
  TSetupDlg dlg;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rotate);
    Settings s;
    s.RotateDegree = c.rotate;
    s.TwistDegree = c.twist;
    s.TgaSize = c.tga;
    s.SculptTransparent = c.transparent;
    WhenShown(&dlg, [&] {
      // The setting holds the length of one side, while the list shows both sides: 64 appears as
      // 64x64.
      EXPECT_EQ(Child<QComboBox>(&dlg, "ComboBox3")->currentText(), c.tga == 64 ? "64x64" : "128x128");
      Click(&dlg, "BitBtnOK");
    });
    EXPECT_TRUE(dlg.Execute(s));
    EXPECT_EQ(s.RotateDegree, c.rotate);
    EXPECT_EQ(s.TwistDegree, c.twist);
    EXPECT_EQ(s.TgaSize, c.tga);
    EXPECT_EQ(s.SculptTransparent, c.transparent);
  }
  Settings s;
  WhenShown(&dlg, [&] {
    // Choosing by text selects the entry with exactly that caption. In a list that can't be
    // edited, a text without an entry would leave the selection as it was, and the checks after OK
    // would fail.
    Child<QComboBox>(&dlg, "ComboBox1")->setCurrentText("15");
    Child<QComboBox>(&dlg, "ComboBox2")->setCurrentText("10");
    Child<QComboBox>(&dlg, "ComboBox3")->setCurrentText("128x128");
    QTest::mouseClick(Child<QCheckBox>(&dlg, "CheckBox1"), Qt::LeftButton);
    Click(&dlg, "BitBtnOK");
  });
  EXPECT_TRUE(dlg.Execute(s));
  EXPECT_EQ(s.RotateDegree, 15);
  EXPECT_EQ(s.TwistDegree, 10);
  EXPECT_EQ(s.TgaSize, 128);
  EXPECT_TRUE(s.SculptTransparent);
}

// ---------------------------------------------------------------------------
// About box and splash window

TEST(DialogAbout, ShowsVersionAndLibrariesAndOpensTheLink) {
  TAboutBox box;
  EXPECT_EQ(box.windowTitle(), "Version Infomation");
  const QString product = Child<QLabel>(&box, "ProductName")->text();
  EXPECT_TRUE(QRegularExpression(R"(^TORNEX PRO Ver\.\d+(\.\d+){1,3}$)").match(product).hasMatch())
      << product.toStdString();
  EXPECT_EQ(Child<QLabel>(&box, "ProductName2")->text(), "- Sculpted Prim Previewer -");
  // Gathers the text of every label, so the credits may be spread over the box in any way. The
  // zlib version comes from the header used in the build, the Qt version from the library loaded
  // at run time.
  QString credits;
  for (QLabel* l : box.findChildren<QLabel*>()) credits += l->text() + "\n";
  // Every library shipped, with its licence; Qt's version is the one running.
  for (const QString& library :
       {"Qt " + QString(qVersion()) + " (LGPL-3.0)", QString("zlib " ZLIB_VERSION " (Zlib licence)"),
        QString("libpng"), QString("libjpeg-turbo"), QString("stb"), QString("meshoptimizer 0.")})
    EXPECT_TRUE(credits.contains(library)) << library.toStdString() << " in " << credits.toStdString();

  QList<QUrl> opened;
  // Replaces the opener so that the test records the address and starts no browser.
  box.openUrl = [&](const QUrl& url) {
    opened << url;
    return true;
  };
  box.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
  auto* link = Child<QLabel>(&box, "L1");
  QTest::mouseClick(link, Qt::LeftButton);
  ASSERT_EQ(opened.size(), 1);
  EXPECT_EQ(opened[0], QUrl(link->text()));
  EXPECT_TRUE(opened[0].isValid());
  Click(&box, "OKButton");
  EXPECT_FALSE(box.isVisible());
  // The box was opened with show(), which returns no result, so the outcome of OK is read from the
  // dialog afterwards.
  EXPECT_EQ(box.result(), QDialog::Accepted);
}

TEST(DialogSplash, ShowsItsPictureAndClosesWhenTheMainWindowComesUp) {
  // The splash frees itself, so it is held by a QPointer, which turns null on deletion where a
  // plain pointer would be left dangling.
  QPointer<TSplashFrm> splash = TSplashFrm::showNow();
  ASSERT_TRUE(splash);
  EXPECT_TRUE(splash->isVisible());
  EXPECT_EQ(splash->size(), QSize(512, 256));
  EXPECT_TRUE(splash->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_FALSE(splash->pixmap().isNull());

  QWidget mainWindow;
  mainWindow.show();
  splash->finish(&mainWindow);
  // The deletion may come from the event loop after finish() has returned, so the test keeps
  // events running for up to five seconds until the pointer is null.
  EXPECT_TRUE(QTest::qWaitFor([&] { return splash.isNull(); }, 5000));  // closed and freed
}

}  // namespace
}  // namespace tornex
