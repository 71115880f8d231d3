#include "ui/fltk/accessibility.h"

#include <FL/Fl.H>
#include <FL/x.H>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <utility>

#include "ui/atspi/bridge.h"
#include "ui/fltk/fltk_backend.h"
#include "ui/fltk/form_window.h"

namespace ui::fltk {
namespace {

int fl_direction(atspi::EventLoop::Direction direction) {
  return direction == atspi::EventLoop::Direction::Read ? FL_READ : FL_WRITE;
}

}  // namespace

std::string accessibility_bus_from_x() {
  // Asked only whether the atom exists: a server where no launcher ever
  // ran has none, and none is made.
  const Atom property = XInternAtom(fl_display, "AT_SPI_BUS", True);
  if (property == None) return {};
  Atom type = None;
  int format = 0;
  unsigned long length = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  std::string address;
  if (XGetWindowProperty(fl_display, RootWindow(fl_display, fl_screen), property, 0, 1024, False,
                         AnyPropertyType, &type, &format, &length, &after, &data) == Success &&
      data && format == 8) {
    address.assign(reinterpret_cast<const char*>(data), length);
  }
  if (data) XFree(data);
  return address;
}

void FltkBackend::start_accessibility() {
  if (accessibility_ || windows_.empty()) return;
  accessibility_ = std::make_unique<Accessibility>(*this, windows_.front()->form().application());
}

void FltkBackend::stop_accessibility() { accessibility_.reset(); }

Accessibility::Accessibility(FltkBackend& backend, Application& application) : backend_(backend) {
  Fl::add_check(report_windows, this);
  report_windows(this);
  bridge_ = std::make_unique<atspi::Bridge>(application, *this);
  bridge_->start(accessibility_bus_from_x());
}

Accessibility::~Accessibility() {
  // The bridge first: its connections take their descriptors out of the loop.
  bridge_.reset();
  Fl::remove_check(report_windows, this);
  Fl::remove_timeout(run_posted, this);
  for (const Watched& entry : watched_) Fl::remove_fd(entry.fd, fl_direction(entry.direction));
}

// The active window is the one that holds FLTK's keyboard focus: FLTK takes
// the focus away when the window system does, and gives it to the window's
// control that had it, or to the first one, when the window gets it back.
// A window that takes no input (a modal one is up) may hold it for a moment
// (a window manager hands it back, the menu's keyboard grab ends) until the
// backend hands it on to the modal window: that is no change to tell.
void Accessibility::report_windows(void* self) {
  const Fl_Widget* focus = Fl::focus();
  const auto& windows = static_cast<Accessibility*>(self)->backend_.windows();
  const auto holder = std::ranges::find_if(windows, [focus](FormWindow* window) {
    return window->shown() && focus && window->contains(focus);
  });
  if (holder != windows.end() && !(*holder)->form().takes_input()) return;
  for (FormWindow* window : windows) {
    const bool active = window == (holder != windows.end() ? *holder : nullptr);
    window->form().activation_changed(active);
    window->form().focus_changed(active ? window->control_of(focus) : nullptr);
  }
}

void Accessibility::watch(int fd, Direction direction, std::function<void()> ready) {
  unwatch(fd, direction);
  watched_.push_back({fd, direction, std::move(ready)});
  Fl::add_fd(fd, fl_direction(direction), direction == Direction::Read ? readable : writable, this);
}

void Accessibility::unwatch(int fd, Direction direction) {
  const auto before = watched_.size();
  std::erase_if(watched_, [&](const Watched& entry) {
    return entry.fd == fd && entry.direction == direction;
  });
  if (watched_.size() != before) Fl::remove_fd(fd, fl_direction(direction));
}

void Accessibility::readable(int fd, void* self) {
  static_cast<Accessibility*>(self)->ready(fd, Direction::Read);
}

void Accessibility::writable(int fd, void* self) {
  static_cast<Accessibility*>(self)->ready(fd, Direction::Write);
}

void Accessibility::ready(int fd, Direction direction) {
  const auto found = std::ranges::find_if(watched_, [&](const Watched& entry) {
    return entry.fd == fd && entry.direction == direction;
  });
  if (found == watched_.end()) return;
  // A copy: the call may stop watching, and with that drop the original.
  const std::function<void()> call = found->ready;
  call();
}

void Accessibility::post(std::function<void()> task) {
  posted_.push_back(std::move(task));
  Fl::add_timeout(0.0, run_posted, this);
}

// One timeout for each task, run in the order they were posted.
void Accessibility::run_posted(void* self) {
  auto& accessibility = *static_cast<Accessibility*>(self);
  if (accessibility.posted_.empty()) return;
  const std::function<void()> task = std::move(accessibility.posted_.front());
  accessibility.posted_.pop_front();
  task();
}

}  // namespace ui::fltk
