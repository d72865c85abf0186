/*
 * Builds the main window and keeps its widgets in step with two pieces of plain state: controls_,
 * which holds the settings shown, and serial_, which holds the port, speed and language chosen.
 * User input travels from widget signals into controls_; changes travel back through
 * ShowSettingsControls, which writes the widgets with their signals blocked so that the two
 * directions cannot feed each other. Button clicks pass through RunHandler, which turns an
 * exception into a message box. Start-up depends on order: the settings controls are bound first,
 * then the lists are filled, and the remaining handlers are connected last.
 */
#include "shell/frm_lumora_main.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStatusBar>
#include <exception>

#include "common/text.h"
#include "common/version.h"
#include "form/control_table.h"
#include "serial/port_description.h"
#include "serial/serial_link.h"
#include "settings/catalogue.h"
#include "settings/settings_json.h"
#include "shell/port_combo_box.h"
#include "shell/radio_group_box.h"
#include "shell/window_texts.h"
#include "ui_frm_lumora_main.h"

namespace lumora {
namespace {

// The length is passed along because a string_view need not end in a zero byte.
QString ToQString(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

QString Trimmed(std::string_view utf8) { return ToQString(utf8).trimmed(); }

// Selects index in a list without running its change handler; -1 clears it.
void SelectQuietly(QComboBox* list, int index) {
  const QSignalBlocker hold(list);
  // An index past the end shows nothing selected: index 5 in a list of 5 items becomes -1. As
  // signals are blocked, the caller's stored index stays 5 and is not overwritten by the -1.
  list->setCurrentIndex(index < list->count() ? index : -1);
}

// Shows text in a line edit without cutting it: a text longer than the
// edit's limit (read from a settings file) widens the limit instead.
void ShowInEdit(QLineEdit* edit, const QString& text, int limit) {
  const QSignalBlocker hold(edit);
  // The limit has to be set before the text, since QLineEdit cuts whatever exceeds it. With a
  // limit of 20, a text of 24 raises it to 24, and the next text of 20 or fewer brings it back to
  // 20.
  edit->setMaxLength(text.size() > limit ? static_cast<int>(text.size()) : limit);
  // Setting an equal text again would still move the cursor to the end, so it is skipped.
  if (edit->text() != text) edit->setText(text);
}

// What the open port list says beside a port's name: a simulator, or the
// name a USB adapter gives itself.
QString PortNote(const PortDescription& d) {
  if (d.simulator) return QStringLiteral("lumora-sim");
  if (!d.usb) return QString();
  // The space goes in only after a vendor: "A" and "B" give "A B", an empty vendor gives just "B",
  // and two empty names fall back to "USB" below.
  const QString name = QString::fromStdString(d.vendor + (d.vendor.empty() ? "" : " ") + d.product);
  return name.isEmpty() ? QStringLiteral("USB") : name;
}

}  // namespace

// The order of the body matters. setupUi creates the widgets everything else touches, LanguageId
// must be set before FormCreate puts up the captions, and ConnectHandlers comes last so that
// filling the lists does not run its handlers. FormCreate therefore calls the port and speed
// handlers itself.
TfrmLumoraMain::TfrmLumoraMain(ShellDialogs& dialogs, const ToolSettings& tool, uint32_t languageId,
                               QWidget* parent)
    : QMainWindow(parent),
      ui(std::make_unique<Ui::TfrmLumoraMain>()),
      dialogs_(dialogs),
      tool_(tool),
      tmr1(new QTimer(this)),
      timOut(new QTimer(this)) {
  ui->setupUi(this);
  QFont font(QStringLiteral("Arial"));
  // A size in pixels rather than points does not vary with the screen's dots per inch, which suits
  // a window of fixed size.
  font.setPixelSize(14);
  setFont(font);
  QFont exitFont = font;
  exitFont.setPixelSize(15);
  ui->btn_Exit->setFont(exitFont);
  ui->redt_log->setFont(font);
  // The two character counters beside the welcome lines are red.
  for (QLabel* counter : {ui->lbl_mess1_count, ui->lbl_mess2_count}) {
    QPalette palette = counter->palette();
    palette.setColor(QPalette::WindowText, QColor(0xFF, 0x00, 0x00));
    counter->setPalette(palette);
  }
  setFixedSize(kClientWidth, kClientHeight);
  setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  // The up-down controls are spin boxes named ud_Row/ud_Column; their edits
  // carry the names edt_Row/edt_Column.
  if (auto* edit = ui->ud_Row->findChild<QLineEdit*>()) edit->setObjectName("edt_Row");
  if (auto* edit = ui->ud_Column->findChild<QLineEdit*>()) edit->setObjectName("edt_Column");

  // Both timers are only set up here, not started. They repeat until stopped, as neither is made
  // single-shot.
  tmr1->setObjectName("tmr1");
  tmr1->setInterval(1000);
  timOut->setObjectName("timOut");
  timOut->setInterval(tool_.reply_timeout_ms);
  connect(tmr1, &QTimer::timeout, this, [this] { tmr1Timer(); });
  connect(timOut, &QTimer::timeout, this, [this] { RunHandler([this] { timOutTimer(); }); });

  serial_.LanguageId = languageId;
  // The engine receives the window itself for three of its parameters besides serial_ and tool_,
  // so it must be gone before any of them is.
  engine_ = std::make_unique<DownloadEngine>(serial_, tool_, *this, *this, *this);
  BuildStatusBar();
  BindSettingsControls();
  FormCreate();
  ConnectHandlers();
}

TfrmLumoraMain::~TfrmLumoraMain() {
  // Cleared first so that a late change to controls_ cannot call ShowSettingsControls on a window
  // being torn down. The engine goes next because it was built on serial_, and the port handles
  // are closed only after it.
  controls_.onChanged = nullptr;
  engine_.reset();
  CloseCommHandle(serial_.DisplayPort);
  CloseCommHandle(serial_.TransferPort);
}

void TfrmLumoraMain::FormCreate() {
  setWindowTitle(QString::fromStdString(ApplicationCaption()));
  StopProgress();
  ui->PageControl1->setCurrentIndex(0);
  // Hiding the tab leaves its page and widgets in place, so code can go on using them.
  ui->PageControl1->setTabVisible(ui->PageControl1->indexOf(ui->tsDownloadFile), false);
  // The lists need their rows before settings are shown: SelectQuietly turns any index into -1
  // while a list is empty.
  FillCatalogueLists();
  actSelectLanguageExecute();
  actDefaultSettingExecute();
  actButtonCreatExecute();
  FillPortList(QString());
  cbb_BaudRateChange();
  ui->grp_Settings->setEnabled(true);
  ui->chk_Scroll1->hide();
  ui->edt_line2->setMaxLength(kLine2MaxLength);
}

void TfrmLumoraMain::FillCatalogueLists() {
  ui->cbb_down_BaudRate->clear();
  ui->cbb_BaudRate->clear();
  // Rows are added in table order without skipping any, so a list's index is also the row number;
  // cbb_BaudRateChange relies on this when it looks up the speed.
  for (const TBaudRates& row : BaudRates) {
    ui->cbb_down_BaudRate->addItem(Trimmed(row.BaudRateName));
    ui->cbb_BaudRate->addItem(Trimmed(row.BaudRateName));
  }
  ui->cbb_BaudRate->setCurrentIndex(0);
  ui->cbb_down_CommandMode->clear();
  for (const TCommandModes& row : CommandModes) {
    ui->cbb_down_CommandMode->addItem(Trimmed(row.CommandName));
  }
  // One list of names fills the radio group and both combo boxes, so the same index means the same
  // code page in all three.
  QStringList codePages;
  for (const TCodePages& row : CodePages) {
    codePages << QString::fromStdU16String(std::u16string(row.DisplayName)).trimmed();
  }
  ui->rg_Down_CodePage->setItems(codePages);
  ui->cbb_CodePage->clear();
  ui->cbb_CodePage->addItems(codePages);
  ui->cbb_codepage_test->clear();
  ui->cbb_codepage_test->addItems(codePages);
  FillDownloadList();
  ShowSettingsControls();
}

// Reads the ports again and tries to keep the one named by keep. With COM3 and COM7 listed,
// keeping COM7 selects index 1; if COM7 is gone, or keep is empty, index 0 is taken, and with no
// ports at all -1.
void TfrmLumoraMain::FillPortList(const QString& keep) {
  std::vector<std::string> ports;
  std::string err;
  const bool listed = ListCommPorts(ports, err);
  {
    // One change of the selection at the end, not one per item.
    const QSignalBlocker hold(ui->cbb_SerialPort);
    ui->cbb_SerialPort->clear();
    for (const std::string& port : ports) {
      ui->cbb_SerialPort->addItem(QString::fromStdString(port));
      const QString note = PortNote(DescribePort(port));
      if (!note.isEmpty()) {
        // The note is stored under its own role, so the item's text stays the bare port name that
        // findText and SelectedPort work with.
        ui->cbb_SerialPort->setItemData(ui->cbb_SerialPort->count() - 1, note, kPortNoteRole);
      }
    }
    const int kept = keep.isEmpty() ? -1 : ui->cbb_SerialPort->findText(keep);
    ui->cbb_SerialPort->setCurrentIndex(kept >= 0                         ? kept
                                        : ui->cbb_SerialPort->count() > 0 ? 0
                                                                          : -1);
  }
  if (!listed) dialogs_.ShowMessageBox(err, MB_ICONERROR_OK);
  // The blocked signals told nobody about the new selection, so SelectedPort is brought up to date
  // by hand, also when listing failed.
  cbb_SerialPortChange();
}

void TfrmLumoraMain::actSelectLanguageExecute() {
  const uint32_t lang = serial_.LanguageId;
  for (const CaptionRow& row : CaptionTable()) {
    SetControlCaption(this, ControlRowOf(row.control).name, CaptionQText(row, lang));
  }
  // Changing the language replaces all the item names, so the chosen row is remembered here and
  // set again afterwards, with signals blocked because the choice itself has not changed.
  const int selected = ui->rg_Down_InterChar->itemIndex();
  QStringList names;
  for (const TInterChars& row : InterChars) {
    names << ToQString(UsesChineseTexts(lang) ? row.DisplayNameZh : row.DisplayNameEn);
  }
  {
    const QSignalBlocker hold(ui->rg_Down_InterChar);
    ui->rg_Down_InterChar->setItems(names);
    ui->rg_Down_InterChar->setItemIndex(selected);
  }
  SetControlCaption(this, ControlRowOf(FirmwareVersionCaption().control).name,
                    CaptionQText(FirmwareVersionCaption(), lang));
}

void TfrmLumoraMain::actDefaultSettingExecute() { LoadDefaultSettings(displayInfo_, controls_); }

void TfrmLumoraMain::actButtonCreatExecute() {
  const std::pair<QPushButton*, int> tags[] = {
      {ui->btn_203F, 101}, {ui->btn_405F, 102}, {ui->btn_607F, 103}, {ui->btn_809F, 201},
      {ui->btn_A0BF, 202}, {ui->btn_C0DF, 203}, {ui->btn_E0FF, 204},
  };
  for (const auto& [button, tag] : tags) {
    button->setProperty("tag", tag);
    // Removes earlier click connections to this window first, so calling this method twice does
    // not make one click run the test twice.
    disconnect(button, &QPushButton::clicked, this, nullptr);
    connect(button, &QPushButton::clicked, this,
            [this, b = button] { RunHandler([this, b] { actCodePageTestExecute(b); }); });
  }
}

void TfrmLumoraMain::cbb_SerialPortChange() {
  serial_.SelectedPort = ui->cbb_SerialPort->currentText().toStdString();
}

void TfrmLumoraMain::cbb_BaudRateChange() {
  // No selection leaves no speed: the next open then reports it.
  const int row = ui->cbb_BaudRate->currentIndex();
  // The range check also covers an index beyond the table, which gives 0 just as -1 does.
  serial_.SelectedBaud =
      row >= 0 && row < static_cast<int>(BaudRates.size()) ? BaudRates[row].BitsPerSecond : 0;
}

void TfrmLumoraMain::btn_ExitClick() { close(); }

// ---- Settings controls -------------------------------------------------

void TfrmLumoraMain::BindSettingsControls() {
  controls_.onChanged = [this] { ShowSettingsControls(); };
  // The pointer to member lets one helper serve four lists: each connection writes the new index,
  // -1 included, to its own field of controls_.
  auto bindList = [this](QComboBox* list, int SettingsControls::*field) {
    connect(list, &QComboBox::currentIndexChanged, this,
            [this, field](int index) { controls_.*field = index; });
  };
  bindList(ui->cbb_down_BaudRate, &SettingsControls::cbb_down_BaudRate);
  bindList(ui->cbb_down_CommandMode, &SettingsControls::cbb_down_CommandMode);
  bindList(ui->cbb_CodePage, &SettingsControls::cbb_CodePage);
  bindList(ui->cbb_codepage_test, &SettingsControls::cbb_codepage_test);
  connect(ui->chk_Scroll1, &QCheckBox::toggled, this,
          [this](bool on) { controls_.chk_Scroll1 = on; });
  connect(ui->chk_Scroll2, &QCheckBox::toggled, this,
          [this](bool on) { controls_.chk_Scroll2 = on; });
  connect(ui->edt_line1, &QLineEdit::textChanged, this, [this](const QString& text) {
    controls_.edt_line1 = text.toStdU16String();
    UpdateLineCounters();
  });
  connect(ui->edt_line2, &QLineEdit::textChanged, this, [this](const QString& text) {
    controls_.edt_line2 = text.toStdU16String();
    UpdateLineCounters();
  });
  connect(ui->rg_brightness, &RadioGroupBox::itemClicked, this,
          [this] { controls_.rg_brightness = ui->rg_brightness->itemIndex(); });
  // These two groups go through handlers instead of just storing the index, because controls_ has
  // click logic of its own for them and the window must be shown again afterwards.
  connect(ui->rg_Down_InterChar, &RadioGroupBox::itemClicked, this,
          [this] { RunHandler([this] { rg_Down_InterCharClick(); }); });
  connect(ui->rg_Down_CodePage, &RadioGroupBox::itemClicked, this,
          [this] { RunHandler([this] { rg_Down_CodePageClick(); }); });
}

// Copies controls_ to the widgets. Signals stay blocked for each write; otherwise the bound
// handlers would write back into controls_ while it is still being shown.
void TfrmLumoraMain::ShowSettingsControls() {
  SelectQuietly(ui->cbb_down_BaudRate, controls_.cbb_down_BaudRate);
  SelectQuietly(ui->cbb_down_CommandMode, controls_.cbb_down_CommandMode);
  SelectQuietly(ui->cbb_CodePage, controls_.cbb_CodePage);
  SelectQuietly(ui->cbb_codepage_test, controls_.cbb_codepage_test);
  const std::pair<RadioGroupBox*, int> groups[] = {
      {ui->rg_Down_InterChar, controls_.rg_Down_InterChar},
      {ui->rg_Down_CodePage, controls_.rg_Down_CodePage},
      {ui->rg_brightness, controls_.rg_brightness},
  };
  for (const auto& [group, index] : groups) {
    const QSignalBlocker hold(group);
    group->setItemIndex(index);
  }
  {
    const QSignalBlocker hold1(ui->chk_Scroll1);
    const QSignalBlocker hold2(ui->chk_Scroll2);
    ui->chk_Scroll1->setChecked(controls_.chk_Scroll1);
    ui->chk_Scroll2->setChecked(controls_.chk_Scroll2);
  }
  ShowInEdit(ui->edt_line1, QString::fromStdU16String(controls_.edt_line1), kLine1MaxLength);
  ShowInEdit(ui->edt_line2, QString::fromStdU16String(controls_.edt_line2), kLine2MaxLength);
  // Blocked line edits send no textChanged, so the counters would keep their old numbers without
  // this call.
  UpdateLineCounters();
}

void TfrmLumoraMain::UpdateLineCounters() {
  // size() counts UTF-16 units, not bytes in the display's code page: a character stored as a
  // surrogate pair counts as 2.
  ui->lbl_mess1_count->setText(QString::number(ui->edt_line1->text().size()));
  ui->lbl_mess2_count->setText(QString::number(ui->edt_line2->text().size()));
}

void TfrmLumoraMain::rg_Down_InterCharClick() {
  // The new index has to reach controls_ before its click logic runs, and the window is refreshed
  // last; refreshing first would put the old choice back.
  controls_.rg_Down_InterChar = ui->rg_Down_InterChar->itemIndex();
  controls_.rg_Down_InterCharClick();
  ShowSettingsControls();
}

void TfrmLumoraMain::rg_Down_CodePageClick() {
  controls_.rg_Down_CodePage = ui->rg_Down_CodePage->itemIndex();
  controls_.rg_Down_CodePageClick();
  ShowSettingsControls();
}

// ---- Plumbing -----------------------------------------------------------

void TfrmLumoraMain::ConnectHandlers() {
  using Handler = void (TfrmLumoraMain::*)();
  const std::pair<QAbstractButton*, Handler> clicks[] = {
      {ui->btn_Exit, &TfrmLumoraMain::btn_ExitClick},
      {ui->btn_TextSend, &TfrmLumoraMain::btn_TextSendClick},
      {ui->btn_ClearDisplay, &TfrmLumoraMain::btn_ClearDisplayClick},
      {ui->btn_textText_center, &TfrmLumoraMain::btn_textText_centerClick},
      {ui->btn_DownloadCodePage, &TfrmLumoraMain::btn_DownloadCodePageClick},
      {ui->btn_brightness_set, &TfrmLumoraMain::btn_brightness_setClick},
      {ui->btn_welText_center, &TfrmLumoraMain::btn_welText_centerClick},
      {ui->btn_RestartDisplay, &TfrmLumoraMain::btn_RestartDisplayClick},
      {ui->btn_DownloadSetting, &TfrmLumoraMain::btn_DownloadSettingClick},
      {ui->btn_Default, &TfrmLumoraMain::btn_DefaultClick},
      {ui->btn_savesettings, &TfrmLumoraMain::btn_savesettingsClick},
      {ui->btn_loadsettings, &TfrmLumoraMain::btn_loadsettingsClick},
      {ui->btn_CharacterSetSelectFile, &TfrmLumoraMain::btn_CharacterSetSelectFileClick},
      {ui->btn_CharacterSetDownSingle, &TfrmLumoraMain::btn_CharacterSetDownSingleClick},
      {ui->btn_CharacterSetDownAll, &TfrmLumoraMain::btn_CharacterSetDownAllClick},
      {ui->btn_Format, &TfrmLumoraMain::btn_FormatClick},
  };
  for (const auto& [button, handler] : clicks) {
    // The handler runs inside RunHandler because an exception must not escape into Qt's event
    // loop.
    connect(button, &QAbstractButton::clicked, this,
            [this, handler] { RunHandler([this, handler] { (this->*handler)(); }); });
  }
  connect(ui->cbb_SerialPort, &QComboBox::currentIndexChanged, this,
          [this] { cbb_SerialPortChange(); });
  // Ports come and go while the window is open: the list is read again each
  // time it opens, keeping the port chosen.
  connect(ui->cbb_SerialPort, &PortComboBox::popupAboutToShow, this,
          [this] { FillPortList(ui->cbb_SerialPort->currentText()); });
  // Connected only now, after FormCreate has filled the list and called the same handler once
  // directly.
  connect(ui->cbb_BaudRate, &QComboBox::currentIndexChanged, this,
          [this] { cbb_BaudRateChange(); });
  connect(ui->edt_Text, &QLineEdit::textChanged, this, [this] { edt_TextChange(); });
  connect(ui->cbbCharset, &QComboBox::currentIndexChanged, this,
          [this] { RunHandler([this] { cbbCharsetChange(); }); });
}

// Only exceptions derived from std::exception are caught. The handler ends where it threw, and the
// steps it had already taken are not undone.
void TfrmLumoraMain::RunHandler(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const std::exception& e) {
    dialogs_.ShowMessageBox(e.what(), MB_ICONERROR_OK);
  }
}

// err is looked at only when ok is false, so it may hold anything after a success.
void TfrmLumoraMain::ReportFailure(bool ok, const std::string& err) {
  if (!ok) dialogs_.ShowMessageBox(err, MB_ICONERROR_OK);
}

int TfrmLumoraMain::ShowMessageBox(const std::string& text, int flags) {
  return dialogs_.ShowMessageBox(text, flags);
}

RadioGroupBox* TfrmLumoraMain::RadioGroup(const char* name) const {
  // The search covers nested children too and gives null when no radio group has that name, so a
  // caller must pass a name that exists or check the result.
  return findChild<RadioGroupBox*>(QString::fromLatin1(name));
}

}  // namespace lumora
