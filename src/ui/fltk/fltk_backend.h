// The window model realised with FLTK on X11. The backend and its windows
// make up the module that the program loads when its first window is shown.
#pragma once

#include <X11/X.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ui/backend.h"
#include "ui/scale.h"

namespace ui::fltk {

class Accessibility;
class FormWindow;

class FltkBackend final : public Backend {
 public:
  // False, with the reason in `error`, when there is no display to open.
  bool open_display(std::string& error);

  std::unique_ptr<FormPeer> realise(Form& form) override;
  bool wait() override;
  void process_messages() override;
  void set_cursor(Cursor cursor) override;
  void set_title(std::string_view title) override { title_ = title; }
  void show_error(std::string_view title, std::string_view message) override;

  // The display's scale, as its desktop announces it (Xft.dpi).
  const Scale& scale() const { return scale_; }

  void forget(FormWindow* window) {
    std::erase(windows_, window);
    if (windows_.empty()) stop_accessibility();
  }
  const std::vector<FormWindow*>& windows() const { return windows_; }
  void apply_cursor(FormWindow& window) const;
  // A window has been painted for the first time.
  void first_paint_done();

 private:
  static int on_x_event(void* event, void* self);
  void keep_modal_on_top(Window focused);
  static void check_modal_on_top(void* self);

  std::string title_;
  Scale scale_;
  std::vector<FormWindow*> windows_;
  Window modal_owner_ = None;  // an owner that took the focus from its modal window
  Cursor cursor_ = Cursor::Default;
  void load_app_starting_cursor();
  static void load_when_idle(void* self);

  ::Cursor app_starting_ = None;
  bool preloading_ = false;
  bool display_open_ = false;

  // Assistive technology's view of the windows, from the first paint on
  // until the last window goes (accessibility.cpp).
  void start_accessibility();
  void stop_accessibility();
  std::unique_ptr<Accessibility> accessibility_;
};

}  // namespace ui::fltk
