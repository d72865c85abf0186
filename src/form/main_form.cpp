#include "form/main_form.h"

#include <algorithm>
#include <exception>
#include <string_view>
#include <utility>

#include "common/message_box.h"
#include "common/version.h"
#include "download/font_signs.h"
#include "form/accessible_names.h"
#include "form/catalogue_lists.h"
#include "form/chosen_paths.h"
#include "form/port_list.h"
#include "form/settings_binding.h"
#include "form/window_texts.h"
#include "serial/port_permission_hint.h"
#include "serial/serial_link.h"
#include "settings/catalogue.h"
#include "settings/settings_json.h"

namespace lumora {
namespace {

// The number each code-page test button carries (its tag), which picks its
// pattern.
constexpr std::pair<ControlId, int> kTestButtonTags[] = {
    {ControlId::btn_203F, 101}, {ControlId::btn_405F, 102}, {ControlId::btn_607F, 103},
    {ControlId::btn_809F, 201}, {ControlId::btn_A0BF, 202}, {ControlId::btn_C0DF, 203},
    {ControlId::btn_E0FF, 204},
};

}  // namespace

MainForm::MainForm(FormView& view, const ToolSettings& tool, uint32_t languageId)
    : view_(view), tool_(tool) {
  serial_.LanguageId = languageId;
  // Every text the window converts for the display shows the signs put into
  // its code page's font.
  PutSignsInForce(tool_);
  engine_ = std::make_unique<DownloadEngine>(serial_, tool_, *this, *this, *this);
  controls_.onChanged = [this] { ShowSettingsControls(); };
}

MainForm::~MainForm() {
  controls_.onChanged = nullptr;
  engine_.reset();
  CloseCommHandle(serial_.DisplayPort);
  CloseCommHandle(serial_.TransferPort);
}

void MainForm::FormCreate() {
  RunEvent([this] {
    state_.SetCaption(Utf8ToText(ApplicationCaption()));
    StopProgress();
    state_.SetItemIndex(ControlId::PageControl1, 0);
    state_.SetVisible(ControlId::tsDownloadFile, false);
    FillCatalogueLists();
    actSelectLanguageExecute();
    actDefaultSettingExecute();
    FillPortList(Text());
    cbb_BaudRateChange();
    state_.SetEnabled(ControlId::grp_Settings, true);
    state_.SetVisible(ControlId::chk_Scroll1, false);
    state_.SetMaxLength(ControlId::edt_line2, kLine2MaxLength);
  });
}

// ---- Events ----------------------------------------------------------------

void MainForm::RunEvent(const std::function<void()>& handler) {
  if (drawing_) return;
  try {
    handler();
  } catch (const std::exception& e) {
    Box(kApplicationTitle, e.what(), "", MB_ICONERROR_OK);
  }
  Draw();
}

void MainForm::Draw() {
  if (drawing_) return;
  // Every handler that changes a text or a list the preview reads ends here.
  ShowGlassPreview();
  ShowAccessibleNames(state_, serial_.LanguageId);
  if (!state_.Changes().Any()) return;
  drawing_ = true;
  view_.Draw(state_);
  state_.ClearChanges();
  drawing_ = false;
}

void MainForm::PaintNow() {
  Draw();
  view_.PaintNow();
}

MainForm::Handler MainForm::HandlerOf(ControlId id) {
  // The buttons' click handlers and the lists' change handlers.
  static constexpr std::pair<ControlId, Handler> kHandlers[] = {
      {ControlId::btn_Exit, &MainForm::btn_ExitClick},
      {ControlId::btn_TextSend, &MainForm::btn_TextSendClick},
      {ControlId::btn_ClearDisplay, &MainForm::btn_ClearDisplayClick},
      {ControlId::btn_textText_center, &MainForm::btn_textText_centerClick},
      {ControlId::btn_DownloadCodePage, &MainForm::btn_DownloadCodePageClick},
      {ControlId::btn_brightness_set, &MainForm::btn_brightness_setClick},
      {ControlId::btn_welText_center, &MainForm::btn_welText_centerClick},
      {ControlId::btn_RestartDisplay, &MainForm::btn_RestartDisplayClick},
      {ControlId::btn_DownloadSetting, &MainForm::btn_DownloadSettingClick},
      {ControlId::btn_Default, &MainForm::btn_DefaultClick},
      {ControlId::btn_savesettings, &MainForm::btn_savesettingsClick},
      {ControlId::btn_loadsettings, &MainForm::btn_loadsettingsClick},
      {ControlId::btn_CharacterSetSelectFile, &MainForm::btn_CharacterSetSelectFileClick},
      {ControlId::btn_CharacterSetDownSingle, &MainForm::btn_CharacterSetDownSingleClick},
      {ControlId::btn_CharacterSetDownAll, &MainForm::btn_CharacterSetDownAllClick},
      {ControlId::btn_Format, &MainForm::btn_FormatClick},
      {ControlId::cbb_SerialPort, &MainForm::cbb_SerialPortChange},
      {ControlId::cbb_BaudRate, &MainForm::cbb_BaudRateChange},
      {ControlId::cbbCharset, &MainForm::cbbCharsetChange},
  };
  for (const auto& [control, handler] : kHandlers) {
    if (control == id) return handler;
  }
  return nullptr;
}

std::function<void()> MainForm::ClickHandler(ControlId id) {
  const Handler h = ControlRowOf(id).kind == ControlKind::kButton ? HandlerOf(id) : nullptr;
  if (h) return [this, h] { (this->*h)(); };
  for (const auto& [button, tag] : kTestButtonTags) {
    if (button == id) return [this, t = tag] { actCodePageTestExecute(t); };
  }
  return {};
}

bool MainForm::Usable(ControlId id) const {
  // A control inside a disabled one (a button on a page while the busy state
  // holds the page control) is disabled too. A hidden control takes nothing
  // either, whatever reaches it: the Download File page's buttons stay out of
  // reach until the service code is typed, also for an accessibility action
  // that presses a button the person cannot see.
  return ShownEnabled(state_, id) && ShownVisible(state_, id);
}

bool MainForm::PageShown(int index) const {
  const std::span<const ControlId> pages = PageControlPages();
  return index >= 0 && static_cast<size_t>(index) < pages.size() &&
         state_[pages[static_cast<size_t>(index)]].visible;
}

void MainForm::Click(ControlId id) {
  // A disabled control takes no event, whatever a toolkit lets through.
  if (!Usable(id)) return;
  if (const auto handler = ClickHandler(id)) RunEvent(handler);
}

void MainForm::TextEdited(ControlId id, const Text& text) {
  if (!Usable(id)) return;
  RunEvent([this, id, &text] {
    if (state_[id].text == text) return;
    state_.SetText(id, text);
    if (id == ControlId::edt_Text) return edt_TextChange();
    // The settings bindings know which edits feed the settings model.
    TakeSettingsInput(id);
  });
}

void MainForm::ItemChosen(ControlId id, int index) {
  if (!Usable(id)) return;
  RunEvent([this, id, index] {
    // Choosing the entry already chosen changes nothing, so nothing runs: the
    // settings chain would otherwise undo choices made in the code-page lists.
    if (state_[id].itemIndex == index) return;
    // A hidden page is no page of the page control, however it is asked for.
    if (id == ControlId::PageControl1 && !PageShown(index)) return;
    state_.SetItemIndex(id, index);
    if (const Handler h = HandlerOf(id)) return (this->*h)();
    TakeSettingsInput(id);
  });
}

void MainForm::CheckChanged(ControlId id, bool checked) {
  if (!Usable(id)) return;
  RunEvent([this, id, checked] {
    state_.SetChecked(id, checked);
    if (id == ControlId::chk_Preview) return chk_PreviewClick();
    TakeSettingsInput(id);
  });
}

void MainForm::ValueChanged(ControlId id, int value) {
  if (!Usable(id)) return;
  RunEvent([this, id, value] {
    const ControlStart& limits = ControlRowOf(id).start;
    if (value < limits.minimum || value > limits.maximum) return;
    state_.SetValue(id, value);
  });
}

void MainForm::CyclePages(bool backwards) {
  const int count = static_cast<int>(PageControlPages().size());
  const int step = backwards ? count - 1 : 1;
  int page = state_[ControlId::PageControl1].itemIndex;
  if (page < 0) page = 0;
  // The next page shown, past the hidden ones, round to the first.
  for (int tried = 0; tried < count; ++tried) {
    page = (page + step) % count;
    if (PageShown(page)) return ItemChosen(ControlId::PageControl1, page);
  }
}

void MainForm::DropDownOpening(ControlId id) {
  // Ports come and go while the window is open: the list is read again each
  // time it opens, keeping the port chosen.
  if (id != ControlId::cbb_SerialPort) return;
  RunEvent([this] {
    const ControlState& ports = state_[ControlId::cbb_SerialPort];
    FillPortList(ports.itemIndex >= 0 ? ports.items[static_cast<size_t>(ports.itemIndex)] : Text());
  });
}

void MainForm::TimerFired(FormTimer timer) {
  RunEvent([this, timer] { timer == FormTimer::tmr1 ? tmr1Timer() : timOutTimer(); });
}

void MainForm::PostToOwner(std::function<void()> fn) {
  {
    const std::lock_guard<std::mutex> lock(postedMutex_);
    posted_.push_back(std::move(fn));
  }
  view_.Wake();
}

void MainForm::RunPosted() {
  // Each item leaves the queue before it runs: a message box inside it lets
  // the toolkit wake the form again, and that run must not see it twice.
  for (;;) {
    std::function<void()> work;
    {
      const std::lock_guard<std::mutex> lock(postedMutex_);
      if (posted_.empty()) return;
      work = std::move(posted_.front());
      posted_.pop_front();
    }
    RunEvent(work);
  }
}

// ---- Messages ----------------------------------------------------------------

int MainForm::Box(const std::string& caption, const std::string& text, const std::string& detail,
                  int flags) {
  // The window behind the box shows where things stand.
  Draw();
  return view_.ShowMessageBox({caption, text, detail, flags});
}

int MainForm::ShowMessageBox(const std::string& text, int flags) {
  const int answer = Box(kApplicationTitle, text, "", flags);
  RunMessageShown();
  return answer;
}

void MainForm::ReportFailure(const OpResult& result) {
  if (!result) {
    Box(kApplicationTitle, result.error, OpenFailureDetail(result.openFailure), MB_ICONERROR_OK);
  }
}

std::string MainForm::OpenFailureDetail(const OpenFailure& openFailure) const {
  if (!openFailure.failed || openFailure.reason.empty()) return "";
  std::string detail = serial_.SelectedPort + ": " + openFailure.reason;
  // A refused port: what the user can do about it, as the command line says.
  if (const std::string hint = PortPermissionHint(serial_.SelectedPort, openFailure.systemError);
      !hint.empty()) {
    detail += "\n" + hint;
  }
  return detail;
}

void MainForm::LogOpenFailure(const RunStart& start) {
  // A line of the log each: the reason, then the hint.
  const std::string detail = OpenFailureDetail(start.openFailure);
  for (size_t at = 0; at < detail.size();) {
    const size_t end = std::min(detail.find('\n', at), detail.size());
    ShowLogOnRichEdit(detail.substr(at, end - at), true);
    at = end + 1;
  }
}

std::optional<std::string> MainForm::ChooseFileIn(FileDialogRequest request,
                                                  std::string& lastFolder) {
  request.folder = StartFolder(lastFolder);
  Draw();
  std::optional<std::string> chosen = view_.ChooseFile(request);
  if (chosen) lastFolder = FolderOf(FullPath(*chosen));
  return chosen;
}

// ---- The glass preview -------------------------------------------------------

GlassPictureInput MainForm::GlassInput() const {
  // The Basic Setting page previews the welcome message; the other pages the
  // test text, whose code page the CodePage Setting page also chooses.
  GlassPictureInput input;
  input.welcome = state_[ControlId::PageControl1].itemIndex == 0;
  input.interCharRow = state_[ControlId::rg_Down_InterChar].itemIndex;
  input.brightnessItem = state_[ControlId::rg_brightness].itemIndex;
  input.chinese = UsesChineseTexts(serial_.LanguageId);
  if (input.welcome) {
    input.text = state_[ControlId::edt_line1].text;
    input.line2 = state_[ControlId::edt_line2].text;
    input.codePageRow = state_[ControlId::cbb_CodePage].itemIndex;
    input.glyphCodePageRow = state_[ControlId::rg_Down_CodePage].itemIndex;
    return input;
  }
  input.text = state_[ControlId::edt_Text].text;
  input.codePageRow = state_[ControlId::cbb_codepage_test].itemIndex;
  if (state_[ControlId::chk_PositionAt].checked) {
    input.at = GlassPosition{state_[ControlId::ud_Row].value, state_[ControlId::ud_Column].value};
  }
  return input;
}

void MainForm::ShowGlassPreview() {
  GlassPictureInput input = GlassInput();
  if (glassShown_ == input) return;
  const ControlRect& rect = ControlRowOf(ControlId::img_GlassPreview).rect;
  GlassPicture picture = MakeGlassPicture(input, rect.width, rect.height);
  state_.SetDescription(ControlId::img_GlassPreview, GlassDescription(picture, serial_.LanguageId));
  state_.SetImage(ControlId::img_GlassPreview, std::move(picture.image));
  state_.SetText(ControlId::lbl_PreviewNote, picture.note);
  glassShown_ = std::move(input);
}

// ---- Start-up, language, ports ---------------------------------------------

void MainForm::FillCatalogueLists() {
  state_.SetItems(ControlId::cbb_down_BaudRate, BaudRateNames());
  state_.SetItems(ControlId::cbb_BaudRate, BaudRateNames());
  state_.SetItemIndex(ControlId::cbb_BaudRate, 0);
  state_.SetItems(ControlId::cbb_down_CommandMode, CommandModeNames());
  for (ControlId list :
       {ControlId::rg_Down_CodePage, ControlId::cbb_CodePage, ControlId::cbb_codepage_test}) {
    state_.SetItems(list, CodePageNames());
  }
  state_.SetItems(ControlId::cbbCharset, DownloadItemNames());
  state_.SetItemIndex(ControlId::cbbCharset, -1);
  ShowSettingsControls();
}

void MainForm::actSelectLanguageExecute() {
  const uint32_t lang = serial_.LanguageId;
  for (const CaptionRow& row : CaptionTable()) {
    state_.SetText(row.control, ShownCaption(row.control, lang));
  }
  const int selected = state_[ControlId::rg_Down_InterChar].itemIndex;
  state_.SetItems(ControlId::rg_Down_InterChar, InterCharNames(lang));
  state_.SetItemIndex(ControlId::rg_Down_InterChar, selected);
  const CaptionRow& version = FirmwareVersionCaption();
  state_.SetText(version.control, ShownCaption(version.control, lang));
  // The controls that keep the form's caption show their access keys too.
  for (const AccessKeyRow& key : AccessKeyTable()) {
    if (!CaptionKeyOf(key.control)) state_.SetText(key.control, ShownCaption(key.control, lang));
  }
}

void MainForm::FillPortList(const Text& keep) {
  PortListEntries entries;
  std::string err;
  const bool listed = ReadPortList(keep, entries, err);
  state_.SetItems(ControlId::cbb_SerialPort, std::move(entries.names), std::move(entries.notes));
  state_.SetItemIndex(ControlId::cbb_SerialPort, entries.chosen);
  if (!listed) Box(kApplicationTitle, err, "", MB_ICONERROR_OK);
  cbb_SerialPortChange();
}

void MainForm::cbb_SerialPortChange() {
  const ControlState& ports = state_[ControlId::cbb_SerialPort];
  serial_.SelectedPort =
      ports.itemIndex >= 0 ? TextToUtf8(ports.items[static_cast<size_t>(ports.itemIndex)]) : "";
}

void MainForm::cbb_BaudRateChange() {
  // No selection leaves no speed: the next open then reports it.
  const int row = state_[ControlId::cbb_BaudRate].itemIndex;
  serial_.SelectedBaud =
      row >= 0 && row < static_cast<int>(BaudRates.size()) ? BaudRates[row].BitsPerSecond : 0;
}

void MainForm::btn_ExitClick() {
  if (!StopRunBeforeClosing()) return;
  // The toolkit's close asks FormCloseQuery again: it is already answered.
  closeAgreed_ = true;
  view_.Close();
}

bool MainForm::FormCloseQuery() {
  if (closeAgreed_) return true;
  bool agreed = false;
  RunEvent([this, &agreed] { agreed = StopRunBeforeClosing(); });
  closeAgreed_ = agreed;
  return agreed;
}

bool MainForm::StopRunBeforeClosing() {
  // Closing in the middle of a transfer would leave the display at the
  // transfer speed, where the other commands no longer reach it.
  if (!engine_->RunActive()) return true;
  if (Box(kApplicationTitle, QuestionText(kStopRunAndExitQuestion, serial_.LanguageId), "",
          MB_ICONQUESTION_YESNO) != ID_YES) {
    return false;
  }
  // The run may have ended by itself while the question was open.
  engine_->StopRun();
  return true;
}

// ---- Settings controls -------------------------------------------------------

void MainForm::ShowSettingsControls() { ShowSettingsInForm(controls_, state_); }

void MainForm::TakeSettingsInput(ControlId id) {
  if (TakeSettingFromForm(id, state_, controls_)) ShowSettingsControls();
}

}  // namespace lumora
