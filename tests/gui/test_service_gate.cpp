// The service gate through the real window: until the service code is typed
// the Download File page is no tab of the tab widget, so Ctrl+Tab and
// Ctrl+Shift+Tab from every page pass it by, and a button of the page pressed
// the way an accessibility action presses it does nothing.
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include "gui_tests.h"
#include "window_harness.h"

namespace lumora {

class ServiceGateTest : public QObject {
  Q_OBJECT

  // Presses the key from page start (chosen by a click on its tab) again and
  // again; the pages the form went to, in order.
  static std::vector<int> PagesCycledFrom(WindowHarness& h, int start, bool backwards) {
    auto* pages = h.Get<QTabWidget>("PageControl1");
    pages->setCurrentIndex(start);
    std::vector<int> reached;
    for (int i = 0; i < 4; ++i) {
      // The key goes where a person's goes: to the widget with the focus on
      // the page, which leaves it to the tab widget.
      QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : pages;
      if (backwards) {
        QTest::keyClick(focus, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
      } else {
        QTest::keyClick(focus, Qt::Key_Tab, Qt::ControlModifier);
      }
      const int page = h.window->Form().State()[ControlId::PageControl1].itemIndex;
      reached.push_back(page);
      // The window shows the page the form has.
      const QWidget* shown = pages->currentWidget();
      if (shown != h.window->Widget(PageControlPages()[static_cast<size_t>(page)])) return {};
    }
    return reached;
  }

 private slots:
  void ctrlTabFromEveryPagePassesTheHiddenPageBy() {
    WindowHarness h;
    h.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(h.window.get()));
    auto* pages = h.Get<QTabWidget>("PageControl1");
    pages->setFocus();
    const std::vector<std::vector<int>> forward = {{1, 2, 0, 1}, {2, 0, 1, 2}, {0, 1, 2, 0}};
    const std::vector<std::vector<int>> backward = {{2, 1, 0, 2}, {0, 2, 1, 0}, {1, 0, 2, 1}};
    for (int start = 0; start < 3; ++start) {
      QCOMPARE(PagesCycledFrom(h, start, false), forward[static_cast<size_t>(start)]);
      QCOMPARE(PagesCycledFrom(h, start, true), backward[static_cast<size_t>(start)]);
      QVERIFY(!h.Get("tsDownloadFile")->isVisible());
    }
    QCOMPARE(pages->count(), 3);
    QCOMPARE(pages->indexOf(h.Get("tsDownloadFile")), -1);
    // Typed, the code gives the page its tab, in its place, and the key reaches it.
    h.Get<QLineEdit>("edt_Text")->setText(QString::fromStdString(h.tool.service_code));
    QCOMPARE(pages->count(), 4);
    QCOMPARE(pages->indexOf(h.Get("tsDownloadFile")), 3);
    QCOMPARE(pages->tabText(3), QStringLiteral("Download File"));
    QCOMPARE(PagesCycledFrom(h, 2, false), (std::vector<int>{3, 0, 1, 2}));
    QCOMPARE(PagesCycledFrom(h, 0, true), (std::vector<int>{3, 2, 1, 0}));
    QCOMPARE(PagesCycledFrom(h, 3, false), (std::vector<int>{0, 1, 2, 3}));
    QCOMPARE(PagesCycledFrom(h, 3, true), (std::vector<int>{2, 1, 0, 3}));
    QVERIFY(h.dialogs.messages.empty());
  }

  // An accessibility action presses a button as click() does, seen or not.
  void hiddenPagesButtonsTakeNoPress() {
    WindowHarness h;
    h.window->show();
    h.Get<QPushButton>("btn_Format")->click();
    h.Get<QPushButton>("btn_CharacterSetDownAll")->click();
    QVERIFY(h.dialogs.messages.empty());
    QVERIFY(!h.window->Form().Engine().RunActive());
  }
};

LUMORA_GUI_TEST(ServiceGateTest)

}  // namespace lumora

#include "test_service_gate.moc"
