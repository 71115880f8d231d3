// What FLTK 1.3 does as it opens a display, less what costs the menu time
// and buys it nothing. Each was measured on the path from exec to the first
// paint:
// - An input method. FLTK opens one with every display, and for X11's own
//   method that means loading the locale's tables and parsing its whole
//   Compose file: 8 M instructions, an eighth of the menu's start. The menu
//   takes no typed text; FLTK reads its keys (Tab, Space, Enter, the
//   accelerators) with XLookupString, as it does wherever XOpenIM fails.
// - Some 45 atoms, asked for one round trip each. Xlib remembers every
//   atom it has been told, so they are asked for here in one request first.
// - FLTK's preference files. The first time any option is read FLTK loads
//   them, creating ~/.fltk/fltk.org/ and a system folder under /etc where
//   it may, and writes them back. The menu reads no configuration and writes
//   nothing; it sets the options it uses itself instead.
#define FL_INTERNALS
#include "ui/fltk/toolkit_setup.h"

#include <FL/Fl.H>
#include <FL/Fl_Tooltip.H>
#include <FL/x.H>
#include <X11/Xresource.h>

#include <iterator>

// The module defines XOpenIM, and FLTK's call lands here: linked into the
// module, FLTK binds to this definition; as a system library under it, it
// finds this one first in the lookup scope that dlopen gives it.
extern "C" __attribute__((visibility("default"))) XIM XOpenIM(Display*, XrmDatabase, char*,
                                                                 char*) {
  return nullptr;
}

// Whether FLTK has read its preference files: a static member that its
// headers make private, named here by the name it is linked under.
extern unsigned char fltk_options_read asm("_ZN2Fl13options_read_E");

namespace ui::fltk {
namespace {

// Every atom that fl_open_display() and a first top-level window ask for.
constexpr const char* kAtoms[] = {
    "WM_DELETE_WINDOW", "WM_PROTOCOLS", "_MOTIF_WM_HINTS", "TARGETS", "CLIPBOARD",
    "TIMESTAMP", "PRIMARY_TIMESTAMP", "CLIPBOARD_TIMESTAMP", "XdndAware", "XdndSelection",
    "XdndEnter", "XdndTypeList", "XdndPosition", "XdndLeave", "XdndDrop", "XdndStatus",
    "XdndActionCopy", "XdndFinished", "text/uri-list", "text/plain;charset=UTF-8",
    "text/plain;charset=utf-8", "text/plain", "TEXT", "COMPOUND_TEXT", "UTF8_STRING",
    "image/bmp", "image/png", "INCR", "_NET_WM_PID", "_NET_WM_NAME", "_NET_WM_ICON_NAME",
    "_NET_SUPPORTING_WM_CHECK", "_NET_WM_STATE", "_NET_WM_STATE_FULLSCREEN",
    "_NET_WM_FULLSCREEN_MONITORS", "_NET_WORKAREA", "_NET_WM_ICON", "_NET_ACTIVE_WINDOW",
    // The program's own, for its windows (x11_window.cpp).
    "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_WINDOW_TYPE_UTILITY",
    "_NET_WM_WINDOW_TYPE_DIALOG", "_NET_WM_STATE_ABOVE", "_NET_WM_STATE_MODAL", "_NET_SUPPORTED", "_NET_FRAME_EXTENTS",
    "_NET_REQUEST_FRAME_EXTENTS"};

void prefetch_atoms(Display* display) {
  Atom atoms[std::size(kAtoms)];
  XInternAtoms(display, const_cast<char**>(kAtoms), static_cast<int>(std::size(kAtoms)), False,
               atoms);
}

// Every option now starts off, and FLTK takes its files for read.
void skip_preference_files() { fltk_options_read = 1; }

void ignore_warning(const char*, ...) {}

}  // namespace

void open_toolkit_display(Display* display, const Scale& scale) {
  prefetch_atoms(display);
  skip_preference_files();
  // FLTK warns on standard error when it finds no input method.
  const auto warn = Fl::warning;
  Fl::warning = ignore_warning;
  fl_open_display(display);
  Fl::warning = warn;
  Fl::visible_focus(1);
  Fl_Tooltip::enable(1);
  Fl_Tooltip::size(scale.font_height(FL_NORMAL_SIZE));
#if FLTK_ABI_VERSION >= 10301  // the FLTK the program ships; a system's may be older
  Fl_Tooltip::margin_width(scale.edge(Fl_Tooltip::margin_width()));
  Fl_Tooltip::margin_height(scale.edge(Fl_Tooltip::margin_height()));
  Fl_Tooltip::wrap_width(scale.edge(Fl_Tooltip::wrap_width()));
#endif
}

}  // namespace ui::fltk
