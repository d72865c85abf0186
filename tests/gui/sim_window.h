#pragma once
// A window talking to a running lumora-sim over its pseudo-terminal: the
// window's port choice is the simulator's port, picked from the port list as
// a person would (lumora-sim registers it, so it is listed).
#include <QComboBox>
#include <QString>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "sim_process.h"
#include "window_harness.h"

namespace lumora {

struct SimWindow {
  explicit SimWindow(std::vector<std::string> simArgs = {},
                     uint32_t languageId = kLanguageEnglishUs,
                     ToolSettings settings = DefaultToolSettings())
      : sim(std::move(simArgs)), h(languageId, settings) {
    QComboBox* ports = h.List("cbb_SerialPort");
    portListed = ports->findText(QString::fromStdString(sim.PortPath())) >= 0;
    ports->setCurrentIndex(ports->findText(QString::fromStdString(sim.PortPath())));
  }

  // Waits until the simulator has received exactly hex (upper case, no blanks).
  bool WaitReceived(const std::string& hex, std::string* got = nullptr) const {
    nlohmann::json last;
    const bool ok = sim.WaitReceived(hex, &last);
    if (got) *got = last.value("rx_hex", std::string());
    return ok;
  }

  // Proves that nothing reached the display so far: a clear sent now must be
  // the first byte it receives.
  bool NothingReceivedBefore(std::string* got = nullptr) {
    h.Click("btn_ClearDisplay");
    return WaitReceived("0C", got);
  }

  SimProcess sim;
  WindowHarness h;
  bool portListed = false;
};

}  // namespace lumora
