#pragma once
// Where the Win32 window puts each control: the control table's 96-dpi
// rectangles, made relative to the window that holds the control (its page,
// or the main window's client area) and scaled to the window's DPI. Group
// boxes hold no windows of their own here: a control inside one is a child of
// the page or client area, offset by the group's place.
#include "form/control_table.h"
#include "form/window_fit.h"

namespace lumora::winshell {

// Scale, ScaleRect and kDesignDpi are the form's (form/window_fit.h), which
// scales the whole window to the dpi it chose.

// The page a control sits on, or kWindowArea for the client area.
ControlId ContainerOf(const ControlRow& row);
// The row's rectangle at 96 dpi relative to its container.
ControlRect RectInContainer(const ControlRow& row);
// Item `item` of a radio group of `count` items, at 96 dpi relative to the
// group's container: the items fill the group's columns row by row, below its
// caption.
ControlRect RadioItemRect(const ControlRow& group, int item, int count);

}  // namespace lumora::winshell
