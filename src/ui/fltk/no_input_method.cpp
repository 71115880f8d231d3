// The menu has no text to type: its keys are Tab, Space, Enter and the
// accelerators, which FLTK reads from key symbols without an input method.
// FLTK 1.3 nevertheless opens one whenever it opens a display, and for
// X11's built-in method that means loading the locale's tables and parsing
// its whole Compose file: about 8 million instructions, an eighth of what
// the menu does before its first paint. The module defines XOpenIM itself,
// and since it comes first in the lookup scope that dlopen gives FLTK, its
// call lands here. Without an input method FLTK reads keys with
// XLookupString, as it does wherever XOpenIM fails.
#include <X11/Xlib.h>
#include <X11/Xresource.h>

extern "C" __attribute__((visibility("default"))) XIM XOpenIM(Display*, XrmDatabase, char*,
                                                                 char*) {
  return nullptr;
}
