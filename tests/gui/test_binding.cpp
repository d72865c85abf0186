// The Qt window as a binding of the form: every control of the table has its
// widget where the table puts it, drawing emits no signal (so runs no
// handler), a person's actions reach the form, the progress bar fills the
// first status panel, failure lines are red, and the timers and the wake are
// wired. What the window does is tested in tests/form.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QWheelEvent>
#include <memory>
#include <vector>

#include "gui_tests.h"
#include "lumora_version.h"
#include "shell/radio_group_box.h"
#include "window_harness.h"

namespace lumora {
namespace {

// The caption the build's version gives: "Lumora v" and major.minor.
QString ExpectedWindowTitle() {
  // Each arg() call fills the lowest-numbered marker left, so major goes to %1 and minor to %2: 2
  // and 5 would give "Lumora v2.5".
  return QStringLiteral("Lumora v%1.%2").arg(LUMORA_VERSION_MAJOR).arg(LUMORA_VERSION_MINOR);
}

// Tells whether w is of the Qt class that stands for the kind; the casts give a null pointer, read
// as false, on a mismatch. The caller rules out a null w first, since the page case dereferences
// it.
bool HasKindsClass(ControlKind kind, QWidget* w) {
  switch (kind) {
    case ControlKind::kGroupBox:
      // The second cast keeps a radio group from passing for a plain group box.
      return qobject_cast<QGroupBox*>(w) && !qobject_cast<RadioGroupBox*>(w);
    case ControlKind::kLabel:
    case ControlKind::kPanel:
    case ControlKind::kPicture:
      // Three kinds share QLabel, so this check cannot tell a label, a panel and a picture apart.
      return qobject_cast<QLabel*>(w);
    case ControlKind::kDropDown:
      // The static_cast is reached only after the qobject_cast has succeeded. An editable list
      // fails, as a person could type a value that is not in it.
      return qobject_cast<QComboBox*>(w) && !static_cast<QComboBox*>(w)->isEditable();
    case ControlKind::kEdit:
      return qobject_cast<QLineEdit*>(w);
    case ControlKind::kCheckBox:
      return qobject_cast<QCheckBox*>(w);
    case ControlKind::kButton:
      return qobject_cast<QPushButton*>(w);
    case ControlKind::kRadioGroup:
      return qobject_cast<RadioGroupBox*>(w);
    case ControlKind::kUpDown:
      return qobject_cast<QSpinBox*>(w);
    case ControlKind::kRichEdit:
      return qobject_cast<QTextEdit*>(w);
    case ControlKind::kPageControl:
      return qobject_cast<QTabWidget*>(w);
    case ControlKind::kPage:
      // QTabWidget keeps its pages in an inner stacked widget, so the tab widget is the page's
      // grandparent. That parent stays when a tab is removed, so a hidden page passes too.
      return w->parentWidget() && qobject_cast<QTabWidget*>(w->parentWidget()->parentWidget());
    case ControlKind::kStatusBar:
      return qobject_cast<QStatusBar*>(w);
    case ControlKind::kProgressBar:
      return qobject_cast<QProgressBar*>(w);
  }
  // The switch has no default, which lets a compiler warn about an unhandled kind; such a kind
  // fails the check here.
  return false;
}

// The caption a widget shows, as the form's state holds it.
QString ShownText(QWidget* w) {
  if (auto* group = qobject_cast<QGroupBox*>(w)) return group->title();
  // QAbstractButton covers both push buttons and check boxes. A widget that matches none of these
  // casts gives an empty string, so its state must hold an empty text as well.
  if (auto* button = qobject_cast<QAbstractButton*>(w)) return button->text();
  if (auto* label = qobject_cast<QLabel*>(w)) return label->text();
  if (auto* edit = qobject_cast<QLineEdit*>(w)) return edit->text();
  return {};
}

}  // namespace

// Qt Test runs the private slots one by one, and each builds its own WindowHarness, so no slot
// depends on what another left behind. A failed QVERIFY or QCOMPARE returns from the function it
// stands in, which ends that slot.
class BindingTest : public QObject {
  Q_OBJECT

