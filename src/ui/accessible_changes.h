// What changed between two descriptions of the windows, as the events a
// screen reader follows, in the order it should hear them: what went away
// first, then what appeared, then states; a window's activation before the
// focus inside it.
#pragma once

#include <string>
#include <vector>

#include "ui/accessible_tree.h"

namespace ui {

struct AccessibleChange {
  enum class Kind : std::uint8_t {
    ChildRemoved,  // `child` left `key`'s children, from `index`
    ChildAdded,    // `child` joined them, at `index`
    Opened,        // the window or popup menu `key` appeared
    Closed,        // ... and went away (told before it leaves its parent)
    StateChanged,  // `state` of `key` became `value`
    Activated,     // the window `key` became the active one
    Deactivated,   // ... and stopped being it
  };
  Kind kind = Kind::StateChanged;
  std::string key;
  std::string child;
  int index = 0;
  AccessibleState state = AccessibleState::Focused;
  bool value = false;
  friend bool operator==(const AccessibleChange&, const AccessibleChange&) = default;
};

std::vector<AccessibleChange> changes_between(const AccessibleTree& before,
                                              const AccessibleTree& after);

}  // namespace ui
