// FLTK set up on an open display for what the menu is: a few buttons, no
// text to type, nothing to remember between runs.
#pragma once

#include <X11/Xlib.h>

#include "ui/scale.h"

namespace ui::fltk {

// Hands `display` to FLTK, as fl_open_display() does, without the work the
// menu does not need (toolkit_setup.cpp says which), and with the options
// the menu's windows rely on: visible keyboard focus, and tooltips in
// FLTK's own font at the display's scale.
void open_toolkit_display(Display* display, const Scale& scale);

}  // namespace ui::fltk
