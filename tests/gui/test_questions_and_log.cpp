// What a person meets in the real boxes and the log: a destructive question
// answers No to Enter, an ordinary one Yes; the way back from the transfer
// speed wraps in the log instead of running off its right edge.
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>
#include <QTimer>

#include "gui_tests.h"
#include "window_harness.h"

namespace lumora {

class QuestionsAndLogTest : public QObject {
  Q_OBJECT

 private slots:
  void enterAnswersTheDefaultButton() {
    struct Case {
      int flags;
      QMessageBox::StandardButton defaultButton;
      int enterAnswers;
    };
    const Case cases[] = {
        {MB_ICONQUESTION_YESNO_DEFAULT_NO, QMessageBox::No, ID_NO},
        {MB_ICONQUESTION_YESNO, QMessageBox::Yes, ID_YES},
    };
    for (const Case& c : cases) {
      QtShellDialogs dialogs;
      QMessageBox::StandardButton shownDefault = QMessageBox::NoButton;
      // Once the box is up: read its default button, then press Enter on it.
      QTimer press;
      connect(&press, &QTimer::timeout, this, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        press.stop();
        shownDefault = box->standardButton(box->defaultButton());
        QTest::keyClick(box, Qt::Key_Return);
      });
      press.start(10);
      const int answer = dialogs.ShowMessageBox(
          {"Ask", "Are you sure you want to format the storage?", "", c.flags});
      QCOMPARE(shownDefault, c.defaultButton);
      QCOMPARE(answer, c.enterAnswers);
    }
  }

  // Regression: the line after "Time Out!" was one line wider than the log,
  // to be read by scrolling sideways.
  void recoveryLineWrapsInTheLog() {
    WindowHarness h;
    QVERIFY(h.ShowDownloadPage());
    MainForm& form = h.window->Form();
    form.RunFinished({RunOutcome::kTimedOut, 0, 0});
    form.BusyEnded();
    // The run's message, then the question whether to bring the display
    // back: Escape answers No, and the log gives the hand steps.
    QTimer escape;
    connect(&escape, &QTimer::timeout, this, [] {
      if (QWidget* box = QApplication::activeModalWidget()) QTest::keyClick(box, Qt::Key_Escape);
    });
    escape.start(10);
    form.ShowMessageBox("Time Out!", MB_ICONERROR_OK);
    escape.stop();
    form.SetProgressPos(0);  // draws
    auto* log = h.Get<QTextEdit>("redt_log");
    QTRY_VERIFY(log->isVisible());
    const QTextBlock line = log->document()->lastBlock();
    QVERIFY(line.text().startsWith(QStringLiteral("The display stopped answering")));
    QVERIFY(line.layout()->lineCount() > 1);
    QCOMPARE(log->horizontalScrollBar()->maximum(), 0);
  }
};

LUMORA_GUI_TEST(QuestionsAndLogTest)

}  // namespace lumora

#include "test_questions_and_log.moc"
