#pragma once
// The state of every control of the window as plain data, and what changed
// since the last drawing. The form changes it; a toolkit draws it.
#include <array>
#include <bitset>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "common/bytes.h"
#include "form/control_table.h"
#include "form/window_fit.h"

namespace lumora {

// A picture control's picture: width x height pixels, row-major from the
// top, 3 bytes a pixel (red, green, blue), no padding between rows. The form
// makes it at the control's size; a toolkit only copies it to the screen.
// 0 x 0 shows nothing.
struct FormImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;
  bool operator==(const FormImage&) const = default;
};

struct ControlState {
  Text text;                // caption, edit text, panel text, tab text
  std::vector<Text> items;  // drop-down and radio-group entries
  std::vector<Text> notes;  // beside an entry in the open list ("lumora-sim")
  int itemIndex = -1;       // -1: none chosen; PageControl1: the page shown
  int value = 0;            // up-downs
  int maxLength = 0;        // edits; 0 no limit
  bool checked = false;
  bool enabled = true;
  bool visible = true;
  FormImage image;  // picture controls
  // What assistive technology reads for the control (accessible_names.h).
  Text name;
  Text description;
};

// Entry index of a list as its open list shows it: the entry, then its note in
// brackets ("COM9   (lumora-sim)"); the closed list shows the entry alone.
Text OpenListEntry(const ControlState& control, size_t index);

struct LogLine {
  Text text;
  bool error = false;  // drawn in pure red
  // When it was added, for the saved log (the window shows the text alone).
  std::chrono::system_clock::time_point added;
};

struct FormChanges {
  std::bitset<kControlCount> controls;
  bool caption = false;
  bool status = false;    // the status panels' texts
  bool progress = false;  // the progress bar and its text
  bool log = false;
  bool window = false;  // the layout, the scale, the window's place
  bool Any() const { return controls.any() || caption || status || progress || log || window; }
};

class FormState {
 public:
  // Every control as the control table starts it.
  FormState();

  const ControlState& operator[](ControlId id) const { return controls_[Index(id)]; }

  // Each setter records a change only when the value differs.
  void SetText(ControlId id, const Text& text);
  void SetItems(ControlId id, std::vector<Text> items, std::vector<Text> notes = {});
  void SetItemIndex(ControlId id, int index);
  void SetValue(ControlId id, int value);
  void SetMaxLength(ControlId id, int maxLength);
  void SetChecked(ControlId id, bool checked);
  void SetEnabled(ControlId id, bool enabled);
  void SetVisible(ControlId id, bool visible);
  void SetImage(ControlId id, FormImage image);
  void SetName(ControlId id, const Text& name);
  void SetDescription(ControlId id, const Text& description);

  const Text& Caption() const { return caption_; }
  void SetCaption(const Text& caption);

  // Panels 1 to 3 of the status bar (panel 0 hosts the progress bar).
  const Text& StatusPanel(int panel) const { return panels_[static_cast<size_t>(panel)]; }
  void SetStatusPanel(int panel, const Text& text);

  int ProgressMax() const { return progressMax_; }
  int ProgressPos() const { return progressPos_; }
  bool ProgressVisible() const { return (*this)[ControlId::cxProgressBar1].visible; }
  void SetProgress(int max, int pos);
  // Written across the progress bar ("" none): the whole run's time left,
  // which the status panels are too narrow to show in full.
  const Text& ProgressText() const { return progressText_; }
  void SetProgressText(const Text& text);

  int Fwait() const { return fwait_; }
  void SetFwait(int seconds) { fwait_ = seconds; }

  bool Busy() const { return busy_; }
  void SetBusy(bool busy) { busy_ = busy; }

  // The log: its lines, and a count that grows each time it is emptied, so a
  // toolkit that appends knows when to start again.
  const std::vector<LogLine>& Log() const { return log_; }
  int LogGeneration() const { return logGeneration_; }
  void AddLogLine(const Text& text, bool error, std::chrono::system_clock::time_point added);
  void ClearLog();

  // The layout the window is in and where it goes (window_fit.h).
  const WindowFit& Window() const { return window_; }
  void SetWindow(const WindowFit& fit);

  const FormChanges& Changes() const { return changes_; }
  void ClearChanges() { changes_ = FormChanges(); }

 private:
  ControlState& Mutable(ControlId id, bool changed);

  std::array<ControlState, kControlCount> controls_;
  Text caption_;
  std::array<Text, 4> panels_;
  int progressMax_ = 100;
  int progressPos_ = 0;
  Text progressText_;
  int fwait_ = 0;
  bool busy_ = false;
  std::vector<LogLine> log_;
  int logGeneration_ = 0;
  WindowFit window_;
  FormChanges changes_;
};

// How a toolkit shows a control's enabled state: enabled while it and every
// control that holds it are, except the log, which follows its own state
// only (it stays readable and scrollable, never greyed, while the busy state
// locks its page).
bool ShownEnabled(const FormState& state, ControlId id);
// What a toolkit whose disabled containers disable all they hold (Qt, and
// Windows, which gives them no mouse input) sets on the control's widget: as
// ShownEnabled, except that a control holding the log is never disabled, so
// that what it holds shows its own state (a page control holding the log then
// refuses another page itself while ShownEnabled says it is locked).
bool WidgetEnabled(const FormState& state, ControlId id);
// The control and every control that holds it are visible: a control on the
// Download File page is not before the service code has revealed the page.
bool ShownVisible(const FormState& state, ControlId id);

}  // namespace lumora
