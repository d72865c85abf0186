// lumora.exe driven from outside, as a person uses it, against lumora-sim on
// COM9 (a Windows program run under Wine by wine_window_test.cpp, which
// starts the simulator and names it here):
//   LUMORA_WINDOW_EXE   the program
//   LUMORA_TEST_DIR     a folder of the test's own
//   LUMORA_SIM_STATE    the simulator's state file
//   LUMORA_EXPECT_LANGUAGE  2052 when the window should speak Chinese
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <set>

#include "common/bytes.h"
#include "common/hex.h"
#include "common/tool_settings.h"
#include "common/version.h"
#include "common/win32_api_text.h"
#include "form/control_table.h"
#include "form/window_texts.h"
#include "settings/download_basic_set.h"
#include "window_driver.h"

namespace lumora::winetest {
namespace {

using nlohmann::json;

// The tabs in the order of their pages (the Download File tab once shown).
enum Tab { kBasicTab, kCodePageTab, kTestTab, kDownloadTab };
constexpr int kCp850Entry = 5;  // flash catalogue row 6

std::wstring Env(const wchar_t* name) {
  const wchar_t* value = _wgetenv(name);
  return value ? value : L"";
}

// A Windows path with the separators the file dialogs expect.
std::wstring Backslashed(std::wstring path) {
  for (wchar_t& c : path) {
    if (c == L'/') c = L'\\';
  }
  return path;
}

Bytes Pattern(size_t size) {
  Bytes data(size, '\0');
  for (size_t i = 0; i < size; ++i) data[i] = static_cast<char>(i * 7);
  return data;
}

class Window : public testing::Test {
 protected:
  // Starts the window with its tool settings (a JSON text) in a folder of
  // this test's own.
  void Start(const std::string& toolSettings = "{}") {
    const std::wstring appData = Backslashed(Env(L"LUMORA_TEST_DIR")) + L"\\appdata";
    CreateDirectoryW(appData.c_str(), nullptr);
    CreateDirectoryW((appData + L"\\Lumora").c_str(), nullptr);
    std::ofstream(std::filesystem::path(appData + L"\\Lumora\\lumora.json")) << toolSettings;
    window_ = std::make_unique<WindowDriver>(Env(L"LUMORA_WINDOW_EXE"),
                                             std::map<std::wstring, std::wstring>{
                                                 {L"APPDATA", appData},
                                             });
    ASSERT_NE(window_->Main(), nullptr);
  }

  // Picks COM9 (Wine lists ports of its own before it) and the speed.
  void ChoosePort(const std::wstring& speed = L"9600") {
    const int port = W().FindEntry(ControlId::cbb_SerialPort, L"COM9");
    ASSERT_GE(port, 0);
    W().Choose(ControlId::cbb_SerialPort, port);
    const int entry = W().FindEntry(ControlId::cbb_BaudRate, speed);
    ASSERT_GE(entry, 0);
    W().Choose(ControlId::cbb_BaudRate, entry);
  }

  WindowDriver& W() { return *window_; }

  std::wstring TestFile(const std::wstring& name) {
    return Backslashed(Env(L"LUMORA_TEST_DIR")) + L"\\" + name;
  }

  static json SimState() {
    std::ifstream in(std::filesystem::path(Backslashed(Env(L"LUMORA_SIM_STATE"))));
    json state = json::parse(in, nullptr, false);
    return state.is_discarded() ? json::object() : state;
  }

  static bool WaitForSim(const std::function<bool(const json&)>& holds,
                         std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    return WaitUntil([&] { return holds(SimState()); }, timeout);
  }

  // Opens a box with a click and answers it; its text.
  std::wstring ClickAndAnswer(ControlId button, int answer,
                              std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    W().ClickOpeningBox(button);
    HWND box = W().WaitForBox(timeout);
    if (!box) return L"(no box)";
    const std::wstring text = WindowDriver::BoxText(box);
    W().Answer(box, answer);
    return text;
  }

  // Types the service code on the test page: the Download File page's tab comes.
  void RevealDownloadPage() {
    W().ChooseTab(kTestTab);
    W().Type(ControlId::edt_Text, Utf8ToWide(DefaultToolSettings().service_code));
    ASSERT_EQ(W().TabCount(), 4);
    W().ChooseTab(kDownloadTab);
    ASSERT_TRUE(W().Visible(ControlId::tsDownloadFile));
  }

