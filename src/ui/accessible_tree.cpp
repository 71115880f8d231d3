/*
 * Builds the description of the windows as a flat vector of nodes, parents before children, with
 * node 0 the application, linked by the parent index and the children indexes. The constructor
 * walks the visible forms: add_form adds the window, then its buttons and labels in creation
 * order, then the open popup menu's entries. All of them go through add, which derives each key
 * from the parent's key. The free functions act on a node through the model pointers it keeps:
 * where it is on the screen, and whether and how it can be clicked.
 */
#include "ui/accessible_tree.h"

#include <algorithm>
#include <utility>

#include "ui/application.h"

namespace ui {
namespace {

using enum AccessibleState;

// The character an '&' marks, as text ("B" for "&Beenden"); empty where
// there is none. A multi-byte UTF-8 letter is taken whole.
std::string accelerator_key(std::string_view caption) {
  // The bound i + 1 < size leaves a trailing lone '&' unmarked. "&&" is a literal '&', and its
  // second half is skipped, so "Save && &quit" gives "Q".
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
    // A non-ASCII lead byte is taken together with the continuation bytes (10xxxxxx) after it,
    // without case mapping, so "&über" gives the two bytes of "ü".
    std::size_t end = i + 2;
    while (end < caption.size() && (static_cast<unsigned char>(caption[end]) & 0xC0) == 0x80) ++end;
    return std::string(caption.substr(i + 1, end - i - 1));
  }
  return {};
}

// What every node the tree holds is, besides what it is itself.
constexpr AccessibleStates kOnTheScreen{Enabled, Sensitive, Showing, Visible};

}  // namespace

std::string caption_text(std::string_view caption) {
  std::string text;
  for (std::size_t i = 0; i < caption.size(); ++i) {
    // Each '&' with a character after it is dropped and that character kept, so "&&" leaves one
    // '&' and "A&B" gives "AB"; a final lone '&' stays.
    if (caption[i] == '&' && i + 1 < caption.size()) ++i;
    text.push_back(caption[i]);
  }
  return text;
}

AccessibleTree::AccessibleTree(const Application& application) {
  // The root has an empty key, so each window's key is its form's name alone.
  AccessibleNode& root = nodes_.emplace_back();
  root.role = AccessibleRole::Application;
  root.name = application.title();
  for (const auto& form : application.forms()) {
    if (form->visible()) add_form(*form);
  }
}

// A node below `parent`, named after the parent and `name`, on the screen.
AccessibleNode& AccessibleTree::add(int parent, std::string_view name, AccessibleRole role,
                                    Form& form) {
  // The index is taken before emplace_back, and the parent is reached through its index each time,
  // because emplace_back may reallocate nodes_. The reference this returns holds only until the
  // next add.
  const int index = static_cast<int>(nodes_.size());
  std::string key = nodes_[static_cast<std::size_t>(parent)].key;
  if (!key.empty()) key += '/';
  key += name;
  nodes_[static_cast<std::size_t>(parent)].children.push_back(index);
  AccessibleNode& node = nodes_.emplace_back();
  node.key = std::move(key);
  node.role = role;
  node.states = kOnTheScreen;
  node.parent = parent;
  node.form = &form;
  return node;
}

void AccessibleTree::add_form(Form& form) {
  // The window's index is kept for the adds below, which may move nodes_ and leave `window`
  // dangling; that is why all its states are set before any control is added.
  const int index = static_cast<int>(nodes_.size());
  AccessibleNode& window = add(0, form.props().name,
                               form.owner() ? AccessibleRole::Dialog : AccessibleRole::Frame, form);
  window.name = caption_text(form.props().caption);
  window.states.set(Active, form.active());
  window.states.set(Modal, form.is_modal());
  window.states.set(Resizable, form.props().border == BorderStyle::SizeableToolWindow);
  for (Control* control : form.creation_order()) add_control(index, *control);
  // The menu node comes last among the window's children, after the controls.
  if (form.open_menu()) add_menu(index, form);
}

void AccessibleTree::add_control(int form_node, Control& control) {
  const ControlProps& props = control.props();
  const bool button = props.kind == ControlKind::BitButton;
  // The page only holds the other controls; the picture is decoration.
  if (!control.visible() || (!button && props.kind != ControlKind::Label)) return;
  Form& form = control.form();
  AccessibleNode& node = add(form_node, control.name(),
                             button ? AccessibleRole::PushButton : AccessibleRole::Label, form);
  node.name = caption_text(props.caption);
  node.control = &control;
  if (!button) return;
  node.description = props.tooltip;
  if (std::string key = accelerator_key(props.caption); !key.empty()) node.shortcut = "Alt+" + key;
  node.clickable = true;
  node.states.set(Focusable, control.focusable());
  node.states.set(Focused, form.active() && form.focused_control() == &control);
  node.states.set(Default, props.is_default);
}

void AccessibleTree::add_menu(int form_node, Form& form) {
  const PopupMenu& menu = *form.open_menu();
  const int menu_node = static_cast<int>(nodes_.size());
  add(form_node, menu.name, AccessibleRole::PopupMenu, form);
  for (const MenuItem& item : menu.items) {
    if (item.is_separator()) continue;
    AccessibleNode& entry = add(menu_node, item.props.name, AccessibleRole::MenuItem, form);
    entry.name = caption_text(item.props.caption);
    entry.shortcut = accelerator_key(item.props.caption);
    entry.states.set(Selectable);
    entry.clickable = true;
    entry.menu_item = &item;
  }
}

// A linear search by key that returns the first node with a matching key.
const AccessibleNode* AccessibleTree::find(std::string_view key) const {
  const auto found =
      std::ranges::find_if(nodes_, [key](const AccessibleNode& node) { return node.key == key; });
  return found == nodes_.end() ? nullptr : &*found;
}

// Siblings are compared by address, so `node` must be one of this tree's own nodes; a node of
// another tree, even one with the same key, gives -1.
int AccessibleTree::index_in_parent(const AccessibleNode& node) const {
  if (node.parent < 0) return -1;
  const std::vector<int>& siblings = this->node(node.parent).children;
  for (std::size_t i = 0; i < siblings.size(); ++i) {
    if (&this->node(siblings[i]) == &node) return static_cast<int>(i);
  }
  return -1;
}

Rect screen_extents(const AccessibleNode& node) {
  // The application node has no form and gets the empty rectangle. The checks run from the most
  // specific pointer down to the window itself, since a control or menu entry node also carries
  // its form.
  if (!node.form) return {};
  if (node.control) return node.form->screen_rect(*node.control);
  if (node.menu_item) return node.form->screen_rect(*node.menu_item);
  if (node.role == AccessibleRole::PopupMenu) return node.form->menu_screen_rect();
  return node.form->screen_rect();
}

bool can_click(const AccessibleNode& node) {
  if (!node.clickable || !node.form) return false;
  // A menu entry can be clicked only while its form's open menu still holds that very item,
  // compared by address. A node kept from an older description, after the menu has closed or
  // changed, gives false.
  if (node.menu_item) {
    const PopupMenu* open = node.form->open_menu();
    return open && std::ranges::any_of(open->items, [&node](const MenuItem& item) {
             return &item == node.menu_item;
           });
  }
  // A control must be showing, and its form must take input.
  return node.control && node.control->showing() && node.form->takes_input();
}

bool click(const AccessibleNode& node) {
  if (!can_click(node)) return false;
  // A menu entry reports what pick reports; a control's click always counts as done.
  if (node.menu_item) return node.form->pick(*node.menu_item);
  node.control->click();
  return true;
}

}  // namespace ui