 private slots:
  void everyControlHasItsWidgetWhereTheTableSays() {
    // The Chinese window is needed for the tab caption compared literally after the loop.
    WindowHarness h(kLanguageChinesePrc);
    QtFormView& w = *h.window;
    auto* pages = h.Get<QTabWidget>("PageControl1");
    for (const ControlRow& row : ControlTable()) {
      QWidget* widget = h.Get(row.name);
      // The lookup by name and the lookup by id must lead to the same widget; the row's name is
      // the failure message, as the loop would otherwise not tell which control failed.
      QVERIFY2(widget && widget == w.Widget(row.id), row.name);
      QVERIFY2(HasKindsClass(row.kind, widget), row.name);
      const ControlState& state = w.Form().State()[row.id];
      if (row.kind == ControlKind::kPage) {
        // A hidden page has no tab until the form shows it.
        const int tab = pages->indexOf(widget);
        // indexOf gives -1 for a page without a tab, so "has a tab" must equal the state's visible
        // flag. Pages skip the geometry check below because the tab widget lays them out itself.
        QCOMPARE(tab >= 0, state.visible);
        if (tab >= 0) QCOMPARE(pages->tabText(tab), QString::fromStdU16String(state.text));
        continue;
      }
      // The table's rectangle is not compared for these two; progressBarFillsTheFirstStatusPanel
      // checks where the bar sits.
      if (row.kind == ControlKind::kStatusBar || row.kind == ControlKind::kProgressBar) continue;
      QCOMPARE(widget->geometry(), QRect(row.rect.x, row.rect.y, row.rect.width, row.rect.height));
      // kWindowArea stands for the window itself and not for a row, so such controls must sit
      // directly on the central widget.
      QWidget* parent = row.parent == kWindowArea ? h.Get("centralwidget") : w.Widget(row.parent);
      QVERIFY2(widget->parentWidget() == parent, row.name);
      if (row.kind != ControlKind::kRadioGroup && row.kind != ControlKind::kDropDown) {
        QCOMPARE(ShownText(widget), QString::fromStdU16String(state.text));
      }
      // isEnabledTo the parent leaves out whether the parent itself is enabled, so the widget's
      // own flag is compared with the control's own state.
      QCOMPARE(widget->isEnabledTo(widget->parentWidget()), state.enabled);
      // Qt counts a child that was never shown as hidden, although it will appear with its parent.
      // The attribute is set once a widget is shown or hidden by a call: a fresh child is hidden
      // without it and counts as visible, one after hide() is hidden with it and does not.
      QCOMPARE(!widget->isHidden() || !widget->testAttribute(Qt::WA_WState_ExplicitShowHide),
               state.visible);
    }
    QCOMPARE(pages->tabText(0), QStringLiteral(" 基本设置 "));
    QCOMPARE(pages->indexOf(h.Get("tsDownloadFile")), -1);
    QCOMPARE(w.windowTitle(), ExpectedWindowTitle());
    QCOMPARE(w.size(), QSize(856, 808));
    // Equal minimum and maximum sizes mean a person cannot resize the window.
    QCOMPARE(w.minimumSize(), w.maximumSize());
    QCOMPARE(h.Get<QSpinBox>("ud_Column")->maximum(), 20);
    QVERIFY(h.Get<QLineEdit>("edt_Row") && h.Get<QLineEdit>("edt_Column"));
    QCOMPARE(h.Get<QLabel>("lbl_mess1_count")->palette().color(QPalette::WindowText),
             QColor(0xFF, 0, 0));
    QVERIFY(h.dialogs.messages.empty());
  }

