/*
 * Translates the window description into AT-SPI's terms: roles and states into the protocol's
 * numbers and names, node keys into D-Bus object paths, shortcuts into key bindings, and text into
 * UTF-8 that D-Bus accepts. role_term and state_term each hold one table as a switch, and the
 * public functions read one half or the other of it, so a number and its name cannot drift apart.
 * Paths are built one key element at a time, each escaped so that any name gives a legal element.
 */
#include "ui/atspi/atspi_terms.h"

namespace ui::atspi {
namespace {

// Where the program's objects other than the application lie: its windows,
// and what they hold below them. (The application is at the root path that
// AT-SPI prescribes.)
constexpr char kWindowsPath[] = "/org/a11y/atspi/accessible/window/";

struct RoleTerm {
  protocol::Role number;
  std::string_view name;
};

RoleTerm role_term(AccessibleRole role) {
  using protocol::Role;
  switch (role) {
    case AccessibleRole::Application: return {Role::Application, "application"};
    case AccessibleRole::Frame: return {Role::Frame, "frame"};
    case AccessibleRole::Dialog: return {Role::Dialog, "dialog"};
    case AccessibleRole::PushButton: return {Role::PushButton, "push button"};
    case AccessibleRole::Label: return {Role::Label, "label"};
    case AccessibleRole::PopupMenu: return {Role::PopupMenu, "popup menu"};
    case AccessibleRole::MenuItem: return {Role::MenuItem, "menu item"};
  }
  // Reached only by an enum value outside the listed ones.
  return {Role::Label, "label"};
}

struct StateTerm {
  protocol::State number;
  std::string_view name;
};

StateTerm state_term(AccessibleState state) {
  using protocol::State;
  switch (state) {
    case AccessibleState::Active: return {State::Active, "active"};
    case AccessibleState::Default: return {State::IsDefault, "is-default"};
    case AccessibleState::Enabled: return {State::Enabled, "enabled"};
    case AccessibleState::Focusable: return {State::Focusable, "focusable"};
    case AccessibleState::Focused: return {State::Focused, "focused"};
    case AccessibleState::Modal: return {State::Modal, "modal"};
    case AccessibleState::Resizable: return {State::Resizable, "resizable"};
    case AccessibleState::Selectable: return {State::Selectable, "selectable"};
    case AccessibleState::Sensitive: return {State::Sensitive, "sensitive"};
    case AccessibleState::Showing: return {State::Showing, "showing"};
    case AccessibleState::Visible: return {State::Visible, "visible"};
  }
  // Reached only by an enum value outside the listed ones.
  return {State::Enabled, "enabled"};
}

// The length of the UTF-8 sequence at `at`, or 0 where none starts there
// that D-Bus takes: no overlong forms, no surrogates, nothing past U+10FFFF.
std::size_t sequence_length(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  // A zero byte also yields 0, so valid_utf8 turns it into '?'. Callers keep `at` below
  // text.size().
  if (lead >= 0x01 && lead < 0x80) return 1;
  std::size_t length = 0;
  char32_t code = 0;
  // C0 and C1 are left out as leads because they only start overlong two-byte forms; leads above
  // F4 either start code points past U+10FFFF or are not leads at all.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code = lead & 0x07u;
  } else {
    return 0;
  }
  // The length is checked before any continuation byte is read.
  if (at + length > text.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0u) != 0x80u) return 0;
    // For example, "é" as C3 A9 gives 0x03 << 6 | 0x29 = 0xE9, which is at least 0x80, so the
    // length is 2.
    code = code << 6 | (byte(at + i) & 0x3Fu);
  }
  const char32_t smallest = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
  // E0 80 80 decodes to 0, below 0x800, and is refused as overlong; ED A0 80 decodes to 0xD800, a
  // surrogate.
  if (code < smallest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

// ASCII letters and digits, whatever the locale says.
bool fits_object_path(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// One element of an object path: letters and digits as they are, anything
// else as _XX, and never empty.
void append_element(std::string& path, std::string_view name) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  // An empty name becomes "_" to keep the element non-empty, as D-Bus requires.
  if (name.empty()) path.push_back('_');
  for (const char c : name) {
    // '_' itself is escaped, as "_5F", so a '_' in the output only ever starts an escape and
    // distinct names give distinct elements: "BB_PRG_INST" becomes "BB_5FPRG_5FINST".
    if (fits_object_path(c)) {
      path.push_back(c);
      continue;
    }
    const auto byte = static_cast<unsigned char>(c);
    path.push_back('_');
    path.push_back(kHex[byte >> 4]);
    path.push_back(kHex[byte & 0xF]);
  }
}

}  // namespace

protocol::Role role_of(AccessibleRole role) { return role_term(role).number; }
std::string_view role_name(AccessibleRole role) { return role_term(role).name; }
protocol::State state_of(AccessibleState state) { return state_term(state).number; }
std::string_view state_name(AccessibleState state) { return state_term(state).name; }

std::array<std::uint32_t, 2> state_words(AccessibleStates states) {
  std::array<std::uint32_t, 2> words{};
  for (AccessibleState state : kAccessibleStates) {
    if (!states.has(state)) continue;
    const auto bit = static_cast<std::uint32_t>(state_of(state));
    // Each state's protocol number picks a bit across two 32-bit words: Active, 1, sets bit 1 of
    // word 0; IsDefault, 39, sets bit 7 of word 1.
    words[bit / 32] |= std::uint32_t{1} << (bit % 32);
  }
  return words;
}

std::string object_path(std::string_view key) {
  // Only the application, with the empty key, lies at the root path.
  if (key.empty()) return protocol::kRootPath;
  std::string path = kWindowsPath;
  std::string_view rest = key;
  for (;;) {
    const std::size_t slash = rest.find('/');
    // Each '/'-separated part of the key becomes one element, and substr(0, npos) takes the last
    // part whole. A trailing '/' leaves an empty last part, so "Form1/" gives
    // ".../window/Form1/_".
    append_element(path, rest.substr(0, slash));
    if (slash == std::string_view::npos) break;
    path.push_back('/');
    rest.remove_prefix(slash + 1);
  }
  return path;
}

std::string valid_utf8(std::string_view text) {
  std::string valid;
  valid.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = sequence_length(text, i);
    if (length == 0) {
      valid.push_back('?');
      ++i;
      continue;
    }
    valid.append(text.substr(i, length));
    i += length;
  }
  return valid;
}

std::string key_binding(std::string_view shortcut) {
  std::string binding;
  constexpr std::string_view kAlt = "Alt+";
  // "Alt+B" becomes "<Alt>b", and a menu entry's bare letter "E" becomes "e". Only ASCII capitals
  // are lowered; other bytes pass unchanged.
  if (shortcut.starts_with(kAlt)) {
    binding = "<Alt>";
    shortcut.remove_prefix(kAlt.size());
  }
  for (const char c : shortcut) {
    binding.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
  }
  return binding;
}

}  // namespace ui::atspi
