#include "ui/headless/headless_backend.h"

#include "ui/form.h"

namespace ui::headless {
namespace {

class HeadlessPeer final : public FormPeer {
 public:
  HeadlessPeer(HeadlessBackend& backend, Form& form, core::WindowHandle handle)
      : backend_(backend), form_(form), name_(form.props().name), handle_(handle) {}

  // A modal form shows as such: "show_modal About".
  void show() override { note(form_.is_modal() ? "show_modal" : "show"); }
  void hide() override { note("hide"); }
  void bring_to_front() override { note("bring_to_front"); }
  void set_enabled(bool enabled) override { note(enabled ? "enable" : "disable"); }
  void control_changed(const Control& control) override {
    backend_.journal.push_back("control " + std::string(control.name()) +
                               (control.visible() ? " visible" : " hidden"));
  }
  core::WindowHandle handle() const override { return handle_; }

  // The window's client area at the backend's origin, at the layout's size;
  // a control where its layout puts it; the popup menu where the backend says.
  Rect screen_rect() const override {
    const Size size = form_.props().client_size;
    return {backend_.screen_left, backend_.screen_top, size.width, size.height};
  }
  Rect screen_rect(const Control& control) const override {
    const Rect window = screen_rect();
    if (control.props().fills_client) return window;
    const Rect& bounds = control.props().bounds;
    return {window.left + bounds.left, window.top + bounds.top, bounds.width, bounds.height};
  }
  Rect menu_screen_rect() const override { return backend_.menu_rect; }
  // Each entry a row of its own, separators too.
  Rect screen_rect(const MenuItem& item) const override {
    const PopupMenu* menu = form_.open_menu();
    if (!menu) return {};
    const Rect& area = backend_.menu_rect;
    const int height = area.height / static_cast<int>(menu->items.size());
    int top = area.top;
    for (const MenuItem& entry : menu->items) {
      if (&entry == &item) return {area.left, top, area.width, height};
      top += height;
    }
    return {};
  }

  // The menu goes at once, and an entry picked meanwhile is chosen, as the
  // FLTK backend does once its menu loop has ended.
  void close_menu() override {
    note("close_menu");
    if (const MenuItem* picked = form_.menu_closed()) form_.choose(*picked);
  }

 private:
  void note(std::string_view what) {
    backend_.journal.push_back(std::string(what) + " " + name_);
  }

  HeadlessBackend& backend_;
  Form& form_;
  std::string name_;
  core::WindowHandle handle_;
};

constexpr const char* cursor_name(Cursor cursor) {
  return cursor == Cursor::AppStarting ? "AppStarting" : "Default";
}

}  // namespace

std::unique_ptr<FormPeer> HeadlessBackend::realise(Form& form) {
  if (!has_display) throw DisplayUnavailable("cannot open display");
  journal.push_back("realise " + std::string(form.props().name));
  return std::make_unique<HeadlessPeer>(*this, form, next_handle++);
}

bool HeadlessBackend::wait() {
  if (input.empty()) return false;
  auto event = std::move(input.front());
  input.pop_front();
  event();
  return true;
}

void HeadlessBackend::process_messages() { journal.emplace_back("process_messages"); }

void HeadlessBackend::set_cursor(Cursor cursor) {
  journal.push_back(std::string("cursor ") + cursor_name(cursor));
}

void HeadlessBackend::set_title(std::string_view title) {
  journal.push_back("title " + std::string(title));
}

void HeadlessBackend::show_error(std::string_view title, std::string_view message) {
  journal.push_back("error " + std::string(title) + ": " + std::string(message));
}

}  // namespace ui::headless

namespace ui {

Backend& default_backend() {
  static headless::HeadlessBackend backend;
  return backend;
}

}  // namespace ui
