// Asking the window manager, and telling it, about top-level windows once
// they are up: the frame it puts around a window, which window is active,
// which lies above which.
#pragma once

#include <X11/X.h>

#include <optional>

class Fl_Window;

namespace ui::fltk {

struct FrameExtents {
  long left = 0, right = 0, top = 0, bottom = 0;
};

// What the window manager says of the frames it puts around windows
// (_NET_FRAME_EXTENTS), and whether it says it before it maps one, on
// request (_NET_REQUEST_FRAME_EXTENTS), or only once it has framed it
// (KWin). Read in one round trip.
struct FrameExtentsOffer {
  bool told = false;
  bool on_request = false;
};
FrameExtentsOffer frame_extents_offer();

// The frame the window manager is going to put around a window that is not
// mapped yet, where it offers the request; nothing when it has not answered
// within a second.
std::optional<FrameExtents> request_frame_extents(Window xid);

// The frame around a window just mapped, once the window manager has said
// it; nothing if it has not within a second.
std::optional<FrameExtents> wait_for_frame_extents(Window xid);

// Moves a window whose centre is where its frame's centre is to be by half
// the difference of the frame's sides, so that the frame is centred there.
void centre_frame(Fl_Window& window, const FrameExtents& frame);

// Raises a window and gives it the keyboard: through the window manager
// (_NET_ACTIVE_WINDOW) where there is one, else itself.
void activate(Window xid, Time when);

// Whether the first window (frame and all) lies below the second on the
// screen's stack.
bool is_below(Window xid, Window other);

// Whether the window has the keyboard focus.
bool has_focus(Window xid);

// Withdraws a window and maps it again, on top: for a window manager that
// will not raise it on request, a window that appears is the newest, which
// every window manager puts on top and activates.
void map_again(Window xid);

}  // namespace ui::fltk
