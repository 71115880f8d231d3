// The answers to AT-SPI's method calls on the program's objects, read from
// the current description of the windows: the interfaces Accessible,
// Component, Action and, on the application, Application, their properties
// through org.freedesktop.DBus.Properties, and the Cache at its own path.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "ui/accessible_tree.h"
#include "ui/atspi/dbus_library.h"

namespace ui::atspi {

class MessageWriter;

// What the answers need beyond the description.
struct ServedApplication {
  std::string bus_name;  // the program's on the accessibility bus
  // The application's parent: the registry's root, once embedded.
  std::string parent_name;
  std::string parent_path;
  std::int32_t id = 0;  // that the registry gives it
};

class ObjectServer {
 public:
  // `click_later` is handed the key of a node whose click DoAction has
  // promised: the click itself must wait until the reply is out, as it
  // may run a modal loop (the About box).
  ObjectServer(const DbusLibrary& dbus, const AccessibleTree& tree, ServedApplication& served,
               std::function<void(const std::string& key)> click_later);

  // The reply to a method call; an empty message where the object has no
  // such method, which libdbus then answers as unknown.
  Message answer(DBusMessage* call);

 private:
  Message accessible(const AccessibleNode& node, std::string_view member, DBusMessage* call);
  Message component(const AccessibleNode& node, std::string_view member, DBusMessage* call);
  Message action(const AccessibleNode& node, std::string_view member, DBusMessage* call);
  Message application(std::string_view member, DBusMessage* call);
  Message properties(const AccessibleNode& node, std::string_view member, DBusMessage* call);
  Message cache(std::string_view member, DBusMessage* call);

  // Appends a property's value as a variant; false where there is no such.
  bool property(MessageWriter& out, const AccessibleNode& node, std::string_view interface,
                std::string_view name);
  void reference(MessageWriter& out, const AccessibleNode* node);
  Rect extents(const AccessibleNode& node, std::uint32_t coordinates);
  bool has_interface(const AccessibleNode& node, std::string_view interface) const;
  const AccessibleNode* node_at(const AccessibleNode& node, int x, int y);
  const AccessibleNode* node_of(const char* path) const;

  Message reply_to(DBusMessage* call);
  Message error(DBusMessage* call, const char* name, const char* text);
  // Reads the call's arguments (dbus_message_get_args' list after the
  // call); false where they are not of those types.
  template <class... Arguments>
  bool read(DBusMessage* call, Arguments... arguments) {
    return dbus_.message_get_args(call, nullptr, arguments..., DBUS_TYPE_INVALID) != 0;
  }

  const DbusLibrary& dbus_;
  const AccessibleTree& tree_;
  ServedApplication& served_;
  std::function<void(const std::string& key)> click_later_;
};

}  // namespace ui::atspi
