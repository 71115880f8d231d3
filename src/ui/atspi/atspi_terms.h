// The description of the windows (ui/accessible_tree.h) in AT-SPI's terms:
// role and state numbers, their names, object paths, key bindings.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "ui/accessible_tree.h"
#include "ui/atspi/atspi_protocol.h"

namespace ui::atspi {

protocol::Role role_of(AccessibleRole role);
// As AT-SPI names it ("push button"), which is also what GetRoleName says.
std::string_view role_name(AccessibleRole role);

protocol::State state_of(AccessibleState state);
// As object:state-changed events name it ("focused", "is-default").
std::string_view state_name(AccessibleState state);

// The state set as GetState sends it: two words, bit n for state n.
std::array<std::uint32_t, 2> state_words(AccessibleStates states);

// The object path of a node: the root's for the application, else one
// element a name under /org/a11y/atspi/accessible/window/, every character that
// may not stand in an object path written as _XX.
std::string object_path(std::string_view key);
inline std::string object_path(const AccessibleNode& node) { return object_path(node.key); }

// A shortcut as AT-SPI's key bindings spell it, the way GTK does: "Alt+B"
// as "<Alt>b", a menu entry's "E" as "e".
std::string key_binding(std::string_view shortcut);

// A string libdbus hands out, which may be null (an absent member name).
inline std::string_view text_of(const char* chars) {
  return chars ? std::string_view(chars) : std::string_view();
}

// The text with every byte that is not part of valid UTF-8, which is all
// D-Bus takes, made a '?'; NUL, which it cannot carry, too.
std::string valid_utf8(std::string_view text);

}  // namespace ui::atspi
