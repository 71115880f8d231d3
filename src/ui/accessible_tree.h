// The program's windows as assistive technology (a screen reader) sees
// them: what each window and control is, what it is called, what state it
// is in and what can be done with it. Built from the window model alone,
// never from a toolkit's widgets, so that any backend can hand it to its
// platform's accessibility interface.
//
// The application holds its shown forms; a form, its visible buttons and
// labels in the order Tab visits them (the picture behind them is
// decoration, the page only a container) and, while one is open, its popup
// menu with the menu's entries.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "ui/types.h"

namespace ui {

class Application;
class Control;
class Form;
struct MenuItem;

enum class AccessibleRole : std::uint8_t {
  Application,
  Frame,   // the main window
  Dialog,  // every other window
  PushButton,
  Label,
  PopupMenu,
  MenuItem,
};

enum class AccessibleState : std::uint8_t {
  Active,   // a window that has the keyboard
  Default,  // the button Enter clicks wherever the focus is
  Enabled,
  Focusable,
  Focused,
  Modal,
  Resizable,
  Selectable,  // a menu entry
  Sensitive,
  Showing,
  Visible,
};
inline constexpr AccessibleState kAccessibleStates[] = {
    AccessibleState::Active,    AccessibleState::Default,    AccessibleState::Enabled,
    AccessibleState::Focusable, AccessibleState::Focused,    AccessibleState::Modal,
    AccessibleState::Resizable, AccessibleState::Selectable, AccessibleState::Sensitive,
    AccessibleState::Showing,   AccessibleState::Visible};

class AccessibleStates {
 public:
  constexpr AccessibleStates() = default;
  constexpr AccessibleStates(std::initializer_list<AccessibleState> states) {
    for (AccessibleState state : states) set(state);
  }
  constexpr bool has(AccessibleState state) const { return (bits_ & bit(state)) != 0; }
  constexpr void set(AccessibleState state, bool on = true) {
    bits_ = on ? bits_ | bit(state) : bits_ & ~bit(state);
  }
  friend constexpr bool operator==(AccessibleStates, AccessibleStates) = default;

 private:
  static constexpr std::uint32_t bit(AccessibleState state) {
    return std::uint32_t{1} << static_cast<unsigned>(state);
  }
  std::uint32_t bits_ = 0;
};

struct AccessibleNode {
  // Names the node the same way in every description: "" for the
  // application, then the form's name, "Form1/BB_PRG_INST",
  // "Form1/PopupMenu1", "Form1/PopupMenu1/Info1".
  std::string key;
  AccessibleRole role = AccessibleRole::Label;
  std::string name;         // the caption without its '&'
  std::string description;  // the tooltip
  std::string shortcut;     // "Alt+B"; in a popup menu the letter alone, "E"
  AccessibleStates states;
  int parent = -1;  // indexes into the tree's nodes; -1: none (the application)
  std::vector<int> children;
  bool clickable = false;  // one action: what a click on it does

  // What it stands for in the model.
  Form* form = nullptr;
  Control* control = nullptr;
  const MenuItem* menu_item = nullptr;
};

class AccessibleTree {
 public:
  AccessibleTree() = default;  // nothing described yet
  explicit AccessibleTree(const Application& application);

  bool empty() const { return nodes_.empty(); }
  const std::vector<AccessibleNode>& nodes() const { return nodes_; }
  const AccessibleNode& node(int index) const { return nodes_.at(static_cast<std::size_t>(index)); }
  const AccessibleNode* find(std::string_view key) const;
  // Its place among its parent's children; -1 for the application.
  int index_in_parent(const AccessibleNode& node) const;

 private:
  AccessibleNode& add(int parent, std::string_view name, AccessibleRole role, Form& form);
  void add_form(Form& form);
  void add_control(int form_node, Control& control);
  void add_menu(int form_node, Form& form);

  std::vector<AccessibleNode> nodes_;
};

// The text a caption shows, without its '&' marks ("&&" shows one '&').
std::string caption_text(std::string_view caption);

// Where the node is on the screen, in the display's own pixels; empty for
// the application, or where the backend cannot say.
Rect screen_extents(const AccessibleNode& node);

// Whether a click on the node does anything: not on a node without a
// click, nor in a window that takes no input (a modal window is above it).
bool can_click(const AccessibleNode& node);

// Does what a click on the node does, where it does anything; says whether
// it did.
bool click(const AccessibleNode& node);

}  // namespace ui
