// A window manager reads a window's type, its initial state and its owner
// when the window is mapped, and a state written as a property on a mapped
// window goes unseen: EWMH asks for a client message to the root window
// then. FLTK 1.3 maps a window inside Fl_Window::show(), before a caller
// could add anything, so this file creates the X window itself, as FLTK
// lets a window class do (Fl_X::set_xid), tells the window manager what
// FLTK's own Fl_X::make_xid tells it and what the program adds, and only
// then maps the window.
#define FL_INTERNALS  // Fl_X, the X window behind an Fl_Window
#include "ui/fltk/x11_window.h"

#include "ui/fltk/x11_window_manager.h"

#include <FL/Fl.H>
#include <FL/Fl_Tooltip.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <vector>

namespace ui::fltk {
namespace {

// The events FLTK asks for on its own top-level windows.
constexpr long kEventMask = ExposureMask | StructureNotifyMask | KeyPressMask | KeyReleaseMask |
                            KeymapStateMask | FocusChangeMask | ButtonPressMask |
                            ButtonReleaseMask | EnterWindowMask | LeaveWindowMask |
                            PropertyChangeMask | PointerMotionMask;

// _NET_WM_STATE client message actions.
constexpr long kStateRemove = 0;
constexpr long kStateAdd = 1;
constexpr long kSourceApplication = 1;

Atom atom(const char* name) { return XInternAtom(fl_display, name, False); }

void set_atoms(Window window, const char* property, const std::vector<Atom>& values) {
  XChangeProperty(fl_display, window, atom(property), XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(values.data()),
                  static_cast<int>(values.size()));
}

std::vector<Atom> state_atoms(const WindowManagerHints& hints) {
  std::vector<Atom> state;
  if (hints.stays_on_top) state.push_back(atom("_NET_WM_STATE_ABOVE"));
  if (hints.modal) state.push_back(atom("_NET_WM_STATE_MODAL"));
  return state;
}

// What FLTK tells the window manager about every top-level window: machine,
// process, caption, close protocol, size limits, class, input and icons.
void set_toolkit_properties(Fl_Window& window, Fl_X& x) {
  const Window xid = x.xid;
  XSetWMProperties(fl_display, xid, nullptr, nullptr, nullptr, 0, nullptr, nullptr, nullptr);
  const long pid = ::getpid();
  XChangeProperty(fl_display, xid, atom("_NET_WM_PID"), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&pid), 1);
  window.label(window.label(), window.iconlabel());  // now that there is a window to name
  Atom close_protocol = atom("WM_DELETE_WINDOW");
  XSetWMProtocols(fl_display, xid, &close_protocol, 1);
  x.sendxjunk();
  if (const char* name = window.xclass()) {
    std::string instance = name;
    std::string klass = instance;
    if (!klass.empty())
      klass[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(klass[0])));
    XClassHint class_hint{instance.data(), klass.data()};
    XSetClassHint(fl_display, xid, &class_hint);
  }
  XWMHints wm_hints{};
  wm_hints.flags = InputHint;
  wm_hints.input = True;
  XSetWMHints(fl_display, xid, &wm_hints);
  x.set_icons();
}

// The Motif window manager hints: which functions and decorations a window
// wants. GNOME and openbox take the title bar's buttons from them (openbox
// keeps minimise and maximise whatever they say, and KWin takes maximising
// for resizing and offers it on every resizable window).
enum : long {
  kMwmHasFunctions = 1 << 0,
  kMwmHasDecorations = 1 << 1,
  kMwmFunctionResize = 1 << 1,
  kMwmFunctionMove = 1 << 2,
  kMwmFunctionClose = 1 << 5,
  kMwmDecorBorder = 1 << 1,
  kMwmDecorResizeHandle = 1 << 2,
  kMwmDecorTitle = 1 << 3,
  kMwmDecorMenu = 1 << 4,
};

void set_close_box_only(Window xid, bool resizable) {
  long motif[5] = {kMwmHasFunctions | kMwmHasDecorations, kMwmFunctionMove | kMwmFunctionClose,
                   kMwmDecorBorder | kMwmDecorTitle | kMwmDecorMenu, 0, 0};
  if (resizable) {
    motif[1] |= kMwmFunctionResize;
    motif[2] |= kMwmDecorResizeHandle;
  }
  const Atom property = atom("_MOTIF_WM_HINTS");
  XChangeProperty(fl_display, xid, property, property, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(motif), 5);
}

