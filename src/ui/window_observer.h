// What a layer that follows the windows (assistive technology) is told as
// they change: the model calls every observer the application holds, right
// after the change. An observer does its own work later, from the event
// loop; it never changes the model from inside these calls.
#pragma once

namespace ui {

class Control;
class Form;
struct PopupMenu;

class WindowObserver {
 public:
  virtual void form_shown(Form& /*form*/) {}
  virtual void form_hidden(Form& /*form*/) {}
  virtual void control_visibility_changed(Control& /*control*/) {}
  // The control with the keyboard focus in the form (null: none).
  virtual void focus_changed(Form& /*form*/, Control* /*focused*/) {}
  // The form's window became the active one, or stopped being it.
  virtual void activation_changed(Form& /*form*/, bool /*active*/) {}
  virtual void menu_opened(Form& /*form*/, const PopupMenu& /*menu*/) {}
  virtual void menu_closed(Form& /*form*/, const PopupMenu& /*menu*/) {}

  virtual ~WindowObserver() = default;
};

}  // namespace ui