  // Drawing sets the widgets with their signals held back: a change the form
  // draws never comes back to it as a person's change.
  void drawingEmitsNoSignal() {
    WindowHarness h;
    QtFormView& w = *h.window;
    // The spies are held by pointer because a QSignalSpy, being a QObject, can be neither copied
    // nor moved. They are attached once the window is built, so they count only signals from here
    // on.
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    for (const ControlRow& row : ControlTable()) {
      QWidget* widget = w.Widget(row.id);
      if (auto* list = qobject_cast<QComboBox*>(widget)) {
        spies.push_back(std::make_unique<QSignalSpy>(list, &QComboBox::currentIndexChanged));
      } else if (auto* group = qobject_cast<RadioGroupBox*>(widget)) {
        spies.push_back(std::make_unique<QSignalSpy>(group, &RadioGroupBox::itemClicked));
      } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        spies.push_back(std::make_unique<QSignalSpy>(edit, &QLineEdit::textChanged));
      } else if (auto* check = qobject_cast<QCheckBox*>(widget)) {
        spies.push_back(std::make_unique<QSignalSpy>(check, &QCheckBox::toggled));
      } else if (auto* spin = qobject_cast<QSpinBox*>(widget)) {
        spies.push_back(std::make_unique<QSignalSpy>(spin, &QSpinBox::valueChanged));
      } else if (auto* tabs = qobject_cast<QTabWidget*>(widget)) {
        spies.push_back(std::make_unique<QSignalSpy>(tabs, &QTabWidget::currentChanged));
      }
    }
    // Events that redraw many controls: the character-set chain, a centring,
    // the defaults, the service code and another page.
    MainForm& form = w.Form();
    form.ItemChosen(ControlId::rg_Down_InterChar, 12);
    // These comparisons between the events prove that the widgets really were redrawn; without
    // them, zero signals could just mean that nothing was drawn.
    QCOMPARE(h.Get<QComboBox>("cbb_CodePage")->currentText(), QStringLiteral("CP866"));
    QCOMPARE(h.Get<RadioGroupBox>("rg_Down_CodePage")->itemIndex(), 12);
    form.TextEdited(ControlId::edt_line1, u"abc");
    form.Click(ControlId::btn_welText_center);
    // The line is filled to 20 columns: 3 letters leave 17 blanks, 8 before and 9 after, the odd
    // one going to the right.
    QCOMPARE(h.Get<QLineEdit>("edt_line1")->text(), QString(8, ' ') + "abc" + QString(9, ' '));
    form.Click(ControlId::btn_Default);
    QCOMPARE(h.Get<QComboBox>("cbb_CodePage")->currentText(), QStringLiteral("CP437"));
    form.TextEdited(ControlId::edt_Text, Utf8ToText(h.tool.service_code));
    QCOMPARE(h.Get<QLineEdit>("edt_Text")->text(), QString::fromStdString(h.tool.service_code));
    form.ItemChosen(ControlId::PageControl1, 2);
    QCOMPARE(h.Get<QTabWidget>("PageControl1")->currentIndex(), 2);
    for (const auto& spy : spies) QCOMPARE(spy->count(), 0);
  }

  // A person's actions reach the form, and the widgets show what it made of them.
  void personsActionsReachTheForm() {
    WindowHarness h;
    QtFormView& w = *h.window;
    // click() and the setters used below emit the widgets' signals, which is how the change gets
    // to the form, unlike the direct form calls in drawingEmitsNoSignal.
    h.Get<RadioGroupBox>("rg_Down_InterChar")->button(12)->click();
    QCOMPARE(h.Get<QComboBox>("cbb_codepage_test")->currentText(), QStringLiteral("CP866"));
    h.Get<QComboBox>("cbb_codepage_test")->setCurrentIndex(0);
    // Item 12 is already chosen, so this second click must change nothing: the code page stays at
    // index 0 and does not jump back to CP866.
    h.Get<RadioGroupBox>("rg_Down_InterChar")->button(12)->click();
    QCOMPARE(h.Get<QComboBox>("cbb_codepage_test")->currentIndex(), 0);
    h.Get<QLineEdit>("edt_Text")->setText("abc");
    h.Get<QPushButton>("btn_textText_center")->click();
    QCOMPARE(h.Get<QLineEdit>("edt_Text")->text(), QString(8, ' ') + "abc" + QString(9, ' '));
    h.Get<QCheckBox>("chk_PositionAt")->setChecked(true);
    h.Get<QSpinBox>("ud_Row")->setValue(2);
    QVERIFY(w.Form().State()[ControlId::chk_PositionAt].checked);
    QCOMPARE(w.Form().State()[ControlId::ud_Row].value, 2);
    h.Get<QComboBox>("cbb_BaudRate")->setCurrentIndex(4);
    QCOMPARE(w.Form().Serial().SelectedBaud, 115200);
    h.Get<QLineEdit>("edt_Text")->setText(QString::fromStdString(h.tool.service_code));
    auto* pages = h.Get<QTabWidget>("PageControl1");
    // The service code reveals the page as the fourth tab, index 3; before that it has no tab.
    QCOMPARE(pages->indexOf(h.Get("tsDownloadFile")), 3);
    h.Get<QPushButton>("btn_savesettings")->click();
    // No file name is queued, so the recorder answers with a cancel; only the request itself is
    // checked.
    QCOMPARE(h.dialogs.fileRequests.size(), size_t(1));
    QCOMPARE(h.dialogs.fileRequests.back().name, std::string("dlgSave_settings"));
  }

