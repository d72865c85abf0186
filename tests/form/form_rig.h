#pragma once
// One form with a recording view, created as a toolkit creates it, and
// helpers that act as a person does; SimFormRig adds a running lumora-sim
// chosen as the port.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/language.h"
#include "common/tool_settings.h"
#include "form/main_form.h"
#include "recording_view.h"
#include "sim_process.h"

namespace lumora {

// The index of the Display Testing page in the page control.
inline constexpr int kDisplayTesting = 2;

struct FormRig {
  explicit FormRig(uint32_t languageId = kLanguageEnglishUs,
                   ToolSettings settings = DefaultToolSettings())
      : tool(settings) {
    form = std::make_unique<MainForm>(view, tool, languageId);
    form->FormCreate();
  }

  const ControlState& operator[](ControlId id) const { return form->State()[id]; }
  // The index of text among a list's entries, or -1.
  int IndexOf(ControlId id, const std::u16string& text) const {
    const auto& items = (*this)[id].items;
    for (size_t i = 0; i < items.size(); ++i) {
      if (items[i] == text) return static_cast<int>(i);
    }
    return -1;
  }
  std::string Utf8(ControlId id) const { return TextToUtf8((*this)[id].text); }
  void Click(ControlId id) { form->Click(id); }
  void Choose(ControlId id, int index) { form->ItemChosen(id, index); }
  void Type(ControlId id, const std::u16string& text) { form->TextEdited(id, text); }
  // Types the service code, as a technician does before using the Download
  // File page, and then the test text it replaced.
  void RevealDownloadPage() {
    const Text text = (*this)[ControlId::edt_Text].text;
    Type(ControlId::edt_Text, Utf8ToText(tool.service_code));
    Type(ControlId::edt_Text, text);
  }

  RecordingView view;
  ToolSettings tool;
  std::unique_ptr<MainForm> form;
};

struct SimFormRig {
  explicit SimFormRig(std::vector<std::string> simArgs = {},
                      ToolSettings settings = DefaultToolSettings())
      : sim(std::move(simArgs)), rig(kLanguageEnglishUs, settings) {
    rig.RevealDownloadPage();
    portListed = rig.IndexOf(ControlId::cbb_SerialPort, Utf8ToText(sim.PortPath())) >= 0;
    rig.Choose(ControlId::cbb_SerialPort,
               rig.IndexOf(ControlId::cbb_SerialPort, Utf8ToText(sim.PortPath())));
  }

  SimProcess sim;
  FormRig rig;
  bool portListed = false;
};

// Proves that nothing reached the display so far: a clear sent now must be
// the first byte it receives.
inline ::testing::AssertionResult NothingReceivedBefore(SimFormRig& s) {
  s.rig.Click(ControlId::btn_ClearDisplay);
  nlohmann::json last;
  if (s.sim.WaitReceived("0C", &last)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "received " << last.dump();
}

}  // namespace lumora
