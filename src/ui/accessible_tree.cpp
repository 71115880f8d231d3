#include "ui/accessible_tree.h"

#include <algorithm>

#include "ui/application.h"

namespace ui {
namespace {

using enum AccessibleState;

// The character an '&' marks, as text ("B" for "&Beenden"); empty where
// there is none. A multi-byte UTF-8 letter is taken whole.
std::string accelerator_key(std::string_view caption) {
  for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != '&') continue;
    const char marked = caption[i + 1];
    if (marked == '&') {
      ++i;
      continue;
    }
    const auto byte = static_cast<unsigned char>(marked);
    if (byte < 0x80) {
      return std::string(
          1, marked >= 'a' && marked <= 'z' ? static_cast<char>(marked - 'a' + 'A') : marked);
    }
    std::size_t end = i + 2;
    while (end < caption.size() && (static_cast<unsigned char>(caption[end]) & 0xC0) == 0x80) ++end;
    return std::string(caption.substr(i + 1, end - i - 1));
  }
  return {};
}

std::string child_key(const std::string& parent, std::string_view name) {
  return parent + "/" + std::string(name);
}

}  // namespace

std::string caption_text(std::string_view caption) {
  std::string text;
  for (std::size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&' && i + 1 < caption.size()) ++i;
    text.push_back(caption[i]);
  }
  return text;
}

AccessibleTree::AccessibleTree(const Application& application) {
  AccessibleNode root;
  root.role = AccessibleRole::Application;
  root.name = application.title();
  add(std::move(root));
  for (const auto& form : application.forms()) {
    if (form->visible()) add_form(*form);
  }
}

int AccessibleTree::add(AccessibleNode node) {
  const int index = static_cast<int>(nodes_.size());
  if (node.parent >= 0) nodes_[static_cast<std::size_t>(node.parent)].children.push_back(index);
  nodes_.push_back(std::move(node));
  return index;
}

void AccessibleTree::add_form(Form& form) {
  AccessibleNode window;
  window.key = std::string(form.props().name);
  window.role = form.owner() ? AccessibleRole::Dialog : AccessibleRole::Frame;
  window.name = caption_text(form.props().caption);
  window.states = {Enabled, Sensitive, Showing, Visible};
  window.states.set(Active, form.active());
  window.states.set(Modal, form.is_modal());
  window.states.set(Resizable, form.props().border == BorderStyle::SizeableToolWindow);
  window.parent = 0;
  window.form = &form;
  const int index = add(std::move(window));
  for (Control* control : form.creation_order()) add_control(index, *control);
  if (form.open_menu()) add_menu(index, form);
}

void AccessibleTree::add_control(int form_node, Control& control) {
  const ControlProps& props = control.props();
  if (!control.visible()) return;
  AccessibleNode node;
  switch (props.kind) {
    case ControlKind::BitButton:
      node.role = AccessibleRole::PushButton;
      node.description = std::string(props.tooltip);
      if (std::string key = accelerator_key(props.caption); !key.empty())
        node.shortcut = "Alt+" + key;
      node.clickable = true;
      break;
    case ControlKind::Label:
      node.role = AccessibleRole::Label;
      break;
    case ControlKind::Page:   // only holds the other controls
    case ControlKind::Image:  // decoration
      return;
  }
  Form& form = control.form();
  node.key = child_key(node_key(form_node), control.name());
  node.name = caption_text(props.caption);
  node.states = {Enabled, Sensitive, Showing, Visible};
  if (node.role == AccessibleRole::PushButton) {
    node.states.set(Focusable, control.focusable());
    node.states.set(Focused, form.active() && form.focused_control() == &control);
    node.states.set(Default, props.is_default);
  }
  node.parent = form_node;
  node.form = &form;
  node.control = &control;
  add(std::move(node));
}

void AccessibleTree::add_menu(int form_node, Form& form) {
  const PopupMenu& menu = *form.open_menu();
  AccessibleNode popup;
  popup.key = child_key(node_key(form_node), menu.name);
  popup.role = AccessibleRole::PopupMenu;
  popup.states = {Enabled, Sensitive, Showing, Visible};
  popup.parent = form_node;
  popup.form = &form;
  const int menu_node = add(std::move(popup));
  for (const MenuItem& item : menu.items) {
    if (item.is_separator()) continue;
    AccessibleNode entry;
    entry.key = child_key(node_key(menu_node), item.props.name);
    entry.role = AccessibleRole::MenuItem;
    entry.name = caption_text(item.props.caption);
    entry.shortcut = accelerator_key(item.props.caption);
    entry.states = {Enabled, Sensitive, Selectable, Showing, Visible};
    entry.parent = menu_node;
    entry.clickable = true;
    entry.form = &form;
    entry.menu_item = &item;
    add(std::move(entry));
  }
}

const std::string& AccessibleTree::node_key(int index) const { return node(index).key; }

const AccessibleNode* AccessibleTree::find(std::string_view key) const {
  const auto found =
      std::ranges::find_if(nodes_, [key](const AccessibleNode& node) { return node.key == key; });
  return found == nodes_.end() ? nullptr : &*found;
}

int AccessibleTree::index_in_parent(const AccessibleNode& node) const {
  if (node.parent < 0) return -1;
  const std::vector<int>& siblings = this->node(node.parent).children;
  for (std::size_t i = 0; i < siblings.size(); ++i) {
    if (&this->node(siblings[i]) == &node) return static_cast<int>(i);
  }
  return -1;
}

Rect screen_extents(const AccessibleNode& node) {
  if (!node.form) return {};
  if (node.control) return node.form->screen_rect(*node.control);
  if (node.menu_item) return node.form->screen_rect(*node.menu_item);
  if (node.role == AccessibleRole::PopupMenu) return node.form->menu_screen_rect();
  return node.form->screen_rect();
}

bool can_click(const AccessibleNode& node) {
  if (!node.clickable || !node.form) return false;
  if (node.menu_item) {
    const PopupMenu* open = node.form->open_menu();
    return open && std::ranges::any_of(open->items, [&node](const MenuItem& item) {
             return &item == node.menu_item;
           });
  }
  return node.control && node.control->showing() && node.form->takes_input();
}

bool click(const AccessibleNode& node) {
  if (!can_click(node)) return false;
  if (node.menu_item) return node.form->pick(*node.menu_item);
  node.control->click();
  return true;
}

}  // namespace ui
