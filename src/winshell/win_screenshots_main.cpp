// lumora-screenshots.exe: draws the Win32 window's pages into PNG files for
// the documentation (scripts/screenshots-windows.sh):
//   lumora-screenshots.exe OUTDIR en|zh
// Each page is chosen as a person's click on its tab would choose it, then the
// window's client area is copied from the screen.
#include <cstdio>
#include <string>

#include "common/language.h"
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

lumora::RgbImage CaptureClientArea(HWND window) {
  RECT client;
  GetClientRect(window, &client);
  lumora::RgbImage image(client.right, client.bottom);
  HDC screen = GetDC(window);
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
  ReleaseDC(window, screen);
  return image;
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
  lumora::winshell::WinFormView window(GetModuleHandleW(nullptr), tool, languageId);
  lumora::MainForm& form = window.Form();
  // Typing the service access code reveals the download page; the test text
  // is put back afterwards. An item chosen there shows its address and file.
  const lumora::Text testText = form.State()[lumora::ControlId::edt_Text].text;
  form.TextEdited(lumora::ControlId::edt_Text,
                  lumora::Text(tool.service_code.begin(), tool.service_code.end()));
  form.TextEdited(lumora::ControlId::edt_Text, testText);
  form.ItemChosen(lumora::ControlId::cbbCharset, 5);
  window.Show(SW_SHOWNORMAL);
  // The pointer away from the window, so that no control is drawn hot.
  SetCursorPos(0, 0);

  int failures = 0;
  for (int page = 0; page < 4; ++page) {
    form.ItemChosen(lumora::ControlId::PageControl1, page);
    PumpMessages();
    RedrawWindow(window.Window(), nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    PumpMessages();
    Sleep(200);
    PumpMessages();
    const std::string file = outDir + "/windows-" + kPageFiles[page] + "-" + lang + ".png";
    std::string err;
    if (!lumora::WritePngFile(file, CaptureClientArea(window.Window()), err)) {
      std::fprintf(stderr, "%s\n", err.c_str());
      ++failures;
    } else {
      std::printf("%s\n", file.c_str());
    }
  }
  return failures == 0 ? 0 : 1;
}
