#pragma once
// The window tests are Qt Test classes gathered into one program; each class
// registers itself and runs as its own ctest case ("test_gui ClassName").
#include <QObject>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace lumora {

using GuiTestFactory = std::function<std::unique_ptr<QObject>()>;
std::map<std::string, GuiTestFactory>& GuiTests();

struct GuiTestRegistration {
  GuiTestRegistration(const char* name, GuiTestFactory factory) {
    GuiTests()[name] = std::move(factory);
  }
};

}  // namespace lumora

#define LUMORA_GUI_TEST(Class)                                 \
  static const ::lumora::GuiTestRegistration kRegister##Class( \
      #Class, [] { return std::unique_ptr<QObject>(std::make_unique<Class>()); });
