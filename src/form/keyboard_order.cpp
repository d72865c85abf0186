/*
 * Turns the control table's rectangles and parent links into keyboard order. A recursive walk from
 * the window area lists the controls, a filter on their kind keeps the focusable ones, and a last
 * filter applies the form's current state. The first two lists are built once, on first use, so
 * later changes to the table would not reach them; the last is computed on each call.
 */
#include "form/keyboard_order.h"

#include <algorithm>

#include "form/accessible_names.h"

namespace lumora {
namespace {

int CentreY(const ControlRect& r) { return r.y + r.height / 2; }

// Appends what container holds, in reading order, each control followed by
// what it holds.
void AppendHeldBy(ControlId container, std::vector<ControlId>& order) {
  std::vector<const ControlRow*> held;
  for (const ControlRow& row : ControlTable()) {
    if (row.parent == container) held.push_back(&row);
  }
  std::stable_sort(held.begin(), held.end(),
                   [](const ControlRow* a, const ControlRow* b) { return a->rect.y < b->rect.y; });
  // Rows are cut before sorting by x, since tops in one row may differ by a few pixels. With a
  // first control at y 10, height 20, one at y 18, height 21 has its centre at 28 and joins; at y
  // 20 its centre is 30 and it starts the next row.
  for (auto row = held.begin(); row != held.end();) {
    const ControlRect& top = (*row)->rect;
    auto end = row + 1;
    while (end != held.end() && CentreY((*end)->rect) < top.y + top.height) ++end;
    std::stable_sort(
        row, end, [](const ControlRow* a, const ControlRow* b) { return a->rect.x < b->rect.x; });
    for (; row != end; ++row) {
      order.push_back((*row)->id);
      AppendHeldBy((*row)->id, order);
    }
  }
}

}  // namespace

std::span<const ControlId> WindowOrder() {
  static const std::vector<ControlId> order = [] {
    std::vector<ControlId> all;
    AppendHeldBy(kWindowArea, all);
    return all;
  }();
  return order;
}

ControlId KeyReaches(ControlId keyed) {
  for (const ControlRow& row : ControlTable()) {
    if (NamingLabel(row.id) == keyed) return row.id;
  }
  return keyed;
}

bool TakesFocus(ControlId id) {
  switch (ControlRowOf(id).kind) {
    case ControlKind::kDropDown:
    case ControlKind::kEdit:
    case ControlKind::kCheckBox:
    case ControlKind::kButton:
    case ControlKind::kRadioGroup:
    case ControlKind::kUpDown:
    case ControlKind::kRichEdit:
    case ControlKind::kPageControl:
      return true;
    default:
      return false;
  }
}

std::span<const ControlId> TabOrder() {
  static const std::vector<ControlId> order = [] {
    std::vector<ControlId> stops;
    for (ControlId id : WindowOrder()) {
      if (TakesFocus(id)) stops.push_back(id);
    }
    return stops;
  }();
  return order;
}

std::vector<ControlId> TabStops(const FormState& state) {
  const int shown = state[ControlId::PageControl1].itemIndex;
  const std::span<const ControlId> pages = PageControlPages();
  // With no valid page index, only controls outside the pages remain.
  const ControlId page = shown >= 0 && static_cast<size_t>(shown) < pages.size()
                             ? pages[static_cast<size_t>(shown)]
                             : kWindowArea;
  std::vector<ControlId> stops;
  for (ControlId id : TabOrder()) {
    const ControlId on = ControlRowOf(id).page;
    if (on != kWindowArea && on != page) continue;
    if (ShownVisible(state, id) && ShownEnabled(state, id)) stops.push_back(id);
  }
  return stops;
}

}  // namespace lumora
