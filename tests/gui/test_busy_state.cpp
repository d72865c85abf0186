// Busy state, progress, status bar, log and the seconds counter.
#include <QProgressBar>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>

#include "gui_tests.h"
#include "window_harness.h"

namespace lumora {

// Puts the main window through its busy and progress calls directly, without a display, and reads
// the result back from widgets, status panels and timers. StartProgress shows the bar, sets panel
// 1 and starts the one-second timer; ticks then fill panel 3 until StopProgress clears all of it.
// A test builds its own WindowHarness, so no state passes from one to the next. Widgets and timers
// are found by object name, so renaming one in the window breaks these tests.
class BusyStateTest : public QObject {
  Q_OBJECT

 private slots:
  void busyDisablesExactlyTheSixControls() {
    WindowHarness h;
    const char* kBusy[] = {"PageControl1",     "grp_Settings",     "btn_Default",
                           "btn_loadsettings", "btn_savesettings", "btn_RestartDisplay"};
    h.window->actBtnDisableExecute();
    for (const char* name : kBusy) QVERIFY2(!h.Get(name)->isEnabled(), name);
    QVERIFY(h.Get("btn_Exit")->isEnabled());
    // The window is never shown here, so isVisible would be false for the button in any case.
    // isVisibleTo asks whether it would appear once the window does.
    QVERIFY(h.Get("btn_Exit")->isVisibleTo(h.window.get()));
    // Everything else at the window's top level stays as it was.
    for (QWidget* child :
         h.Get("centralwidget")->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
      const bool busy = std::find_if(std::begin(kBusy), std::end(kBusy), [&](const char* n) {
                          return child->objectName() == QLatin1String(n);
                        }) != std::end(kBusy);
      // The inequality checks both directions: a child named in kBusy must be disabled and one
      // outside it must be enabled. Direct children are visited alone, because a widget nested in
      // a disabled page is disabled along with it.
      QVERIFY2(child->isEnabled() != busy, qPrintable(child->objectName()));
    }
    h.window->actBtnEnableExecute();
    for (const char* name : kBusy) QVERIFY2(h.Get(name)->isEnabled(), name);
  }

  void progressAndStatusTexts() {
    WindowHarness h;
    TfrmLumoraMain& w = *h.window;
    auto* bar = h.Get<QProgressBar>("cxProgressBar1");
    // A child of a hidden window reports isVisible as false, so the window must be shown before
    // the bar is checked.
    w.show();
    w.StartProgress("Preparing", 10, 1);
    QVERIFY(bar->isVisible());
    QCOMPARE(bar->maximum(), 10);
    QCOMPARE(bar->value(), 0);
    QCOMPARE(w.StatusPanelText(1), QStringLiteral("Preparing"));
    QVERIFY(w.StatusPanelText(3).isEmpty());
    // The bar fills panel 0.
    QCOMPARE(bar->width(), 400 - 2);
    // QProgressBar ignores a value outside its range, so the maximum goes from 10 to 401 before
    // the position becomes 400.
    w.SetProgressMax(401);
    w.SetProgressPos(400);
    w.ShowStatusTexts("Download CP850", "1 of  1");
    QCOMPARE(bar->maximum(), 401);
    QCOMPARE(bar->value(), 400);
    QCOMPARE(w.StatusPanelText(1), QStringLiteral("Download CP850"));
    QCOMPARE(w.StatusPanelText(2), QStringLiteral("1 of  1"));
    w.StopProgress();
    QVERIFY(bar->isHidden());
    QCOMPARE(bar->value(), 0);
    for (int panel = 1; panel < 4; ++panel) QVERIFY(w.StatusPanelText(panel).isEmpty());
    QVERIFY(!w.findChild<QTimer*>("tmr1")->isActive());
  }

