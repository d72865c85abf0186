#include "winshell/win_layout.h"

#include <algorithm>

namespace lumora::winshell {
namespace {

// The room a group box's caption takes above its items, and its side margins.
constexpr int kGroupCaptionHeight = 20;
constexpr int kGroupMargin = 8;

// Each walk up the parents stops here, so every parent chain must reach one of these.
bool IsContainer(ControlId id) {
  if (id == kWindowArea) return true;
  const ControlKind kind = ControlRowOf(id).kind;
  return kind == ControlKind::kPage || kind == ControlKind::kStatusBar;
}

}  // namespace

ControlId ContainerOf(const ControlRow& row) {
  ControlId parent = row.parent;
  while (!IsContainer(parent)) parent = ControlRowOf(parent).parent;
  return parent;
}

ControlRect RectInContainer(const ControlRow& row) {
  ControlRect rect = row.rect;
  for (ControlId parent = row.parent; !IsContainer(parent); parent = ControlRowOf(parent).parent) {
    rect.x += ControlRowOf(parent).rect.x;
    rect.y += ControlRowOf(parent).rect.y;
  }
  return rect;
}

// Five items in two columns need three rows; item 3 lands in column 1, row 1. Zero columns count
// as one.
ControlRect RadioItemRect(const ControlRow& group, int item, int count) {
  const ControlRect box = RectInContainer(group);
  const int columns = std::max(group.start.columns, 1);
  const int rows = std::max((count + columns - 1) / columns, 1);
  const int width = (box.width - 2 * kGroupMargin) / columns;
  const int height = (box.height - kGroupCaptionHeight - kGroupMargin / 2) / rows;
  return {box.x + kGroupMargin + (item % columns) * width,
          box.y + kGroupCaptionHeight + (item / columns) * height, width, height};
}

}  // namespace lumora::winshell