  // Picks CP850 and a file of size bytes for it through the open dialog.
  void ChooseCp850File(size_t size) {
    ChoosePort();
    RevealDownloadPage();
    W().Choose(ControlId::cbbCharset, kCp850Entry);
    const std::wstring path = TestFile(L"font.bin");
    const Bytes data = Pattern(size);
    std::ofstream(std::filesystem::path(path), std::ios::binary)
        .write(data.data(), static_cast<std::streamsize>(data.size()));
    W().ClickOpeningBox(ControlId::btn_CharacterSetSelectFile);
    ASSERT_TRUE(W().ChooseFileInDialog(path));
    EXPECT_EQ(W().Text(ControlId::pnlCharsetFilename), path);
    ASSERT_TRUE(W().Enabled(ControlId::btn_CharacterSetDownSingle));
  }

  // Starts the download; the file is not a whole font set, so "Yes" to the
  // question before it.
  void StartDownload() {
    const std::wstring question = ClickAndAnswer(ControlId::btn_CharacterSetDownSingle, IDYES);
    EXPECT_NE(question.find(L"Write it anyway?"), std::wstring::npos) << WideToUtf8(question);
  }

  std::unique_ptr<WindowDriver> window_;
};

// The window of an installed copy starts and shows its title.
TEST_F(Window, StartsAndShowsItsTitle) {
  Start();
  EXPECT_EQ(WideToUtf8(W().Caption()), ApplicationCaption());
}

TEST_F(Window, PortAndSpeedChosenAndATextAtARowAndColumn) {
  Start();
  // The simulator listens at 19200 baud.
  ChoosePort(L"19200");
  W().ChooseTab(kTestTab);
  ASSERT_TRUE(W().Visible(ControlId::tsDisplayTest));
  W().Type(ControlId::edt_Text, L"Hello");
  W().Click(ControlId::chk_PositionAt);
  W().Type(ControlId::ud_Row, L"2");
  W().Type(ControlId::ud_Column, L"5");
  W().ClickOpeningBox(ControlId::btn_TextSend);
  json state;
  EXPECT_TRUE(WaitForSim([&](const json& s) {
    state = s;
    return s.contains("screen") && s["screen"][1] == "    Hello           ";
  })) << state.dump();
  EXPECT_EQ(state["screen"][0], std::string(20, ' '));
  EXPECT_EQ(W().WaitForBox(std::chrono::milliseconds(0)), nullptr);
}

TEST_F(Window, BasicSettingsPassTheDateCheckAndTheBlockArrives) {
  Start();
  ChoosePort();
  EXPECT_EQ(ClickAndAnswer(ControlId::btn_DownloadSetting, IDOK), L"Done !");
  // AA 00 00 04 00 00 FF, "*** VFD DISPLAY *** ", "**HAVE A NICE DAY AND THANK YOU**",
  // 27 blanks, forty 00h.
  const std::string block = BytesToHex(
      MakeBytes({0xAA, 0x00, 0x00, 0x04, 0x00, 0x00, 0xFF}) + "*** VFD DISPLAY *** " +
      "**HAVE A NICE DAY AND THANK YOU**" + std::string(27, ' ') + std::string(40, '\0'));
  json state;
  EXPECT_TRUE(WaitForSim([&](const json& s) {
    state = s;
    return s.value("settings_block_hex", "") == block;
  })) << state.dump();
  EXPECT_EQ(state.value("rx_hex", ""), "1B401BEF0200" + MakeDateCheck().stamp + block);
}

TEST_F(Window, AFontItemFlashesWithProgressAndSucceedInTheLog) {
  Start();
  ChooseCp850File(12000);
  StartDownload();
  std::set<int> positions;
  HWND box = nullptr;
  ASSERT_TRUE(WaitUntil(
      [&] {
        positions.insert(W().ProgressPosition());
        box = W().WaitForBox(std::chrono::milliseconds(0));
        return box != nullptr;
      },
      std::chrono::seconds(60)));
  EXPECT_EQ(WindowDriver::BoxText(box), L"Done! [Succeed 1 / Failed 0]");
  EXPECT_NE(W().Log().find(L"CP850 [Succeed]"), std::wstring::npos) << WideToUtf8(W().Log());
  W().Answer(box, IDOK);
  positions.erase(0);
  EXPECT_GE(positions.size(), 3u) << "the progress bar did not move";
  json state;
  EXPECT_TRUE(WaitForSim([&](const json& s) {
    state = s;
    return s.contains("flash") && s["flash"].size() == 1;
  })) << state.dump();
  ASSERT_EQ(state["flash"].size(), 1u);
  EXPECT_EQ(state["flash"][0].value("len", 0), 12000);
}

// The log's context menu: "Save Log…" writes the run's lines, each after
// the time it was added, to the file named in the save dialog.
TEST_F(Window, TheLogsMenuSavesItsLinesWithTheirTimes) {
  Start();
  ChooseCp850File(12000);
  StartDownload();
  HWND done = W().WaitForBox(std::chrono::seconds(60));
  ASSERT_NE(done, nullptr);
  W().Answer(done, IDOK);
  HWND menu = W().OpenLogMenu();
  ASSERT_NE(menu, nullptr) << "no menu opened";
  W().ChooseLastMenuItem(menu);
  const std::wstring file = TestFile(L"support.log");
  ASSERT_TRUE(W().ChooseFileInDialog(file));
  std::string saved;
  ASSERT_TRUE(WaitUntil([&] {
    std::ifstream in(std::filesystem::path(file), std::ios::binary);
    saved.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !saved.empty();
  }));
  // "2027-01-04 17:35:10.123  CP850 [Succeed]"
  const size_t line = saved.find("  CP850 [Succeed]\n");
  ASSERT_NE(line, std::string::npos) << saved;
  ASSERT_GE(line, 23u) << saved;
  const std::string time = saved.substr(line - 23, 23);
  EXPECT_TRUE(time[4] == '-' && time[10] == ' ' && time[13] == ':' && time[19] == '.') << time;
}

// The display stops answering after two blocks: the reply timer (shortened
// here) ends the run with "Time Out!", which opens once every control is as
// usable as before the run.
TEST_F(Window, ASilentDisplayEndsInTimeOutWithEveryControlUsableAgain) {
  Start(R"({"reply_timeout_ms": 1500})");
  ChooseCp850File(12000);
  std::map<ControlId, bool> before;
  for (const ControlRow& row : ControlTable()) before[row.id] = W().Enabled(row.id);
  StartDownload();
  HWND box = W().WaitForBox(std::chrono::seconds(60));
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(WindowDriver::BoxText(box), L"Time Out!");
  for (const auto& [id, enabled] : before) {
    EXPECT_EQ(W().Enabled(id), enabled) << "behind the box: " << ControlRowOf(id).name;
  }
  W().Answer(box, IDOK);
}

TEST_F(Window, SettingsFileSavedResetToDefaultsAndLoadedBack) {
  Start();
  W().ChooseTab(kBasicTab);
  const int defaultMode = W().ChosenEntry(ControlId::cbb_down_CommandMode);
  const int otherMode = (defaultMode + 1) % 15;
  W().Type(ControlId::edt_line1, L"SAVED WELCOME");
  W().Choose(ControlId::cbb_down_CommandMode, otherMode);

  const std::wstring file = TestFile(L"saved.ini");
  W().ClickOpeningBox(ControlId::btn_savesettings);
  ASSERT_TRUE(W().ChooseFileInDialog(file));
  HWND saved = W().WaitForBox();
  ASSERT_NE(saved, nullptr);
  W().Answer(saved, IDOK);
  EXPECT_NE(GetFileAttributesW(file.c_str()), INVALID_FILE_ATTRIBUTES);

  W().Click(ControlId::btn_Default);
  EXPECT_EQ(W().Text(ControlId::edt_line1), L"*** VFD DISPLAY *** ");
  EXPECT_EQ(W().ChosenEntry(ControlId::cbb_down_CommandMode), defaultMode);

  W().ClickOpeningBox(ControlId::btn_loadsettings);
  ASSERT_TRUE(W().ChooseFileInDialog(file));
  HWND loaded = W().WaitForBox();
  ASSERT_NE(loaded, nullptr);
  W().Answer(loaded, IDOK);
  // The file holds the line as the display shows it, twenty characters.
  EXPECT_EQ(W().Text(ControlId::edt_line1), L"SAVED WELCOME       ");
  EXPECT_EQ(W().ChosenEntry(ControlId::cbb_down_CommandMode), otherMode);
}

// Every translated caption as the system's language has it: the page tabs
// with their blanks, group boxes, labels, buttons.
TEST_F(Window, CaptionsInTheSystemsLanguage) {
  Start();
  RevealDownloadPage();
  const uint32_t language = static_cast<uint32_t>(std::wcstoul(
      Env(L"LUMORA_EXPECT_LANGUAGE").empty() ? L"1033" : Env(L"LUMORA_EXPECT_LANGUAGE").c_str(),
      nullptr, 10));
  std::vector<CaptionRow> rows(CaptionTable().begin(), CaptionTable().end());
  rows.push_back(FirmwareVersionCaption());
  int tab = 0;
  std::map<ControlId, int> tabs;
  for (const ControlRow& row : ControlTable()) {
    if (row.kind == ControlKind::kPage) tabs[row.id] = tab++;
  }
  for (const CaptionRow& row : rows) {
    SCOPED_TRACE(ControlRowOf(row.control).name);
    const auto page = tabs.find(row.control);
    const std::wstring shown =
        page != tabs.end() ? W().TabText(page->second) : W().Text(row.control);
    // The caption's words, with the access key's mark its window shows.
    EXPECT_EQ(WideToUtf8(shown), TextToUtf8(ShownCaption(row.control, language)));
    EXPECT_EQ(TextToUtf8(WithoutAccessKey(Utf8ToText(WideToUtf8(shown)))),
              CaptionText(row, language));
  }
}

// While a run locks the page, the log stays usable: it and every window that
// holds it are enabled (Windows gives no mouse input to what a disabled window
// holds), the page's own controls are not, and the tabs keep their page.
TEST_F(Window, DuringATransferTheLogStaysUsableAndTheTabsKeepThePage) {
  Start(R"({"watch_pause_ms": 100})");
  ChooseCp850File(12000);
  StartDownload();
  ASSERT_TRUE(WaitUntil([&] { return W().ProgressPosition() > 4; }, std::chrono::seconds(30)));
  EXPECT_FALSE(W().Enabled(ControlId::btn_CharacterSetDownSingle));
  for (HWND w = W().Control(ControlId::redt_log); w != nullptr && w != W().Main();
       w = GetParent(w)) {
    wchar_t className[64] = L"";
    GetClassNameW(w, className, 64);
    EXPECT_TRUE(IsWindowEnabled(w)) << "disabled while the log is in it: " << WideToUtf8(className);
  }
  const HWND tabs = W().Control(ControlId::PageControl1);
  const LRESULT page = SendMessageW(tabs, TCM_GETCURSEL, 0, 0);
  W().ClickTab(page == 0 ? 1 : 0);
  EXPECT_EQ(SendMessageW(tabs, TCM_GETCURSEL, 0, 0), page);
  HWND box = nullptr;
  ASSERT_TRUE(
      WaitUntil([&] { return (box = W().WaitForBox(std::chrono::milliseconds(0))) != nullptr; },
                std::chrono::seconds(60)));
  W().Answer(box, IDOK);
}

// Exit in the middle of a transfer asks first: "No" lets the run go on,
// "Yes" stops it, brings the display back to its speed and ends the program.
TEST_F(Window, ExitDuringATransferAsksFirst) {
  Start(R"({"watch_pause_ms": 100})");
  ChooseCp850File(12000);
  StartDownload();
  ASSERT_TRUE(WaitUntil([&] { return W().ProgressPosition() > 4; }, std::chrono::seconds(30)));
  const std::wstring question = L"A transfer is running. Stop it and exit?";
  EXPECT_EQ(ClickAndAnswer(ControlId::btn_Exit, IDNO), question);
  const int position = W().ProgressPosition();
  EXPECT_TRUE(WaitUntil([&] { return W().ProgressPosition() > position; }))
      << "the run stopped after No";
  EXPECT_TRUE(W().Running());
  EXPECT_EQ(ClickAndAnswer(ControlId::btn_Exit, IDYES), question);
  EXPECT_TRUE(W().WaitForExit(std::chrono::seconds(15)));
  json state;
  EXPECT_TRUE(WaitForSim([&](const json& s) {
    state = s;
    return s.value("baud", 0) == 9600 && s.contains("download") && s["download"]["active"] == false;
  })) << state.dump();
}

}  // namespace
}  // namespace lumora::winetest
