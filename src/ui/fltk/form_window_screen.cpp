// Where a form's window and what it shows are on the screen, asked of the
// X server and of the widgets as drawn (never of the layout, whose
// rectangles are at 96 dpi), and the popup menu closed at assistive
// technology's word.
#include <FL/Enumerations.H>
#include <FL/Fl.H>
#include <FL/x.H>
#include <X11/Xlib.h>

#include "ui/fltk/form_window.h"

namespace ui::fltk {
namespace {

// The popup menu open now: FLTK's menu window, which holds the grab while
// its own loop runs.
Fl_Window* open_menu_window() {
  Fl_Window* grab = Fl::grab();
  return grab && grab->menu_window() && grab->shown() ? grab : nullptr;
}

// The extra space FLTK's menu window gives each entry (its LEADING).
constexpr int kMenuLeading = 4;

}  // namespace

Control* FormWindow::control_of(const Fl_Widget* widget) const {
  for (const auto& [control, shown] : widgets_) {
    if (shown == widget) return control;
  }
  return nullptr;
}

// The client area's corner as the X server has it: a window manager's
// frame moves it, and FLTK's own idea of it may lag behind.
Rect FormWindow::screen_rect() const {
  const Window xid = fl_xid(this);
  if (xid == None) return {};
  int x = 0;
  int y = 0;
  Window child = None;
  if (!XTranslateCoordinates(fl_display, xid, RootWindow(fl_display, fl_screen), 0, 0, &x, &y,
                             &child)) {
    return {};
  }
  return {x, y, w(), h()};
}

Rect FormWindow::screen_rect(const Control& control) const {
  const Rect window = screen_rect();
  if (window.width == 0) return {};
  for (const auto& [model, widget] : widgets_) {
    if (model != &control) continue;
    if (!widget->visible()) return {};
    return {window.left + widget->x(), window.top + widget->y(), widget->w(), widget->h()};
  }
  return {};
}

Rect FormWindow::menu_screen_rect() const {
  const Fl_Window* menu = open_menu_window();
  if (!menu || !form_.open_menu()) return {};
  return {menu->x(), menu->y(), menu->w(), menu->h()};
}

// FLTK's menu gives every entry the same height and draws a separator as a
// line below the entry before it.
Rect FormWindow::screen_rect(const MenuItem& item) const {
  const Fl_Window* menu = open_menu_window();
  const PopupMenu* open = form_.open_menu();
  if (!menu || !open) return {};
  int rows = 0;
  int row = -1;
  for (const MenuItem& entry : open->items) {
    if (entry.is_separator()) continue;
    if (&entry == &item) row = rows;
    ++rows;
  }
  if (row < 0) return {};
  const int border = Fl::box_dx(menu->box());
  const int height = (menu->h() - 2 * border - 3 + kMenuLeading) / rows;
  return {menu->x() + border, menu->y() + border + 1 + row * height, menu->w() - 2 * border,
          height};
}

// As Escape closes it: FLTK's menu loop ends with nothing picked, and the
// form then runs what the model picked meanwhile.
void FormWindow::close_menu() {
  Fl_Window* menu = open_menu_window();
  if (!menu) return;
  const int key = Fl::e_keysym;
  Fl::e_keysym = FL_Escape;
  menu->handle(FL_KEYBOARD);
  Fl::e_keysym = key;
}

}  // namespace ui::fltk
