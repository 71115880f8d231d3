/*
 * Holds the backend-independent state of forms and their controls and passes changes two ways: to
 * the form's peer, which a backend creates on first use, and to the application's window
 * observers. A form's visibility, modality, focused control, activation and open popup menu live
 * here, and the backend reports the last three back through the *_changed and menu_* calls. Modal
 * display runs its own loop over the backend's wait() and disables every other realised form
 * meanwhile. A menu entry chosen by pick() is only stored until menu_closed() hands it back to the
 * backend.
 */
#include "ui/form.h"

#include <algorithm>
#include <utility>

#include "ui/application.h"
#include "ui/backend.h"

namespace ui {

void Control::set_visible(bool visible) {
  // Unchanged visibility sends nothing, so the peer and the observers each hear of a change once.
  if (visible_ == visible) return;
  visible_ = visible;
  // Before the form is realised, the flag alone is kept for the peer to read when it is created.
  if (form_.peer_) form_.peer_->control_changed(*this);
  form_.application_.notify([this](WindowObserver& o) { o.control_visibility_changed(*this); });
}

bool Control::showing() const { return visible_ && form_.visible(); }

void Control::click() {
  // The handler goes through the application's dispatch rather than being called here.
  if (on_click) form_.dispatch(on_click);
}

Form::Form(Application& application) : application_(application) {}
Form::~Form() = default;

Control& Form::add_control(const ControlProps& props) {
  return *controls_.emplace_back(std::make_unique<Control>(*this, props));
}

Control* Form::find_control(std::string_view name) const {
  for (const auto& control : controls_) {
    if (control->name() == name) return control.get();
  }
  return nullptr;
}

std::vector<Control*> Form::creation_order() const {
  std::vector<Control*> order;
  for (const auto& control : controls_) order.push_back(control.get());
  // Every negative tab order counts as -1, so controls without focus stay in their insertion order
  // ahead of the rest. Tab orders {-5, 2, -1, 0} come out as -5, -1, 0, 2.
  std::stable_sort(order.begin(), order.end(), [](const Control* a, const Control* b) {
    return std::max(a->props().tab_order, -1) < std::max(b->props().tab_order, -1);
  });
  return order;
}

Control* Form::initial_focus() const {
  Control* named = find_control(props_.active_control);
  if (named && named->visible()) return named;
  Control* first = nullptr;
  for (const auto& control : controls_) {
    const int order = control->props().tab_order;
    if (order < 0 || !control->visible()) continue;
    // The strict comparison keeps the earlier control when two share a tab order.
    if (!first || order < first->props().tab_order) first = control.get();
  }
  return first;
}

const PopupMenu* Form::find_menu(std::string_view name) const {
  for (const PopupMenu& menu : menus_) {
    if (menu.name == name) return &menu;
  }
  return nullptr;
}

void Form::dispatch(const std::function<void()>& handler) { application_.dispatch(handler); }

FormPeer& Form::peer() {
  // Realised on first need, so handle() reports 0 and peer-bound calls do nothing until then.
  if (!peer_) peer_ = application_.backend().realise(*this);
  return *peer_;
}

Form* Form::owner() const {
  Form* main = application_.main_form();
  return main == this ? nullptr : main;
}

core::WindowHandle Form::handle() const { return peer_ ? peer_->handle() : 0; }

void Form::show() {
  FormPeer& native = peer();
  const bool appears = !visible_;
  // visible_ is set and the show handler runs before native.show(), so the handler sees the form
  // as shown before its window exists.
  if (appears) {
    visible_ = true;
    if (on_show_) on_show_();
  }
  native.show();
  native.bring_to_front();
  if (appears) application_.notify([this](WindowObserver& o) { o.form_shown(*this); });
}

void Form::enable_others(bool enabled) {
  for (const auto& form : application_.forms()) {
    if (form.get() != this && form->peer_) form->peer_->set_enabled(enabled);
  }
}

void Form::show_modal() {
  // Modal before the window appears, so that the window system treats it
  // as modal from its first moment.
  modal_ = true;
  try {
    show();
  } catch (...) {
    // If show() throws, the form is not left marked modal.
    modal_ = false;
    throw;
  }
  enable_others(false);
  Backend& backend = application_.backend();
  // Stops when the form is hidden, the application ends, or the backend's wait() returns false.
  while (visible_ && !application_.terminated() && backend.wait()) {
  }
  // close() has already re-enabled the others and cleared modal_ when it ended the loop.
  if (modal_) enable_others(true);
  modal_ = false;
}

void Form::close() {
  // The other forms take input again before this one goes, so that the
  // window system hands the activation back to them and not elsewhere.
  if (modal_) {
    enable_others(true);
    modal_ = false;
  }
  if (visible_) {
    visible_ = false;
    if (peer_) peer_->hide();
    // A hidden window has neither the activation nor a focused control.
    focused_ = nullptr;
    active_ = false;
    application_.notify([this](WindowObserver& o) { o.form_hidden(*this); });
  }
  // Runs even when the form was already hidden, so closing the main form always terminates.
  if (application_.main_form() == this) application_.terminate();
}

// Not while another form is modal, nor while a popup menu is open, which
// holds the input until it closes.
bool Form::takes_input() const {
  return std::ranges::none_of(application_.forms(), [this](const auto& form) {
    // An open menu on any form, this one included, blocks input.
    return form->open_menu() || (form.get() != this && form->is_modal() && form->visible());
  });
}

void Form::focus_changed(Control* control) {
  if (focused_ == control) return;
  focused_ = control;
  application_.notify([this](WindowObserver& o) { o.focus_changed(*this, focused_); });
}

void Form::activation_changed(bool active) {
  if (active_ == active) return;
  active_ = active;
  application_.notify([this](WindowObserver& o) { o.activation_changed(*this, active_); });
}

void Form::menu_opened(const PopupMenu& menu) {
  open_menu_ = &menu;
  picked_ = nullptr;
  application_.notify([this](WindowObserver& o) { o.menu_opened(*this, *open_menu_); });
}

const MenuItem* Form::menu_closed() {
  const PopupMenu* menu = std::exchange(open_menu_, nullptr);
  // Both pointers are cleared, so a second call returns null and notifies nothing.
  const MenuItem* picked = std::exchange(picked_, nullptr);
  if (menu) application_.notify([this, menu](WindowObserver& o) { o.menu_closed(*this, *menu); });
  return picked;
}

bool Form::pick(const MenuItem& item) {
  if (!open_menu_ || !peer_ || item.is_separator()) return false;
  const auto& items = open_menu_->items;
  // Compared by address, so only an entry of the open menu itself is accepted, not an equal copy.
  if (std::ranges::none_of(items, [&item](const MenuItem& entry) { return &entry == &item; })) {
    return false;
  }
  // Stored before close_menu() so that menu_closed() can return it.
  picked_ = &item;
  peer_->close_menu();
  return true;
}

Rect Form::screen_rect() const { return peer_ && visible_ ? peer_->screen_rect() : Rect{}; }

Rect Form::screen_rect(const Control& control) const {
  return peer_ && control.showing() ? peer_->screen_rect(control) : Rect{};
}

Rect Form::menu_screen_rect() const {
  return peer_ && open_menu_ ? peer_->menu_screen_rect() : Rect{};
}

Rect Form::screen_rect(const MenuItem& item) const {
  return peer_ && open_menu_ ? peer_->screen_rect(item) : Rect{};
}

}  // namespace ui
