#pragma once
// The control table: one row per control of the main window, what every
// toolkit builds its widgets from. A row holds the control's name, kind, page,
// parent and rectangle (96 dpi, in the window's 856 x 808 client area, relative
// to the parent), its caption as the form gives it, its caption key in the
// language table (window_texts.h), its limits and its state at start.
#include <array>
#include <span>

#include "form/control_id.h"

namespace lumora {

enum class ControlKind {
  kGroupBox,
  kLabel,
  kPanel,     // a sunken label that shows a path
  kDropDown,  // a drop-down list: a person picks an entry, never types one
  kEdit,
  kCheckBox,
  kButton,
  kRadioGroup,
  kUpDown,  // an edit with up-down buttons
  kRichEdit,
  kPageControl,
  kPage,  // a page of PageControl1; the page control places it
  kStatusBar,
  kProgressBar,
  kPicture,  // an RGB picture the form draws (ControlState::image)
};

struct ControlRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const ControlRect&) const = default;
};

// What a control shows before FormCreate runs: the form's own settings.
struct ControlStart {
  const char* items = "";  // drop-down items, separated by '|'
  int itemIndex = -1;
  int maxLength = 0;  // edits: longest text; 0 no limit
  int minimum = 0;    // up-downs
  int maximum = 0;
  int value = 0;
  int columns = 0;  // radio groups
  bool enabled = true;
  bool visible = true;
  bool checked = false;
  bool readOnly = false;
};

// How a control looks beyond its kind, where the window asks for it.
enum class ControlLook {
  kPlain,
  kRedText,     // the welcome lines' counters
  kLargerFont,  // btn_Exit: Arial 15 pixels instead of 14
  kLogFont,     // the log: Arial 14 pixels, wrapped at its width, scroll bar always on
  kNote,        // a label of several lines, wrapped at its width, from the top
};

struct ControlRow {
  ControlId id;
  const char* name;
  ControlKind kind;
  ControlId page;    // kWindowArea: outside the pages
  ControlId parent;  // kWindowArea: the window's client area
  ControlRect rect;
  const char* caption;  // the form's English caption (UTF-8); "" none
  ControlStart start;
  ControlLook look = ControlLook::kPlain;
};

// Every control, in ControlId order (parents before their children).
std::span<const ControlRow> ControlTable();
const ControlRow& ControlRowOf(ControlId id);
// The pages of PageControl1 in table order: a page's place here is its index
// (PageControl1's itemIndex).
std::span<const ControlId> PageControlPages();

// The window's client area and the status bar's panel widths (panel 0 hosts
// the progress bar). The client area is the window's 856 x 671 with the glass
// preview's strip (136 pixels and its margins) between the button row and the
// status bar, so every other control keeps its place; where the screen has no
// room for the strip, it is folded away (window_fit.h).
inline constexpr int kClientWidth = 856;
inline constexpr int kClientHeight = 808;
inline constexpr int kStatusBarHeight = 24;
inline constexpr std::array<int, 4> kStatusPanelWidths = {400, 200, 100, 50};
// The seconds timer and the reply timer's default (the tool settings may
// shorten the latter).
inline constexpr int kSecondsTimerMs = 1000;
inline constexpr int kReplyTimerMs = 10000;

}  // namespace lumora
