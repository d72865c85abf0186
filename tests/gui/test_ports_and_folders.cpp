// The serial port list read again when it opens, and the folders the file
// dialogs start in.
#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include "gui_tests.h"
#include "shell/port_combo_box.h"
#include "sim_process.h"
#include "window_harness.h"

namespace lumora {

class PortsAndFoldersTest : public QObject {
  Q_OBJECT

 private slots:
  // A display started after the window shows up when the list is opened; the
  // port chosen stays chosen, and simulators carry their note.
  void simulatorStartedAfterTheWindowIsListed() {
    SimProcess first;
    WindowHarness h;
    QComboBox* ports = h.List("cbb_SerialPort");
    const QString chosen = QString::fromStdString(first.PortPath());
    ports->setCurrentIndex(ports->findText(chosen));
    QCOMPARE(ports->currentText(), chosen);

    SimProcess later;
    const QString added = QString::fromStdString(later.PortPath());
    QCOMPARE(ports->findText(added), -1);
    ports->showPopup();
    ports->hidePopup();
    const int index = ports->findText(added);
    QVERIFY(index >= 0);
    QCOMPARE(ports->itemData(index, kPortNoteRole).toString(), QStringLiteral("lumora-sim"));
    QCOMPARE(ports->currentText(), chosen);
    QCOMPARE(QString::fromStdString(h.window->Serial().SelectedPort), chosen);
    QVERIFY(h.dialogs.messages.empty());
  }

  // Each dialog starts in the home folder, then in the folder used last.
  void fileDialogsStartAtHomeThenInTheFolderUsedLast() {
    QTemporaryDir settingsDir;
    QTemporaryDir binDir;
    const QString home = QDir::homePath();
    QVERIFY(home != QCoreApplication::applicationDirPath());
    const struct {
      const char* button;
      const char* dialog;
      QString folder;
      const char* file;
    } cases[] = {
        {"btn_loadsettings", "dlgOpen_settings", settingsDir.path(), "none.ini"},
        {"btn_savesettings", "dlgSave_settings", settingsDir.path(), "saved.ini"},
        {"btn_CharacterSetSelectFile", "OpenDialog2", binDir.path(), "item.bin"},
    };
    for (const auto& c : cases) {
      WindowHarness h;
      h.List("cbbCharset")->setCurrentIndex(5);
      h.Click(c.button);
      QCOMPARE(h.dialogs.fileRequests.back().name, QString::fromLatin1(c.dialog));
      QCOMPARE(h.dialogs.fileRequests.back().folder, home);
      h.dialogs.fileNames.push_back(c.folder + "/" + c.file);
      h.Click(c.button);
      h.Click(c.button);
      QCOMPARE(h.dialogs.fileRequests.back().folder, c.folder);
    }
  }
};

LUMORA_GUI_TEST(PortsAndFoldersTest)

}  // namespace lumora

#include "test_ports_and_folders.moc"
