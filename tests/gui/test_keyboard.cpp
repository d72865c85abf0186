// The Qt window from the keyboard: Tab walks each page in the form's order,
// Enter presses the focused button, Escape answers a question No, and every
// access key reaches its control.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <memory>
#include <vector>

#include "form/keyboard_order.h"
#include "form/window_texts.h"
#include "gui_tests.h"
#include "shell/radio_group_box.h"
#include "window_harness.h"

namespace lumora {
namespace {

// The control a focused widget belongs to (a radio group's item, the page
// control's tab row, an up-down's edit), or kWindowArea.
ControlId ControlOfWidget(const QtFormView& w, const QWidget* focus) {
  for (; focus; focus = focus->parentWidget()) {
    for (const ControlRow& row : ControlTable()) {
      if (w.Widget(row.id) == focus) return row.id;
    }
  }
  return kWindowArea;
}

QString Names(const std::vector<ControlId>& ids) {
  QStringList names;
  for (ControlId id : ids) names << QString::fromLatin1(ControlRowOf(id).name);
  return names.join(QLatin1Char(' '));
}

// The window shown and active, as a person meets it: key shortcuts go to
// the active window only.
void ShowActive(WindowHarness& h) {
  h.window->show();
  h.window->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(h.window.get()));
}

Qt::Key KeyOf(char16_t key) {
  return static_cast<Qt::Key>(key >= u'a' && key <= u'z' ? key - u'a' + u'A' : key);
}

}  // namespace

class KeyboardTest : public QObject {
  Q_OBJECT

  // Presses Tab from the first stop until the focus comes round again; the
  // controls it reached, one entry for each (a radio group's items are one).
  static std::vector<ControlId> WalkWithTab(WindowHarness& h, ControlId first) {
    h.window->Widget(first)->setFocus(Qt::TabFocusReason);
    std::vector<ControlId> reached = {ControlOfWidget(*h.window, QApplication::focusWidget())};
    for (int i = 0; i < 80; ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      const ControlId at = ControlOfWidget(*h.window, QApplication::focusWidget());
      // A radio group's stop is its chosen item.
      if (auto* group = qobject_cast<RadioGroupBox*>(h.window->Widget(at))) {
        const int chosen = h.window->Form().State()[at].itemIndex;
        if (QApplication::focusWidget() != group->button(chosen < 0 ? 0 : chosen)) return {};
      }
      if (at == first) break;
      if (at != reached.back()) reached.push_back(at);
    }
    return reached;
  }

 private slots:
  void tabWalksEachPageInTheFormsOrder() {
    WindowHarness h(kLanguageChinesePrc);
    ShowActive(h);
    MainForm& form = h.window->Form();
    form.TextEdited(ControlId::edt_Text, Utf8ToText(h.tool.service_code));
    for (int page = 0; page < 4; ++page) {
      form.ItemChosen(ControlId::PageControl1, page);
      if (page == 3) form.ItemChosen(ControlId::cbbCharset, 0);
      const std::vector<ControlId> expected = TabStops(form.State());
      const QString walked = Names(WalkWithTab(h, expected.front()));
      QVERIFY2(walked == Names(expected), qPrintable(walked));
    }
  }

  // Inside a radio group the arrow keys choose, as a click does.
  void arrowsChooseInsideARadioGroup() {
    WindowHarness h;
    ShowActive(h);
    auto* group = h.Get<RadioGroupBox>("rg_brightness");
    const int chosen = h.window->Form().State()[ControlId::rg_brightness].itemIndex;
    QVERIFY(chosen >= 0 && chosen + 1 < group->count());
    group->button(chosen)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(group->button(chosen), Qt::Key_Right);
    QCOMPARE(h.window->Form().State()[ControlId::rg_brightness].itemIndex, chosen + 1);
    QCOMPARE(QApplication::focusWidget(), group->button(chosen + 1));
    // Tab comes back to the new choice.
    QCOMPARE(group->button(chosen + 1)->focusPolicy(), Qt::StrongFocus);
    QCOMPARE(group->button(chosen)->focusPolicy(), Qt::ClickFocus);
  }

