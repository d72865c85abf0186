// The log's context menu in the Qt window: the text widget's own items, then
// "Save Log…", which saves the log through the window's save dialog.
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include "common/file_io.h"
#include "gui_tests.h"
#include "temp_dir.h"
#include "window_harness.h"

namespace lumora {

class LogMenuTest : public QObject {
  Q_OBJECT

 private slots:
  void saveLogWritesTheLinesWithTheirTimes() {
    WindowHarness h;
    QVERIFY(h.ShowDownloadPage());
    MainForm& form = h.window->Form();
    form.ShowLogOnRichEdit("CP850 [Succeed]", false);
    form.ShowLogOnRichEdit("CP866 [Failed]", true);
    form.SetProgressPos(0);  // draws
    auto* log = h.Get<QTextEdit>("redt_log");
    QTRY_VERIFY(log->isVisible());

    const testing::TempDir dir;
    h.dialogs.fileNames.push_back(dir.File("support.log"));
    // Once the menu is up: read its items, then choose "Save Log…" by the keyboard.
    QStringList items;
    QTimer choose;
    connect(&choose, &QTimer::timeout, this, [&] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (!menu) return;
      choose.stop();
      for (QAction* action : menu->actions()) {
        if (!action->isSeparator()) items << action->text() + (action->isEnabled() ? "" : " (off)");
      }
      menu->setActiveAction(menu->actions().last());
      QTest::keyClick(menu, Qt::Key_Return);
    });
    choose.start(10);
    const QPoint at(10, 10);
    QContextMenuEvent event(QContextMenuEvent::Keyboard, at, log->viewport()->mapToGlobal(at));
    QApplication::sendEvent(log->viewport(), &event);
    choose.stop();

    QVERIFY2(items.size() >= 2, qPrintable(items.join(", ")));
    QCOMPARE(items.last(), QStringLiteral("Save Log…"));
    QVERIFY(items.first().contains(QStringLiteral("Copy")));  // the widget's own come first
    QCOMPARE(h.dialogs.fileRequests.size(), size_t{1});
    QVERIFY(h.dialogs.fileRequests[0].save);
    const QStringList lines = QString::fromStdString(ReadFileBytes(dir.File("support.log")))
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2);
    QVERIFY2(lines[0].endsWith(QStringLiteral("  CP850 [Succeed]")), qPrintable(lines[0]));
    QVERIFY2(lines[1].endsWith(QStringLiteral("  CP866 [Failed]")), qPrintable(lines[1]));
    QVERIFY(h.dialogs.messages.empty());
  }
};

LUMORA_GUI_TEST(LogMenuTest)

}  // namespace lumora

#include "test_log_menu.moc"
