/*
 * Compares two descriptions of the windows by node key and lists the events between them. A Differ
 * holds both trees and runs its passes over them in a fixed order inside run(): removals over the
 * old tree's nodes, then losses of Active and then of Focused among nodes that stayed, then
 * additions over the new tree's nodes, then other state changes, then gains of Active and then of
 * Focused. Nodes are matched only by key, never by index, since the indexes of the two trees need
 * not agree.
 */
#include "ui/accessible_changes.h"

#include <utility>

namespace ui {
namespace {

using Kind = AccessibleChange::Kind;
using enum AccessibleState;

bool is_window(const AccessibleNode& node) {
  return node.role == AccessibleRole::Frame || node.role == AccessibleRole::Dialog ||
         node.role == AccessibleRole::PopupMenu;
}

class Differ {
 public:
  Differ(const AccessibleTree& before, const AccessibleTree& after)
      : before_(before), after_(after) {}

  // Hands the collected changes out by moving them, so a Differ serves one run; changes_between
  // makes a fresh one for each call.
  std::vector<AccessibleChange> run() {
    for (const AccessibleNode& node : before_.nodes()) removed(node);
    for (const AccessibleNode& node : before_.nodes()) {
      // A node that went fails find here; removed() has already told its Deactivated.
      if (const AccessibleNode* now = after_.find(node.key); now && lost(node, *now, Active)) {
        add({.kind = Kind::Deactivated, .key = node.key});
      }
    }
    for (const AccessibleNode& node : before_.nodes()) {
      if (const AccessibleNode* now = after_.find(node.key); now && lost(node, *now, Focused)) {
        add({.kind = Kind::StateChanged, .key = node.key, .state = Focused, .value = false});
      }
    }
    for (const AccessibleNode& node : after_.nodes()) added(node);
    for (const AccessibleNode& node : after_.nodes()) states_of(node);
    for (const AccessibleNode& node : after_.nodes()) {
      // gained counts a node that is new in this description, so a window that opens already
      // active is told Opened first and Activated later.
      if (gained(node, Active)) add({.kind = Kind::Activated, .key = node.key});
    }
    for (const AccessibleNode& node : after_.nodes()) {
      if (gained(node, Focused)) {
        add({.kind = Kind::StateChanged, .key = node.key, .state = Focused, .value = true});
      }
    }
    return std::move(changes_);
  }

 private:
  void add(AccessibleChange change) { changes_.push_back(std::move(change)); }

  static bool lost(const AccessibleNode& was, const AccessibleNode& now, AccessibleState state) {
    return was.states.has(state) && !now.states.has(state);
  }
  // Whether the node holds the state now and did not before (or was not there).
  bool gained(const AccessibleNode& now, AccessibleState state) const {
    if (!now.states.has(state)) return false;
    const AccessibleNode* was = before_.find(now.key);
    return !was || !was->states.has(state);
  }

  // A node that went, told once for it and all it held.
  void removed(const AccessibleNode& node) {
    // The application root, with parent -1, is never told as removed.
    if (node.parent < 0 || after_.find(node.key)) return;
    const AccessibleNode& parent = before_.node(node.parent);
    // Only the topmost node of a subtree that went is told; its descendants, whose parent went
    // too, stop here.
    if (!after_.find(parent.key)) return;  // told with its parent
    if (node.states.has(Active)) add({.kind = Kind::Deactivated, .key = node.key});
    if (is_window(node)) add({.kind = Kind::Closed, .key = node.key});
    add({.kind = Kind::ChildRemoved,
         .key = parent.key,
         .child = node.key,
         .index = before_.index_in_parent(node)});
  }

  void added(const AccessibleNode& node) {
    if (node.parent < 0 || before_.find(node.key)) return;
    const AccessibleNode& parent = after_.node(node.parent);
    // A node whose parent is also new is told with that parent, except directly below the
    // application: against an empty tree, which has no root with key "", every window has a new
    // parent, yet each is still told as added.
    if (!before_.find(parent.key) && parent.parent >= 0) return;  // told with its parent
    add({.kind = Kind::ChildAdded,
         .key = parent.key,
         .child = node.key,
         .index = after_.index_in_parent(node)});
    // Opened follows ChildAdded, the mirror of removed(), where Closed comes before ChildRemoved.
    if (is_window(node)) add({.kind = Kind::Opened, .key = node.key});
  }

  // Every other state a node that stayed has changed.
  void states_of(const AccessibleNode& now) {
    const AccessibleNode* was = before_.find(now.key);
    if (!was || was->states == now.states) return;
    for (AccessibleState state : kAccessibleStates) {
      // Active and Focused are told in their own passes in run(), so that their losses come before
      // additions and their gains after all other states.
      if (state == Active || state == Focused || was->states.has(state) == now.states.has(state)) {
        continue;
      }
      add({.kind = Kind::StateChanged,
           .key = now.key,
           .state = state,
           .value = now.states.has(state)});
    }
  }

  const AccessibleTree& before_;
  const AccessibleTree& after_;
  std::vector<AccessibleChange> changes_;
};

}  // namespace

std::vector<AccessibleChange> changes_between(const AccessibleTree& before,
                                              const AccessibleTree& after) {
  return Differ(before, after).run();
}

}  // namespace ui