  void enterPressesTheFocusedButton() {
    WindowHarness h;
    ShowActive(h);
    h.Get<QLineEdit>("edt_line1")->setText(QStringLiteral("abc"));
    auto* center = h.Get<QPushButton>("btn_welText_center");
    QSignalSpy pressed(center, &QPushButton::clicked);
    center->setFocus();
    QTest::keyClick(center, Qt::Key_Return);
    QCOMPARE(pressed.count(), 1);
    QCOMPARE(h.Get<QLineEdit>("edt_line1")->text(), QString(8, ' ') + "abc" + QString(9, ' '));
    // The keypad's Enter as well.
    QTest::keyClick(center, Qt::Key_Enter);
    QCOMPARE(pressed.count(), 2);
  }

  void escapeAnswersEveryQuestionNo() {
    for (const int flags : {MB_ICONQUESTION_YESNO_DEFAULT_NO, MB_ICONQUESTION_YESNO}) {
      QtShellDialogs dialogs;
      QTimer press;
      connect(&press, &QTimer::timeout, this, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        press.stop();
        QTest::keyClick(box, Qt::Key_Escape);
      });
      press.start(10);
      QCOMPARE(dialogs.ShowMessageBox({"Ask", "Are you sure?", "", flags}), int(ID_NO));
    }
  }

  // Every key of every page, pressed with Alt: a button or check box is
  // pressed, a radio group takes the focus on one of its items, a label
  // gives it to its list. Exit, which closes the window, goes last.
  void everyAccessKeyReachesItsControl() {
    WindowHarness h;
    ShowActive(h);
    MainForm& form = h.window->Form();
    // The display commands fail at once, to a box the recorder answers.
    form.Serial().SelectedPort = "/nonexistent/lumora-keyboard-test";
    form.TextEdited(ControlId::edt_Text, Utf8ToText(h.tool.service_code));
    auto press = [&](const AccessKeyRow& key) {
      QWidget* target = h.window->Widget(KeyReaches(key.control));
      const ControlKind kind = ControlRowOf(KeyReaches(key.control)).kind;
      auto* button = qobject_cast<QAbstractButton*>(target);
      std::unique_ptr<QSignalSpy> clicked;
      if (button) clicked = std::make_unique<QSignalSpy>(button, &QAbstractButton::clicked);
      h.window->setFocus();
      QTest::keyClick(QApplication::focusWidget(), KeyOf(key.key), Qt::AltModifier);
      if (kind == ControlKind::kButton || kind == ControlKind::kCheckBox) {
        QVERIFY(clicked);
        QTRY_COMPARE(clicked->count(), 1);
      } else {
        QTRY_COMPARE(ControlOfWidget(*h.window, QApplication::focusWidget()),
                     KeyReaches(key.control));
        if (kind == ControlKind::kRadioGroup) {
          QVERIFY(qobject_cast<QRadioButton*>(QApplication::focusWidget()));
        }
      }
    };
    for (int page = 0; page < 4; ++page) {
      form.ItemChosen(ControlId::PageControl1, page);
      if (page == 3) form.ItemChosen(ControlId::cbbCharset, 0);
      for (const AccessKeyRow& key : AccessKeyTable()) {
        const ControlId on = ControlRowOf(key.control).page;
        if (key.control == ControlId::btn_Exit) continue;
        if (on != PageControlPages()[static_cast<size_t>(page)] && (on != kWindowArea || page))
          continue;
        if (!ShownVisible(form.State(), KeyReaches(key.control)) ||
            !ShownEnabled(form.State(), KeyReaches(key.control)))
          continue;
        // The person's own keys: the form's state drew the caption.
        QCOMPARE(AccessKeyIn(form.State()[key.control].text), KeyOf(key.key));
        press(key);
        if (QTest::currentTestFailed()) {
          qWarning("%s", ControlRowOf(key.control).name);
          return;
        }
      }
    }
    press(*AccessKeyOf(ControlId::btn_Exit));
    QTRY_VERIFY(!h.window->isVisible());
  }
};

LUMORA_GUI_TEST(KeyboardTest)

}  // namespace lumora

#include "test_keyboard.moc"
