// lumora-screenshots: draws the window's four pages into PNG files for the
// documentation: lumora-screenshots OUTDIR en|zh [PORT]. The window is fitted
// to the screen as the program fits it; on an X server the pictures are of
// the whole screen, the window manager's title bar included. Where the screen
// folded the preview's strip away, one more shows it opened by "Preview";
// with PORT, another a "Font Download" under way with its progress bar.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QThread>
#include <cstdio>

#include "common/language.h"
#include "common/tool_settings.h"
#include "shell/qt_form_view.h"
#include "shell/shell_dialogs.h"
#include "shell/window_fonts.h"

namespace {

// Pages in tab order with the file names they are saved under.
constexpr const char* kPageFiles[] = {"basic-setting", "codepage-setting", "display-testing",
                                      "download-file"};

// No person answers here: a box is printed and answered with its first
// button (OK, Yes), so a run's end or the question before closing during the
// run never waits; no file is chosen.
class AnsweringDialogs : public lumora::ShellDialogs {
 public:
  int ShowMessageBox(const lumora::MessageBoxRequest& request) override {
    std::fprintf(stderr, "box: %s\n", request.text.c_str());
    return request.flags == lumora::MB_ICONQUESTION_YESNO ? lumora::ID_YES : lumora::ID_OK;
  }
  std::optional<std::string> ChooseFile(const lumora::FileDialogRequest&) override { return {}; }
};

// Lets the window's thread run until done() or the time is up.
template <typename Condition>
bool WaitFor(Condition done, int ms) {
  QDeadlineTimer deadline(ms);
  while (!done()) {
    if (deadline.hasExpired()) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 50);
    QThread::msleep(10);
  }
  return true;
}

// Lets the window manager place the window anew and the window paint itself
// before the screen is read.
void Settle(QWidget& window) {
  QDeadlineTimer settled(300);
  while (!settled.hasExpired()) QApplication::processEvents(QEventLoop::AllEvents, 20);
  window.repaint();
  QApplication::processEvents();
}

// What the screen shows: on an X server the whole screen, frame and title
// bar included; elsewhere (Qt's offscreen platform) the window alone.
QPixmap Picture(QWidget& window) {
  const bool onScreen = QGuiApplication::platformName() == QLatin1String("xcb");
  return onScreen ? window.screen()->grabWindow(0) : window.grab();
}

bool Save(QWidget& window, const QString& file) {
  if (!Picture(window).save(file)) {
    std::fprintf(stderr, "cannot write %s\n", file.toLocal8Bit().constData());
    return false;
  }
  std::printf("%s\n", file.toLocal8Bit().constData());
  return true;
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  if (argc < 3) {
    std::fprintf(stderr, "usage: lumora-screenshots OUTDIR en|zh [PORT]\n");
    return 2;
  }
  lumora::InstallWindowFonts();
  const QString outDir = QString::fromLocal8Bit(argv[1]);
  const QString lang = QString::fromLocal8Bit(argv[2]);
  const uint32_t languageId =
      lang == QLatin1String("zh") ? lumora::kLanguageChinesePrc : lumora::kLanguageEnglishUs;
  QDir().mkpath(outDir);

  AnsweringDialogs dialogs;
  const lumora::ToolSettings tool = lumora::DefaultToolSettings();
  lumora::QtFormView window(dialogs, tool, languageId);
  auto* ports = window.findChild<QComboBox*>(QStringLiteral("cbb_SerialPort"));
  if (argc > 3) ports->setCurrentIndex(ports->findText(QString::fromLocal8Bit(argv[3])));
  // Typing the service access code reveals the download page; the test text
  // is put back afterwards.
  auto* text = window.findChild<QLineEdit*>(QStringLiteral("edt_Text"));
  const QString testText = text->text();
  text->setText(QString::fromStdString(tool.service_code));
  text->setText(testText);
  // The glass preview of the test pages shows a Cyrillic price, centred, in
  // CP866, which lacks the euro sign: the note beside the picture names it.
  auto* testCodePage = window.findChild<QComboBox*>(QStringLiteral("cbb_codepage_test"));
  testCodePage->setCurrentIndex(testCodePage->findText(QStringLiteral("CP866")));
  text->setText(QStringLiteral("Цена: 12,50 €"));
  window.findChild<QPushButton*>(QStringLiteral("btn_textText_center"))->click();
  // An item chosen on the download page shows its flash address and file name.
  window.findChild<QComboBox*>(QStringLiteral("cbbCharset"))->setCurrentIndex(5);
  window.FitToScreen();
  window.show();
  // A window manager frames the window soon after it is shown, if one runs.
  WaitFor([&] { return window.frameGeometry() != window.geometry(); }, 3000);

  auto* pages = window.findChild<QTabWidget*>(QStringLiteral("PageControl1"));
  int failures = 0;
  for (int page = 0; page < pages->count(); ++page) {
    pages->setCurrentIndex(page);
    Settle(window);
    const QString file =
        QStringLiteral("%1/%2-%3.png").arg(outDir, QString::fromLatin1(kPageFiles[page]), lang);
    if (!Save(window, file)) ++failures;
  }
  // The strip opened by hand where the screen has no room for it: the window
  // is drawn smaller, whole.
  auto* preview = window.findChild<QCheckBox*>(QStringLiteral("chk_Preview"));
  if (!preview->isChecked()) {
    pages->setCurrentIndex(2);
    preview->click();
    const int height = window.Form().State().Window().client.height;
    WaitFor([&] { return window.height() == height; }, 3000);
    Settle(window);
    if (!Save(window, QStringLiteral("%1/preview-opened-%2.png").arg(outDir, lang))) ++failures;
    preview->click();
    pages->setCurrentIndex(pages->count() - 1);
    QApplication::processEvents();
  }
  if (argc > 3) {
    // The run of all fonts against the display on PORT, once its progress
    // bar has moved.
    window.findChild<QPushButton*>(QStringLiteral("btn_CharacterSetDownAll"))->click();
    auto* bar = window.findChild<QProgressBar*>(QStringLiteral("cxProgressBar1"));
    if (!WaitFor([&] { return bar->isVisible() && bar->value() > bar->maximum() / 4; }, 60000)) {
      std::fprintf(stderr, "the font download showed no progress\n");
      ++failures;
    } else if (!Save(window, QStringLiteral("%1/font-download-%2.png").arg(outDir, lang))) {
      ++failures;
    }
    // Closing asks, is answered Yes and stops the run, which puts the display
    // back at its own speed for the next language's run.
    window.close();
  }
  return failures == 0 ? 0 : 1;
}
