// The Download File page: item list, file choice, a download run through the
// core engine against lumora-sim, a stalled run, and the format question.
#include <QFile>
#include <QProgressBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

#include "gui_tests.h"
#include "sim_window.h"

namespace lumora {
namespace {

// Keeps what the engine asked of the window during a run.
class ObservedWindow : public TfrmLumoraMain {
 public:
  using TfrmLumoraMain::TfrmLumoraMain;
  // Records the call and then passes it on, so the real window still updates. The two texts are
  // joined with a bar to compare them as one string.
  void ItemStarted(const std::string& text1, const std::string& text2, int progressMax) override {
    maxima.push_back(progressMax);
    status.push_back(text1 + "|" + text2);
    TfrmLumoraMain::ItemStarted(text1, text2, progressMax);
  }
  void ProgressChanged(int value) override {
    positions.push_back(value);
    // Both flags latch: once seen true they stay true. The test can look only after the run, when
    // the bar is hidden and the pages are enabled again, so the busy state has to be caught here.
    progressShown = progressShown || findChild<QProgressBar*>("cxProgressBar1")->isVisible();
    pagesDisabled = pagesDisabled || !findChild<QWidget*>("PageControl1")->isEnabled();
    TfrmLumoraMain::ProgressChanged(value);
  }
  std::vector<int> maxima, positions;
  std::vector<std::string> status;
  bool progressShown = false;
  bool pagesDisabled = false;
};

// Builds a simulator and a shown window connected to its port. It does not use the harness because
// the window must be an ObservedWindow.
struct DownloadRig {
  explicit DownloadRig(std::vector<std::string> simArgs, int replyTimeoutMs = 10000)
      : sim(std::move(simArgs)) {
    // Set before the window is built, as the constructor is what receives the settings.
    tool.reply_timeout_ms = replyTimeoutMs;
    window = std::make_unique<ObservedWindow>(dialogs, tool, kLanguageEnglishUs);
    auto* ports = window->findChild<QComboBox*>("cbb_SerialPort");
    ports->setCurrentIndex(ports->findText(QString::fromStdString(sim.PortPath())));
    window->show();
  }
  // Chooses catalogue row (1-based) and a file of size bytes.
  void Choose(int row, int size) {
    // The list counts from 0, so row 6 is index 5. The file name is queued before the select
    // button is clicked, while the answer queued last waits for the download click that the test
    // makes later.
    const QString path = QString::fromStdString(sim.TempDir()) + "/item.bin";
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    QByteArray data(size, '\0');
    // Gives changing contents instead of zeros; the cast keeps the low byte, so i = 37 gives 259
    // and is stored as 3.
    for (int i = 0; i < size; ++i) data[i] = static_cast<char>(i * 7);
    file.write(data);
    file.close();
    window->findChild<QComboBox*>("cbbCharset")->setCurrentIndex(row - 1);
    dialogs.fileNames.push_back(path);
    window->findChild<QAbstractButton*>("btn_CharacterSetSelectFile")->click();
    dialogs.answers.push_back(ID_YES);  // "Write it anyway?": a short file is quicker
  }
  // True when the engine has finished and the window has also left its busy state. Waiting for the
  // engine alone could let a test read widgets that are not restored yet.
  bool Idle() const {
    return !window->Engine().RunActive() &&
           window->findChild<QProgressBar*>("cxProgressBar1")->isHidden() &&
           window->findChild<QWidget*>("PageControl1")->isEnabled() &&
           window->findChild<QWidget*>("grp_Settings")->isEnabled();
  }

  // The order of these members matters. The simulator is up before the window lists the ports, and
  // the window, declared last, is destroyed first, while the dialogs and settings given to it
  // still exist.
  SimProcess sim;
  RecordingDialogs dialogs;
  ToolSettings tool = DefaultToolSettings();
  std::unique_ptr<ObservedWindow> window;
};

}  // namespace

class DownloadPageTest : public QObject {
  Q_OBJECT

 private slots:
  void itemListAndFileChoice() {
    WindowHarness h;
    QComboBox* items = h.List("cbbCharset");
    QCOMPARE(items->itemText(5), QStringLiteral("CP850"));
    items->setCurrentIndex(5);
    QCOMPARE(h.Edit("edt_addr")->text(), QStringLiteral("0x00032000"));
    QVERIFY(!h.Edit("edt_filename")->text().isEmpty());
    QVERIFY(h.Get("btn_CharacterSetSelectFile")->isEnabled());
    // A selected row enables choosing a file; downloading also needs the file.
    QVERIFY(!h.Get("btn_CharacterSetDownSingle")->isEnabled());

    h.dialogs.fileNames.push_back(QStringLiteral("/tmp/font.bin"));
    h.Click("btn_CharacterSetSelectFile");
    QCOMPARE(h.dialogs.fileRequests.back().name, QStringLiteral("OpenDialog2"));
    QCOMPARE(h.dialogs.fileRequests.back().filter,
             QStringLiteral("Bin Files(*.bin);;JPEG Image File (*.jpg)"));
    QCOMPARE(h.Get<QLabel>("pnlCharsetFilename")->text(), QStringLiteral("/tmp/font.bin"));
    QVERIFY(h.Get("btn_CharacterSetDownSingle")->isEnabled());
    // Another row keeps the file.
    items->setCurrentIndex(0);
    QVERIFY(h.Get("btn_CharacterSetDownSingle")->isEnabled());
    // Cancelling the dialog forgets it.
    h.Click("btn_CharacterSetSelectFile");
    QVERIFY(h.Get<QLabel>("pnlCharsetFilename")->text().isEmpty());
    QVERIFY(!h.Get("btn_CharacterSetDownSingle")->isEnabled());
    items->setCurrentIndex(-1);
    QVERIFY(!h.Get("btn_CharacterSetSelectFile")->isEnabled());
    QVERIFY(h.Edit("edt_addr")->text().isEmpty());
  }

