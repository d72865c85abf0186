// lumora-screenshots.exe: draws the Win32 window's pages into PNG files for
// the documentation (scripts/screenshots-windows.sh):
//   lumora-screenshots.exe OUTDIR en|zh [PORT]
// The window opens fitted to the desktop as lumora.exe opens; each page is
// chosen as a person's click on its tab would choose it, then the whole
// desktop, the window's title bar included, is copied from the screen. Where
// the desktop folded the preview's strip away, one more picture shows it
// opened by "Preview"; with PORT, another a "Font Download" under way.
#include <cstdio>
#include <string>

#include "common/language.h"
#include "common/message_box.h"
#include "common/tool_settings.h"
#include "fonts/png_image.h"
#include "winshell/win_controls.h"
#include "winshell/win_form_view.h"
#include "winshell/win_picture.h"

namespace {

// Pages in tab order with the file names they are saved under.
constexpr const char* kPageFiles[] = {"basic-setting", "codepage-setting", "display-testing",
                                      "download-file"};

void PumpMessages() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

// No person answers here: a box is answered with its first button (OK,
// Yes), so a run's end or the question before closing during it never waits.
class AnsweringFormView : public lumora::winshell::WinFormView {
 public:
  using WinFormView::WinFormView;
  int ShowMessageBox(const lumora::MessageBoxRequest& request) override {
    std::fprintf(stderr, "box: %s\n", request.text.c_str());
    return lumora::AsksYesNo(request.flags) ? lumora::ID_YES : lumora::ID_OK;
  }
};

// Lets the window's thread run until done() or ms have passed.
template <typename Condition>
bool WaitFor(Condition done, int ms) {
  const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(ms);
  while (!done()) {
    if (GetTickCount64() > end) return false;
    PumpMessages();
    Sleep(10);
  }
  return true;
}

void Repaint(HWND window) {
  PumpMessages();
  RedrawWindow(window, nullptr, nullptr,
               RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  PumpMessages();
  Sleep(200);
  PumpMessages();
}

lumora::RgbImage CaptureDesktop() {
  lumora::RgbImage image(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  const BITMAPINFO info = lumora::winshell::TopDownBitmapInfo(image.width, image.height, 32);
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, image.width, image.height, screen, 0, 0, SRCCOPY);
  GdiFlush();
  const auto* pixels = static_cast<const uint8_t*>(bits);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const uint8_t* p = pixels + (static_cast<size_t>(y) * image.width + x) * 4;
      image.Set(x, y, p[2], p[1], p[0]);
    }
  }
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return image;
}

bool Save(const std::string& file) {
  std::string err;
  if (!lumora::WritePngFile(file, CaptureDesktop(), err)) {
    std::fprintf(stderr, "%s\n", err.c_str());
    return false;
  }
  std::printf("%s\n", file.c_str());
  return true;
}

}  // namespace

int wmain(int argc, wchar_t* argv[]) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: lumora-screenshots.exe OUTDIR en|zh\n");
    return 2;
  }
  const std::string outDir = lumora::WideToUtf8(argv[1]);
  const std::string lang = lumora::WideToUtf8(argv[2]);
  const uint32_t languageId =
      lang == "zh" ? lumora::kLanguageChinesePrc : lumora::kLanguageEnglishUs;
  CreateDirectoryW(argv[1], nullptr);

  const lumora::ToolSettings tool = lumora::DefaultToolSettings();
  AnsweringFormView window(GetModuleHandleW(nullptr), tool, languageId);
  lumora::MainForm& form = window.Form();
  using lumora::ControlId;
  if (argc > 3) {
    const std::wstring wide(argv[3]);
    const lumora::Text port(wide.begin(), wide.end());
    const auto& ports = form.State()[ControlId::cbb_SerialPort].items;
    for (size_t i = 0; i < ports.size(); ++i) {
      if (ports[i] == port) form.ItemChosen(ControlId::cbb_SerialPort, static_cast<int>(i));
    }
  }
  // Typing the service access code reveals the download page; the test text
  // is put back afterwards. An item chosen there shows its address and file.
  const lumora::Text testText = form.State()[ControlId::edt_Text].text;
  form.TextEdited(ControlId::edt_Text,
                  lumora::Text(tool.service_code.begin(), tool.service_code.end()));
  form.TextEdited(ControlId::edt_Text, testText);
  form.ItemChosen(ControlId::cbbCharset, 5);
  window.Show(SW_SHOWNORMAL);
  // The pointer away from the window, so that no control is drawn hot.
  SetCursorPos(0, 0);

  int failures = 0;
  const std::string suffix = "-" + lang + ".png";
  for (int page = 0; page < 4; ++page) {
    form.ItemChosen(ControlId::PageControl1, page);
    Repaint(window.Window());
    if (!Save(outDir + "/windows-" + kPageFiles[page] + suffix)) ++failures;
  }
  if (!form.State()[ControlId::chk_Preview].checked) {
    form.ItemChosen(ControlId::PageControl1, 2);
    form.CheckChanged(ControlId::chk_Preview, true);
    Repaint(window.Window());
    if (!Save(outDir + "/windows-preview-opened" + suffix)) ++failures;
    form.CheckChanged(ControlId::chk_Preview, false);
    form.ItemChosen(ControlId::PageControl1, 3);
    Repaint(window.Window());
  }
  if (argc > 3) {
    // The run of all fonts against the display on PORT, once its progress
    // bar has moved; then closing asks, is answered Yes and stops the run.
    form.Click(ControlId::btn_CharacterSetDownAll);
    const lumora::FormState& state = form.State();
    if (!WaitFor(
            [&] {
              return state.ProgressVisible() && state.ProgressPos() > state.ProgressMax() / 4;
            },
            60000)) {
      std::fprintf(stderr, "the font download showed no progress\n");
      ++failures;
    } else {
      Repaint(window.Window());
      if (!Save(outDir + "/windows-font-download" + suffix)) ++failures;
    }
    form.FormCloseQuery();
  }
  return failures == 0 ? 0 : 1;
}