// The window's role in the terms every EWMH window manager acts on. A
// normal window is activated when it appears and listed in the task bar
// (weston never activates a utility window, and most task bars leave one
// out); a dialog with an owner and the modal state is what GNOME, KDE and
// openbox keep above its owner and hand the focus to when the owner is
// clicked. The main window names the utility type after the normal one:
// window managers take the first type they know, but sway floats a window
// that names any of the dialog-like types anywhere in its list, and would
// otherwise tile the menu over the whole screen.
void set_role(Window xid, const WindowManagerHints& hints) {
  if (hints.owner != None) {
    set_atoms(xid, "_NET_WM_WINDOW_TYPE", {atom("_NET_WM_WINDOW_TYPE_DIALOG")});
  } else {
    set_atoms(xid, "_NET_WM_WINDOW_TYPE",
              {atom("_NET_WM_WINDOW_TYPE_NORMAL"), atom("_NET_WM_WINDOW_TYPE_UTILITY")});
  }
  if (hints.tool_window) set_close_box_only(xid, hints.resizable);
}

void send_state_change(Window xid, long action, Atom state) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = xid;
  event.xclient.message_type = atom("_NET_WM_STATE");
  event.xclient.format = 32;
  event.xclient.data.l[0] = action;
  event.xclient.data.l[1] = static_cast<long>(state);
  event.xclient.data.l[3] = kSourceApplication;
  XSendEvent(fl_display, RootWindow(fl_display, fl_screen), False,
             SubstructureRedirectMask | SubstructureNotifyMask, &event);
}

}  // namespace

void map_new_window(Fl_Window& window, const WindowManagerHints& hints, bool centred) {
  // What Fl_Window::show() does around creating the window.
  window.labeltype(FL_NO_LABEL);
  Fl_Tooltip::exit(&window);
  fl_open_display();
  Fl_Group::current(nullptr);

  XSetWindowAttributes attributes{};
  attributes.event_mask = kEventMask;
  attributes.colormap = fl_colormap;
  attributes.border_pixel = 0;
  attributes.bit_gravity = ForgetGravity;
  const Window xid = XCreateWindow(
      fl_display, RootWindow(fl_display, fl_screen), window.x(), window.y(),
      static_cast<unsigned>(std::max(window.w(), 1)),
      static_cast<unsigned>(std::max(window.h(), 1)), 0, fl_visual->depth, InputOutput,
      fl_visual->visual, CWBorderPixel | CWColormap | CWEventMask | CWBitGravity, &attributes);
  Fl_X* x = Fl_X::set_xid(&window, xid);
  set_toolkit_properties(window, *x);

  set_role(xid, hints);
  const std::vector<Atom> state = state_atoms(hints);
  if (!state.empty()) set_atoms(xid, "_NET_WM_STATE", state);
  if (hints.owner != None) XSetTransientForHint(fl_display, xid, hints.owner);
  // Asked once everything else is set, as the window manager's estimate
  // depends on it. A window manager that cannot tell the frame beforehand
  // (KWin) tells it once it has framed the window, and it is moved then.
  const FrameExtentsOffer offer = centred ? frame_extents_offer() : FrameExtentsOffer{};
  bool frame_told_later = offer.told;
  if (offer.on_request) {
    if (const std::optional<FrameExtents> frame = request_frame_extents(xid)) {
      centre_frame(window, *frame);
      frame_told_later = false;
    }
  }

  XMapWindow(fl_display, xid);
  if (frame_told_later) {
    if (const std::optional<FrameExtents> framed = wait_for_frame_extents(xid)) {
      centre_frame(window, *framed);
    }
  }
  // What FLTK does once the window is mapped.
  window.set_visible();
  const int event = Fl::e_number;
  window.handle(Fl::e_number = FL_SHOW);
  Fl::e_number = event;
  window.redraw();
}

void update_hints(Fl_Window& window, const WindowManagerHints& was, const WindowManagerHints& now) {
  // A window's type and decoration stay what they were when it was mapped.
  const Window xid = fl_xid(&window);
  if (!xid || was == now) return;
  // The owner first, so that a window that turns modal knows whose it is.
  // Unlike the state, the owner is read again whenever it changes.
  if (was.owner != now.owner) {
    if (now.owner != None) {
      XSetTransientForHint(fl_display, xid, now.owner);
    } else {
      XDeleteProperty(fl_display, xid, XA_WM_TRANSIENT_FOR);
    }
  }
  if (was.stays_on_top != now.stays_on_top) {
    send_state_change(xid, now.stays_on_top ? kStateAdd : kStateRemove,
                      atom("_NET_WM_STATE_ABOVE"));
  }
  if (was.modal != now.modal) {
    send_state_change(xid, now.modal ? kStateAdd : kStateRemove, atom("_NET_WM_STATE_MODAL"));
  }
}

}  // namespace ui::fltk