  // The ticks are fired by hand: the counter's job is counting them, the
  // timer's a one-second interval.
  void secondsCounterRestartsForEveryRun() {
    WindowHarness h;
    TfrmLumoraMain& w = *h.window;
    auto* timer = w.findChild<QTimer*>("tmr1");
    // QTimer::timeout is a private signal that outside code cannot emit, so it is invoked by name.
    // Timer and test share a thread, so connected slots have run when tick returns.
    const auto tick = [&] { QVERIFY(QMetaObject::invokeMethod(timer, "timeout")); };
    w.StartProgress("", 100, 1);
    QVERIFY(timer->isActive());
    QCOMPARE(timer->interval(), 1000);
    tick();
    QCOMPARE(w.StatusPanelText(3), QStringLiteral("1s"));
    tick();
    QCOMPARE(w.StatusPanelText(3), QStringLiteral("2s"));
    // Started again without a StopProgress in between: the count drops from 2 to 0 and the next
    // tick shows "1s", not "3s". Passing 0 here shows that the restart does not depend on clearing
    // the log.
    w.StartProgress("", 100, 0);
    QCOMPARE(w.Fwait(), 0);
    QVERIFY(w.StatusPanelText(3).isEmpty());
    tick();
    QCOMPARE(w.StatusPanelText(3), QStringLiteral("1s"));
    w.StopSecondsCounter();
    QVERIFY(!timer->isActive());
  }

  void logLinesAndTheirColours() {
    WindowHarness h;
    TfrmLumoraMain& w = *h.window;
    auto* log = h.Get<QTextEdit>("redt_log");
    w.ShowLogOnRichEdit("CP437_40x40 [Failed]:not suport", true);
    w.ShowLogOnRichEdit("CP850 [Succeed]", false);
    QTextDocument* doc = log->document();
    QCOMPARE(doc->blockCount(), 2);
    QCOMPARE(doc->findBlockByNumber(0).text(), QStringLiteral("CP437_40x40 [Failed]:not suport"));
    // Takes the colour of the line's first text fragment. An empty line has no fragment, so ask
    // for lines with text.
    auto colourOf = [&](int line) {
      return doc->findBlockByNumber(line).begin().fragment().charFormat().foreground().color();
    };
    QCOMPARE(colourOf(0), QColor(0xFF, 0x00, 0x00));
    QCOMPARE(colourOf(1), log->palette().color(QPalette::Text));
    // ClearLog other than 1 keeps the lines; 1 empties the log.
    w.StartProgress("", 100, 0);
    QCOMPARE(doc->blockCount(), 2);
    w.StartProgress("", 100, 1);
    QVERIFY(log->toPlainText().isEmpty());
    w.ShowLogOnRichEdit("first", false);
    QCOMPARE(doc->blockCount(), 1);
  }

  void postedCallsRunOnTheWindowsThreadLater() {
    WindowHarness h;
    bool ran = false;
    h.window->PostToOwner([&] { ran = true; });
    QVERIFY(!ran);
    QTRY_VERIFY(ran);
  }

  // A restart while the timer runs counts from the restart again, with the
  // new interval.
  void replyTimerRestartsItsCount() {
    WindowHarness h;
    auto* timer = h.window->findChild<QTimer*>("timOut");
    // A coarse timer of 20 s or more has its time-out rounded to a whole
    // second, which would hide whether the count started again.
    timer->setTimerType(Qt::PreciseTimer);
    const int interval = 60000;
    h.window->RestartReplyTimer(interval - 1);
    QVERIFY(timer->isActive());
    // Lets more than 199 ms pass. A count that had merely gone on would then stay below 59800,
    // while a restarted one is back near 60000.
    QTRY_VERIFY(timer->remainingTime() < interval - 200);
    h.window->RestartReplyTimer(interval);
    QCOMPARE(timer->interval(), interval);
    QVERIFY2(timer->remainingTime() > interval - 200,
             qPrintable(QString::number(timer->remainingTime())));
    h.window->StopReplyTimer();
    QVERIFY(!timer->isActive());
  }
};

LUMORA_GUI_TEST(BusyStateTest)

}  // namespace lumora

#include "test_busy_state.moc"
