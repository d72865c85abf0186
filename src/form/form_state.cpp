/*
 * Keeps the window's state as plain data and records what the next drawing must refresh. A setter
 * compares the new value with the stored one before writing; a difference sets the control's bit,
 * or the flag of a window-wide part, in changes_, where it stays until ClearChanges. The
 * constructor fills the controls from the control table, whose parent links the functions at the
 * end climb to work out whether a control appears enabled or visible.
 */
#include "form/form_state.h"

#include <string_view>
#include <utility>

namespace lumora {
namespace {

// "a|b" gives two entries and "a||b" three, the middle one empty. An empty string gives none, and
// a closing bar adds no entry, because the loop ends once nothing is left.
std::vector<Text> SplitItems(std::string_view items) {
  std::vector<Text> out;
  while (!items.empty()) {
    const size_t bar = items.find('|');
    out.push_back(Utf8ToText(std::string(items.substr(0, bar))));
    if (bar == std::string_view::npos) break;
    items.remove_prefix(bar + 1);
  }
  return out;
}

}  // namespace

FormState::FormState() {
  for (const ControlRow& row : ControlTable()) {
    ControlState& c = controls_[Index(row.id)];
    c.text = Utf8ToText(row.caption);
    c.items = SplitItems(row.start.items);
    c.itemIndex = row.start.itemIndex;
    c.value = row.start.value;
    c.maxLength = row.start.maxLength;
    c.checked = row.start.checked;
    c.enabled = row.start.enabled;
    c.visible = row.start.visible;
  }
  progressMax_ = ControlRowOf(ControlId::cxProgressBar1).start.maximum;
  // Marked by hand, since the start values above were written without a setter; otherwise the
  // first drawing would find no control to show.
  changes_.controls.set();
  changes_.caption = changes_.status = changes_.progress = changes_.log = true;
}

// The caller's comparison is an argument, so it is evaluated before the returned reference is
// written through. A bit is only ever set here: a value changed and then put back still counts as
// changed.
ControlState& FormState::Mutable(ControlId id, bool changed) {
  if (changed) changes_.controls.set(Index(id));
  return controls_[Index(id)];
}

Text OpenListEntry(const ControlState& control, size_t index) {
  Text entry = index < control.items.size() ? control.items[index] : Text();
  // notes may be shorter than items, or empty, so it needs its own bounds check.
  if (index < control.notes.size() && !control.notes[index].empty()) {
    entry += u"   (" + control.notes[index] + u")";
  }
  return entry;
}

void FormState::SetText(ControlId id, const Text& text) {
  Mutable(id, (*this)[id].text != text).text = text;
}

void FormState::SetItems(ControlId id, std::vector<Text> items, std::vector<Text> notes) {
  const bool changed = (*this)[id].items != items || (*this)[id].notes != notes;
  ControlState& c = Mutable(id, changed);
  c.items = std::move(items);
  c.notes = std::move(notes);
  // A selection past the end of a shorter list is dropped: with 3 entries index 3 becomes -1,
  // while index 2 stays, whatever entry now stands there.
  if (c.itemIndex >= static_cast<int>(c.items.size())) Mutable(id, true).itemIndex = -1;
}

void FormState::SetItemIndex(ControlId id, int index) {
  // The page control's entries are its four pages.
  const int count = id == ControlId::PageControl1 ? 4 : static_cast<int>((*this)[id].items.size());
  if (index < -1 || index >= count) index = -1;
  Mutable(id, (*this)[id].itemIndex != index).itemIndex = index;
}

void FormState::SetName(ControlId id, const Text& name) {
  Mutable(id, (*this)[id].name != name).name = name;
}

void FormState::SetDescription(ControlId id, const Text& description) {
  Mutable(id, (*this)[id].description != description).description = description;
}

void FormState::SetValue(ControlId id, int value) {
  Mutable(id, (*this)[id].value != value).value = value;
}

void FormState::SetMaxLength(ControlId id, int maxLength) {
  Mutable(id, (*this)[id].maxLength != maxLength).maxLength = maxLength;
}

void FormState::SetChecked(ControlId id, bool checked) {
  Mutable(id, (*this)[id].checked != checked).checked = checked;
}

void FormState::SetEnabled(ControlId id, bool enabled) {
  Mutable(id, (*this)[id].enabled != enabled).enabled = enabled;
}

void FormState::SetVisible(ControlId id, bool visible) {
  Mutable(id, (*this)[id].visible != visible).visible = visible;
}

void FormState::SetImage(ControlId id, FormImage image) {
  // std::move here is only a cast; the pixels move in the assignment, after the comparison has
  // read them.
  Mutable(id, (*this)[id].image != image).image = std::move(image);
}

void FormState::SetCaption(const Text& caption) {
  if (caption_ == caption) return;
  caption_ = caption;
  changes_.caption = true;
}

void FormState::SetWindow(const WindowFit& fit) {
  if (window_ == fit) return;
  window_ = fit;
  changes_.window = true;
}

void FormState::SetStatusPanel(int panel, const Text& text) {
  // panel must be 0 to 3, the bounds of panels_.
  Text& slot = panels_[static_cast<size_t>(panel)];
  if (slot == text) return;
  slot = text;
  changes_.status = true;
}

void FormState::SetProgress(int max, int pos) {
  if (max == progressMax_ && pos == progressPos_) return;
  progressMax_ = max;
  progressPos_ = pos;
  changes_.progress = true;
}

void FormState::SetProgressText(const Text& text) {
  if (text == progressText_) return;
  progressText_ = text;
  changes_.progress = true;
}

void FormState::AddLogLine(const Text& text, bool error,
                           std::chrono::system_clock::time_point added) {
  log_.push_back({text, error, added});
  changes_.log = true;
}

void FormState::ClearLog() {
  log_.clear();
  // The line count alone cannot reveal a clearing: five lines emptied and five others added look
  // the same.
  ++logGeneration_;
  changes_.log = true;
}

namespace {

// A control that only shows something (the log) and so stays usable, to read
// and to scroll, while a control that holds it is disabled.
bool StaysUsableInside(ControlId id) { return id == ControlId::redt_log; }

// The control holds, at any depth, one that StaysUsableInside.
bool HoldsAUsableControl(ControlId id) {
  for (const ControlRow& row : ControlTable()) {
    if (!StaysUsableInside(row.id)) continue;
    // Starts at the parent, so the log does not count as holding itself.
    for (ControlId c = row.parent; c != kWindowArea; c = ControlRowOf(c).parent) {
      if (c == id) return true;
    }
  }
  return false;
}

}  // namespace

bool ShownEnabled(const FormState& state, ControlId id) {
  // Tested before the log's exception, so a log disabled itself still shows as disabled.
  if (!state[id].enabled) return false;
  if (StaysUsableInside(id)) return true;
  for (ControlId c = ControlRowOf(id).parent; c != kWindowArea; c = ControlRowOf(c).parent) {
    if (!state[c].enabled) return false;
  }
  return true;
}

bool WidgetEnabled(const FormState& state, ControlId id) {
  return HoldsAUsableControl(id) || ShownEnabled(state, id);
}

bool ShownVisible(const FormState& state, ControlId id) {
  // Starts at the control itself and makes no exception for the log: a hidden page hides it too.
  for (ControlId c = id; c != kWindowArea; c = ControlRowOf(c).parent) {
    if (!state[c].visible) return false;
  }
  return true;
}

}  // namespace lumora
