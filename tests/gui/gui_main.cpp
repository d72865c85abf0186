// Runs the registered window test classes: all of them, or the one named by
// the first argument (further arguments go to Qt Test).
#include <QApplication>
#include <QTest>
#include <cstdio>
#include <vector>

#include "gui_tests.h"
#include "shell/window_fonts.h"

namespace lumora {

std::map<std::string, GuiTestFactory>& GuiTests() {
  static std::map<std::string, GuiTestFactory> tests;
  return tests;
}

}  // namespace lumora

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Lumora"));
  lumora::InstallWindowFonts();
  std::vector<char*> args(argv, argv + argc);
  std::string only;
  if (args.size() > 1 && lumora::GuiTests().count(args[1]) > 0) {
    only = args[1];
    args.erase(args.begin() + 1);
  }
  int failed = 0;
  for (const auto& [name, factory] : lumora::GuiTests()) {
    if (!only.empty() && name != only) continue;
    std::unique_ptr<QObject> test = factory();
    failed += QTest::qExec(test.get(), static_cast<int>(args.size()), args.data());
  }
  return failed == 0 ? 0 : 1;
}