  void downloadRunShowsProgressAndEndsIdle() {
    DownloadRig rig({});
    rig.Choose(6, 1000);  // CP850: four blocks
    rig.window->findChild<QAbstractButton*>("btn_CharacterSetDownSingle")->click();
    // Keeps the event loop running while it waits; without that, posted engine results would not
    // reach the window.
    QTRY_VERIFY_WITH_TIMEOUT(rig.Idle(), 20000);
    QCOMPARE(rig.dialogs.LastText(), std::string("Done! [Succeed 1 / Failed 0]"));
    QCOMPARE(rig.window->findChild<QTextEdit*>("redt_log")->toPlainText(),
             QStringLiteral("CP850 [Succeed]"));
    QCOMPARE(rig.window->maxima, std::vector<int>({4}));
    // The last position equals the maximum of 4, so the bar got to its end.
    QCOMPARE(rig.window->positions.back(), 4);
    QVERIFY(rig.window->progressShown);
    QVERIFY(rig.window->pagesDisabled);
    QCOMPARE(rig.window->status, std::vector<std::string>({"Download CP850|1 of  1"}));
    for (int panel = 1; panel < 4; ++panel) QVERIFY(rig.window->StatusPanelText(panel).isEmpty());
    // The simulator's own record proves that 1000 bytes arrived at the address the page shows for
    // CP850. The list is tested for being empty before back() is used, which is undefined on an
    // empty one, and the defaults turn a missing key into a mismatch.
    QVERIFY(rig.sim.WaitForState([](const nlohmann::json& s) {
      return s.contains("flash") && !s["flash"].empty() &&
             s["flash"].back().value("addr", "") == "00032000" &&
             s["flash"].back().value("len", 0) == 1000;
    }));
  }

  void stalledRunEndsWithTimeOut() {
    // 1000 bytes made four blocks, so 2000 need more than four and a stall after two leaves the
    // run unfinished. The 300 ms reply limit replaces the rig's 10 seconds to keep the wait short.
    DownloadRig rig({"--stall-after-blocks", "2"}, 300);
    rig.Choose(6, 2000);
    rig.window->findChild<QAbstractButton*>("btn_CharacterSetDownSingle")->click();
    QTRY_VERIFY_WITH_TIMEOUT(rig.Idle(), 20000);
    QCOMPARE(rig.dialogs.LastText(), std::string("Time Out!"));
    QCOMPARE(rig.dialogs.LastFlags(), int(MB_ICONERROR_OK));
    // A reply timer left running could report a second time-out after the run is over.
    QVERIFY(!rig.window->findChild<QTimer*>("timOut")->isActive());
    QVERIFY(!rig.window->findChild<QTimer*>("tmr1")->isActive());
    QVERIFY(rig.window->findChild<QWidget*>("btn_RestartDisplay")->isEnabled());
  }

  void formatAsksFirst() {
    // Both answers run the same steps with a fresh simulator, so bytes from one pass cannot be
    // mistaken for those of the other.
    for (const int answer : {int(ID_NO), int(ID_YES)}) {
      SimWindow s;
      s.h.dialogs.answers.push_back(answer);
      s.h.Click("btn_Format");
      const ShownMessage& asked = s.h.dialogs.messages.back();
      QCOMPARE(asked.caption, std::string("Ask"));
      QCOMPARE(asked.text, std::string("Are you sure you want to format the storage?"));
      QCOMPARE(asked.flags, int(MB_ICONQUESTION_YESNO));
      // The question is the one box in both cases: neither refusing nor formatting adds a message.
      QCOMPARE(s.h.dialogs.messages.size(), size_t(1));
      std::string got;
      // Yes must send exactly the format frame, No nothing.
      QVERIFY2(answer == ID_YES ? s.WaitReceived("02070500", &got) : s.NothingReceivedBefore(&got),
               got.c_str());
      QVERIFY(!s.h.window->Serial().TransferPort);
    }
  }
};

LUMORA_GUI_TEST(DownloadPageTest)

}  // namespace lumora

#include "test_download_page.moc"