  // The glass preview shows the form's picture as it is, and follows typing.
  void previewShowsTheFormsPicture() {
    WindowHarness h;
    QtFormView& w = *h.window;
    auto* picture = h.Get<QLabel>("img_GlassPreview");
    // Reads the state and the pixmap anew at every call, so the same check serves before and after
    // the typing.
    const auto shown = [&] {
      const FormImage& image = w.Form().State()[ControlId::img_GlassPreview].image;
      // The row length is given because QImage would otherwise expect rows padded to 4 bytes: a
      // width of 101 takes 303 bytes here, not 304. The QImage only borrows the buffer, which must
      // outlive it.
      const QImage expected(image.rgb.data(), image.width, image.height, image.width * 3,
                            QImage::Format_RGB888);
      // An empty picture has to fail, or two null images could compare equal.
      return !image.rgb.empty() &&
             picture->pixmap().toImage().convertToFormat(QImage::Format_RGB888) == expected;
    };
    QVERIFY(shown());
    const QImage before = picture->pixmap().toImage();
    h.Get<QTabWidget>("PageControl1")->setCurrentIndex(2);
    h.Get<QLineEdit>("edt_Text")->setText(QStringLiteral("Жe"));
    QVERIFY(shown());
    // Guards against a preview that matches the state only because neither of them changed.
    QVERIFY(picture->pixmap().toImage() != before);
    QVERIFY(h.Get<QLabel>("lbl_PreviewNote")->text().contains(QStringLiteral("\"Ж\"")));
  }

  void progressBarFillsTheFirstStatusPanel() {
    WindowHarness h;
    QtFormView& w = *h.window;
    auto* bar = h.Get<QProgressBar>("cxProgressBar1");
    // isVisible() needs the ancestors shown too, so the window must be up before the bar can count
    // as visible.
    w.show();
    QVERIFY(bar->isHidden());
    w.Form().StartProgress("Preparing", 10, 1);
    QVERIFY(bar->isVisible());
    QCOMPARE(bar->maximum(), 10);
    QCOMPARE(bar->parentWidget(), h.Get("StatusBar1_panel0"));
    QCOMPARE(bar->parentWidget()->parentWidget(), h.Get("StatusBar1"));
    QCOMPARE(bar->parentWidget()->width(), 400);
    // The bar is 2 pixels narrower than its panel, 398 of 400, but just as high.
    QCOMPARE(bar->width(), 400 - 2);
    QCOMPARE(bar->height(), bar->parentWidget()->height());
    QCOMPARE(h.Get<QLabel>("StatusBar1_panel1")->text(), QStringLiteral("Preparing"));
    QCOMPARE(h.Get("StatusBar1_panel1")->width(), 200);
    QCOMPARE(h.Get("StatusBar1_panel2")->width(), 100);
    QCOMPARE(h.Get("StatusBar1_panel3")->width(), 50);
    w.Form().SetProgressPos(7);
    QCOMPARE(bar->value(), 7);
    w.Form().StopProgress();
    w.Form().SetProgressPos(0);  // draws
    QVERIFY(bar->isHidden());
  }

  void failureLinesAreRed() {
    WindowHarness h;
    QtFormView& w = *h.window;
    auto* log = h.Get<QTextEdit>("redt_log");
    w.Form().ShowLogOnRichEdit("CP437_40x40 [Failed]:not suport", true);
    w.Form().ShowLogOnRichEdit("CP850 [Succeed]", false);
    w.Form().StartProgress("", 100, 0);  // draws and keeps the lines
    QTextDocument* doc = log->document();
    QCOMPARE(doc->blockCount(), 2);
    QCOMPARE(doc->findBlockByNumber(0).text(), QStringLiteral("CP437_40x40 [Failed]:not suport"));
    // Reads the colour of the line's first run of text, so the line must not be empty. Lines count
    // from 0.
    auto colourOf = [&](int line) {
      return doc->findBlockByNumber(line).begin().fragment().charFormat().foreground().color();
    };
    QCOMPARE(colourOf(0), QColor(0xFF, 0x00, 0x00));
    QCOMPARE(colourOf(1), log->palette().color(QPalette::Text));
    // With 1 as the last argument the log is emptied, where the 0 above kept both lines.
    w.Form().StartProgress("", 100, 1);
    QVERIFY(log->toPlainText().isEmpty());
    w.Form().ShowLogOnRichEdit("first", false);
    w.Form().SetProgressPos(1);
    // An empty document still has one block; the first new line must go into it and leave no blank
    // line above.
    QCOMPARE(doc->blockCount(), 1);
    QCOMPARE(log->toPlainText(), QStringLiteral("first"));
  }

