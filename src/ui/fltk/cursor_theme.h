// Cursors from the desktop's cursor theme, through libXcursor where the
// system has it. The module does not link libXcursor: not every system
// that runs X programs carries it, and the menu needs a theme's cursor
// only for its looks, so it is opened when first asked for.
#pragma once

#include <X11/Xlib.h>

namespace ui::fltk {

// The theme's cursor of that name (say "left_ptr_watch"), or None where
// libXcursor is missing or the theme has no such cursor.
::Cursor load_theme_cursor(Display* display, const char* name);

}  // namespace ui::fltk
