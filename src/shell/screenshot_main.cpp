// lumora-screenshots: draws the window's four pages into PNG files for the
// documentation: lumora-screenshots OUTDIR en|zh [PORT].
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <cstdio>

#include "common/language.h"
#include "common/tool_settings.h"
#include "shell/frm_lumora_main.h"
#include "shell/shell_dialogs.h"
#include "shell/window_fonts.h"

namespace {

// Pages in tab order with the file names they are saved under.
constexpr const char* kPageFiles[] = {"basic-setting", "codepage-setting", "display-testing",
                                      "download-file"};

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

  lumora::QtShellDialogs dialogs;
  const lumora::ToolSettings tool = lumora::DefaultToolSettings();
  lumora::TfrmLumoraMain window(dialogs, tool, languageId);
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
  window.show();

  auto* pages = window.findChild<QTabWidget*>(QStringLiteral("PageControl1"));
  int failures = 0;
  for (int page = 0; page < pages->count(); ++page) {
    pages->setCurrentIndex(page);
    QApplication::processEvents();
    const QString file =
        QStringLiteral("%1/%2-%3.png").arg(outDir, QString::fromLatin1(kPageFiles[page]), lang);
    if (!window.grab().save(file)) {
      std::fprintf(stderr, "cannot write %s\n", file.toLocal8Bit().constData());
      ++failures;
    } else {
      std::printf("%s\n", file.toLocal8Bit().constData());
    }
  }
  return failures == 0 ? 0 : 1;
}
