// FL_INTERNALS: Fl_X, whose ewmh_supported() says whether a window manager
// that speaks EWMH is running.
#define FL_INTERNALS
#include "ui/fltk/x11_window_manager.h"

#include <FL/Fl_Window.H>
#include <FL/x.H>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace ui::fltk {
namespace {

Atom atom(const char* name) { return XInternAtom(fl_display, name, False); }
Window root() { return RootWindow(fl_display, fl_screen); }

// A property made of 32-bit items (atoms, windows, numbers), which Xlib
// hands out as longs; empty when the window has no such property.
std::vector<long> read_items(Window window, Atom property, Atom type, long most) {
  Atom actual_type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::vector<long> items;
  if (XGetWindowProperty(fl_display, window, property, 0, most, False, type, &actual_type, &format,
                         &count, &after, &data) == Success &&
      data && format == 32) {
    const auto* first = reinterpret_cast<const long*>(data);
    items.assign(first, first + count);
  }
  if (data) XFree(data);
  return items;
}

std::optional<FrameExtents> read_frame_extents(Window xid) {
  const std::vector<long> sides = read_items(xid, atom("_NET_FRAME_EXTENTS"), XA_CARDINAL, 4);
  if (sides.size() != 4) return std::nullopt;
  return FrameExtents{sides[0], sides[1], sides[2], sides[3]};
}

struct PropertyChange {
  Window window;
  Atom property;
};

Bool is_property_change(Display*, XEvent* event, XPointer wanted) {
  const auto* change = reinterpret_cast<const PropertyChange*>(wanted);
  return event->type == PropertyNotify && event->xproperty.window == change->window &&
         event->xproperty.atom == change->property;
}

// Waits up to a second for the window's property to change; true once it has.
bool wait_for_property_change(Window xid, Atom property) {
  PropertyChange answer{xid, property};
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  XEvent event;
  // Only the change is taken from the queue; other events stay for FLTK.
  while (
      !XCheckIfEvent(fl_display, &event, is_property_change, reinterpret_cast<XPointer>(&answer))) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd connection{ConnectionNumber(fl_display), POLLIN, 0};
    ::poll(&connection, 1, static_cast<int>(left.count()) + 1);
  }
  return true;
}

// The child of the root window that holds `xid`: the window manager's frame
// around it, or the window itself.
Window top_level_of(Window xid) {
  Window at = xid;
  for (;;) {
    Window root_window = None, parent = None;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(fl_display, at, &root_window, &parent, &children, &count)) return at;
    if (children) XFree(children);
    if (parent == root_window || parent == None) return at;
    at = parent;
  }
}

}  // namespace

FrameExtentsOffer frame_extents_offer() {
  if (!Fl_X::ewmh_supported()) return {};
  const std::vector<long> supported = read_items(root(), atom("_NET_SUPPORTED"), XA_ATOM, 4096);
  const auto offers = [&](const char* name) {
    return std::find(supported.begin(), supported.end(), static_cast<long>(atom(name))) !=
           supported.end();
  };
  return {.told = offers("_NET_FRAME_EXTENTS"), .on_request = offers("_NET_REQUEST_FRAME_EXTENTS")};
}

// The window manager answers the request by setting _NET_FRAME_EXTENTS.
std::optional<FrameExtents> request_frame_extents(Window xid) {
  XEvent message{};
  message.xclient.type = ClientMessage;
  message.xclient.window = xid;
  message.xclient.message_type = atom("_NET_REQUEST_FRAME_EXTENTS");
  message.xclient.format = 32;
  XSendEvent(fl_display, root(), False, SubstructureRedirectMask | SubstructureNotifyMask,
             &message);
  XFlush(fl_display);

  if (!wait_for_property_change(xid, atom("_NET_FRAME_EXTENTS"))) return std::nullopt;
  return read_frame_extents(xid);
}

std::optional<FrameExtents> wait_for_frame_extents(Window xid) {
  if (const std::optional<FrameExtents> frame = read_frame_extents(xid)) return frame;
  if (!wait_for_property_change(xid, atom("_NET_FRAME_EXTENTS"))) return std::nullopt;
  return read_frame_extents(xid);
}

void centre_frame(Fl_Window& window, const FrameExtents& frame) {
  window.position(window.x() + static_cast<int>(frame.left - frame.right) / 2,
                  window.y() + static_cast<int>(frame.top - frame.bottom) / 2);
}

void activate(Window xid, Time when) {
  XRaiseWindow(fl_display, xid);
  // The focus itself only where no window manager hands it out: behind
  // one's back it confuses what the window manager knows (wlroots takes the
  // window for focused already and will not focus it again when it appears
  // anew).
  if (!Fl_X::ewmh_supported()) {
    XSetInputFocus(fl_display, xid, RevertToParent, when);
    return;
  }
  XEvent message{};
  message.xclient.type = ClientMessage;
  message.xclient.window = xid;
  message.xclient.message_type = atom("_NET_ACTIVE_WINDOW");
  message.xclient.format = 32;
  message.xclient.data.l[0] = 1;  // from an application
  message.xclient.data.l[1] = static_cast<long>(when);
  XSendEvent(fl_display, root(), False, SubstructureRedirectMask | SubstructureNotifyMask,
             &message);
}

bool is_below(Window xid, Window other) {
  const Window mine = top_level_of(xid);
  const Window theirs = top_level_of(other);
  Window root_window = None, parent = None;
  Window* children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(fl_display, root(), &root_window, &parent, &children, &count)) return false;
  // The root's children come from the bottom of the stack up.
  bool below = false;
  for (unsigned i = 0; i < count; ++i) {
    if (children[i] == mine) {
      below = true;
    } else if (children[i] == theirs) {
      break;
    }
  }
  const bool theirs_seen = std::find(children, children + count, theirs) != children + count;
  if (children) XFree(children);
  return below && theirs_seen;
}

bool has_focus(Window xid) {
  Window focus = None;
  int revert = 0;
  XGetInputFocus(fl_display, &focus, &revert);
  return focus == xid;
}

void map_again(Window xid) {
  XWithdrawWindow(fl_display, xid, fl_screen);
  XMapRaised(fl_display, xid);
}

}  // namespace ui::fltk
