// The resolution of the display a window is on. The program declares itself
// aware of each monitor's own (its manifest), so Windows draws nothing
// stretched: every window lays itself out at its monitor's scale, and again
// when it moves to a monitor of another (WM_DPICHANGED).
#pragma once

#include <windows.h>

#include "ui/scale.h"

namespace ui::win32 {

// The scale of the monitor `window` is on (Windows 10 from 1607); on older
// systems the screen's, which they use for every window.
Scale scale_of(HWND window);

// The window rectangle around a client area of `client` pixels, with the
// frame Windows draws around it on a monitor at `frame_scale`.
RECT outer_rect(const Size& client, DWORD style, DWORD ex_style, const Scale& frame_scale);

}  // namespace ui::win32
