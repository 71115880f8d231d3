#include "ui/fltk/fltk_backend.h"

#include <FL/Fl.H>
#include <FL/fl_ask.H>
#include <FL/x.H>
#include <X11/Xlib.h>
#include <X11/cursorfont.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <type_traits>

#include "ui/fltk/accessibility.h"
#include "ui/fltk/cursor_theme.h"
#include "ui/fltk/fltk_module.h"
#include "ui/fltk/form_window.h"
#include "ui/fltk/toolkit_setup.h"
#include "ui/fltk/x_resources.h"
#include "ui/fltk/x11_window_manager.h"

namespace ui::fltk {

bool FltkBackend::open_display(std::string& error) {
  if (display_open_) return true;
  errno = 0;
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    const int why = errno;
    error = std::string("cannot open display \"") + XDisplayName(nullptr) + "\"" +
            (why ? std::string(" (") + std::strerror(why) + ")" : std::string()) +
            "; the menu needs an X server (set DISPLAY)";
    return false;
  }
  // The resources came with the connection: reading them costs no round trip.
  const char* resources = XResourceManagerString(display);
  scale_ = Scale(xft_dpi(resources ? resources : "").value_or(Scale::kDesignDpi));
  open_toolkit_display(display, scale_);
  Fl::add_system_handler(on_x_event, this);
  display_open_ = true;
  return true;
}

// A modal window's owner takes no input; where the window manager still
// hands it the focus, or raises it above the modal window, when it is
// clicked (sway does both), the focus goes straight back to the modal
// window, which is raised, as Windows does for the owner of a modal window.
int FltkBackend::on_x_event(void* event, void* self) {
  const auto& x_event = *static_cast<const XEvent*>(event);
  if (x_event.type == FocusIn && x_event.xfocus.mode == NotifyNormal &&
      x_event.xfocus.detail != NotifyInferior && x_event.xfocus.detail != NotifyPointer) {
    static_cast<FltkBackend*>(self)->keep_modal_on_top(x_event.xfocus.window);
  }
  return 0;  // FLTK handles every event as it would anyway
}

void FltkBackend::keep_modal_on_top(Window focused) {
  const auto owner = std::find_if(windows_.begin(), windows_.end(), [&](FormWindow* window) {
    return window->shown() && fl_xid(window) == focused && !window->enabled();
  });
  const auto modal = std::find_if(windows_.begin(), windows_.end(),
                                  [](FormWindow* window) { return window->is_modal(); });
  if (owner == windows_.end() || modal == windows_.end()) return;
  activate(fl_xid(*modal), CurrentTime);
  // A window manager that neither raises a window nor lets it take the
  // focus on request (sway) is left to it for a moment; if the owner still
  // covers the modal window then, or the modal window still lacks the
  // focus, the modal window appears anew, which puts it on top, focused.
  modal_owner_ = focused;
  Fl::remove_timeout(check_modal_on_top, this);
  Fl::add_timeout(0.15, check_modal_on_top, this);
}

void FltkBackend::check_modal_on_top(void* self) {
  auto& backend = *static_cast<FltkBackend*>(self);
  const auto modal = std::find_if(backend.windows_.begin(), backend.windows_.end(),
                                  [](FormWindow* window) { return window->is_modal(); });
  if (modal == backend.windows_.end() || backend.modal_owner_ == None) return;
  const Window xid = fl_xid(*modal);
  if (is_below(xid, backend.modal_owner_) || !has_focus(xid)) map_again(xid);
  backend.modal_owner_ = None;
}

std::unique_ptr<FormPeer> FltkBackend::realise(Form& form) {
  auto window = std::make_unique<FormWindow>(*this, form, title_);
  windows_.push_back(window.get());
  return window;
}

// The module hands out this backend only once the display is open (the
// loader stands in until then), so nothing below checks for it again.
bool FltkBackend::wait() {
  Fl::wait();
  return true;
}

void FltkBackend::process_messages() { Fl::check(); }

void FltkBackend::apply_cursor(FormWindow& window) const {
  if (!window.shown()) return;
  if (cursor_ == Cursor::AppStarting && app_starting_ != None) {
    XDefineCursor(fl_display, fl_xid(&window), app_starting_);
  } else {
    XUndefineCursor(fl_display, fl_xid(&window));
  }
}

// The application-starting cursor comes from the cursor theme: a file to
// find and read and some 130 KB of animation frames for the X server. That
// is 2 to 3 ms, too long to spend between a click and its start, and not to
// be spent before the first paint either; so it is loaded once the first
// window is painted, when the program next waits for input.
void FltkBackend::first_paint_done() {
  if (app_starting_ != None || preloading_) return;
  preloading_ = true;
  Fl::add_idle(load_when_idle, this);
}

void FltkBackend::load_when_idle(void* self) {
  Fl::remove_idle(load_when_idle, self);
  static_cast<FltkBackend*>(self)->load_app_starting_cursor();
  static_cast<FltkBackend*>(self)->start_accessibility();
}

void FltkBackend::load_app_starting_cursor() {
  if (app_starting_ != None) return;
  // The theme's animated cursor where the system can load it; X's own
  // watch where it cannot.
  app_starting_ = load_theme_cursor(fl_display, "left_ptr_watch");
  if (app_starting_ == None) app_starting_ = XCreateFontCursor(fl_display, XC_watch);
}

void FltkBackend::set_cursor(Cursor cursor) {
  cursor_ = cursor;
  if (cursor == Cursor::AppStarting) load_app_starting_cursor();
  for (FormWindow* window : windows_) apply_cursor(*window);
  XFlush(fl_display);
}

void FltkBackend::show_error(std::string_view title, std::string_view message) {
  const std::string text(message);
  const std::string caption(title);
  fl_message_title(caption.c_str());
  fl_alert("%s", text.c_str());
}

}  // namespace ui::fltk

extern "C" __attribute__((visibility("default"))) ui::Backend* cdstart_fltk_open(
    char* error, std::size_t error_size) {
  static_assert(std::is_same_v<decltype(&cdstart_fltk_open), ui::fltk::OpenModule>);
  static ui::fltk::FltkBackend backend;
  std::string reason;
  if (backend.open_display(reason)) return &backend;
  std::snprintf(error, error_size, "%s", reason.c_str());
  return nullptr;
}