  // A run locks the Download File page, but its log stays usable: it can be
  // scrolled back through the lines the run wrote, which keep the normal
  // colour, while the page's other controls and the tabs are locked.
  void logStaysReadableAndScrollableWhileThePageIsLocked() {
    WindowHarness h;
    QtFormView& w = *h.window;
    w.show();
    auto* log = h.Get<QTextEdit>("redt_log");
    // Taken before the run starts and from the active group, so that a greyed-out disabled colour
    // cannot pass for the normal one below.
    const QColor normal = log->palette().color(QPalette::Active, QPalette::Text);
    // The page a person runs from, revealed by the service code.
    w.Form().TextEdited(ControlId::edt_Text, Utf8ToText(h.tool.service_code));
    w.Form().ItemChosen(ControlId::PageControl1, 3);
    w.Form().RunStarted({});  // busy: the page control is disabled
    // Enough lines to overflow the log, so that the scroll bar has a range to move in.
    for (int i = 0; i < 60; ++i) w.Form().ShowLogOnRichEdit("CP850 [Succeed]", false);
    w.Form().SetProgressPos(1);  // draws
    QVERIFY(log->isEnabled());
    QScrollBar* bar = log->verticalScrollBar();
    QVERIFY(bar->isEnabled());
    QVERIFY(bar->maximum() > 0);
    QCOMPARE(bar->value(), bar->maximum());  // the newest line is in view
    // An angle delta of 120 is one notch of a usual wheel, and positive means away from the
    // person, so the log scrolls up.
    QWheelEvent up(QPointF(10, 10), log->viewport()->mapToGlobal(QPointF(10, 10)), QPoint(),
                   QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(log->viewport(), &up);
    QVERIFY(bar->value() < bar->maximum());
    QCOMPARE(log->document()->firstBlock().begin().fragment().charFormat().foreground().color(),
             normal);
    // isEnabled() also takes the ancestors into account, so a control counts as locked when its
    // page is.
    QVERIFY(!h.Get("btn_CharacterSetDownAll")->isEnabled());
    QVERIFY(!h.Get<QTabWidget>("PageControl1")->tabBar()->isEnabled());
    QVERIFY(!h.Get("cbb_SerialPort")->isEnabled());
    w.Form().BusyEnded();
    w.Form().SetProgressPos(0);
    // Compared with the state and not with true, as the button may be disabled for reasons of its
    // own after the run.
    QVERIFY(h.Get("btn_CharacterSetDownAll")->isEnabled() ==
            w.Form().State()[ControlId::btn_CharacterSetDownAll].enabled);
    QVERIFY(h.Get<QTabWidget>("PageControl1")->tabBar()->isEnabled());
    QCOMPARE(log->document()->firstBlock().begin().fragment().charFormat().foreground().color(),
             normal);
  }

  void timersAndTheirIntervals() {
    ToolSettings tool = DefaultToolSettings();
    // Set here so that the interval read below shows that the setting reaches the timer.
    tool.reply_timeout_ms = 300;
    WindowHarness h(kLanguageEnglishUs, tool);
    QtFormView& w = *h.window;
    QTimer* tmr1 = w.Timer(FormTimer::tmr1);
    QTimer* timOut = w.Timer(FormTimer::timOut);
    QCOMPARE(tmr1->objectName(), QStringLiteral("tmr1"));
    QCOMPARE(tmr1->interval(), 1000);
    QCOMPARE(timOut->interval(), 300);
    QVERIFY(!tmr1->isActive());
    QVERIFY(!timOut->isActive());
    w.Form().StartProgress("", 100, 1);
    QVERIFY(tmr1->isActive());
    // Fires the signal by name, which saves waiting a real second; one tick must show as "1s". The
    // outer QVERIFY fails if no such method is found.
    QVERIFY(QMetaObject::invokeMethod(tmr1, "timeout"));
    QCOMPARE(h.Get<QLabel>("StatusBar1_panel3")->text(), QStringLiteral("1s"));
    w.Form().RestartReplyTimer(5000);
    QVERIFY(timOut->isActive());
    // The argument replaces the 300 ms taken from the settings.
    QCOMPARE(timOut->interval(), 5000);
    w.Form().StopReplyTimer();
    QVERIFY(!timOut->isActive());
    w.Form().StopProgress();
    QVERIFY(!tmr1->isActive());
  }

  void wakeRunsPostedWorkLaterOnTheWindowsThread() {
    WindowHarness h;
    bool ran = false;
    h.window->Form().PostToOwner([&] { ran = true; });
    // Still false right after the call: the work is queued and not run inside PostToOwner.
    QVERIFY(!ran);
    // Runs the event loop until the flag is set, or fails when Qt Test's time limit is over.
    QTRY_VERIFY(ran);
  }
};

// Defines a static object that enters the class in GuiTests() before main runs, under
// "BindingTest", the name to pass as the program's first argument.
LUMORA_GUI_TEST(BindingTest)

}  // namespace lumora

#include "test_binding.moc"
