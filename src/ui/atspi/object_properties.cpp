// The properties of the program's objects, through
// org.freedesktop.DBus.Properties: Get, GetAll, and Set for the one property
// the registry writes, the application's Id.
#include <span>

#include "ui/atspi/atspi_protocol.h"
#include "ui/atspi/atspi_terms.h"
#include "ui/atspi/message_writer.h"
#include "ui/atspi/object_server.h"

namespace ui::atspi {
namespace {

using protocol::kInvalidArgs;
using std::string_view;

// Reported as the Application interface's Version and AtspiVersion properties.
constexpr char kToolkitVersion[] = "1.0";
constexpr char kAtspiVersion[] = "2.1";

// The properties each interface has, as GetAll lists them.
std::span<const char* const> property_names(string_view interface) {
  // Every name listed here is one that property() answers for that interface, so each dict entry
  // GetAll opens gets a value.
  static constexpr const char* kAccessibleProperties[] = {
      "Name", "Description", "Parent", "ChildCount", "Locale", "AccessibleId", "HelpText"};
  static constexpr const char* kApplicationProperties[] = {"ToolkitName", "Version", "AtspiVersion",
                                                           "Id"};
  static constexpr const char* kActionProperties[] = {"NActions"};
  if (interface == protocol::kAccessible) return kAccessibleProperties;
  if (interface == protocol::kApplication) return kApplicationProperties;
  if (interface == protocol::kAction) return kActionProperties;
  // Any other interface gives an empty span, and GetAll then sends an empty dictionary.
  return {};
}

}  // namespace

// Each successful branch writes one variant into out and returns true. The false paths return
// before writing anything, so a failed Get leaves the reply body untouched.
bool ObjectServer::property(MessageWriter& out, const AccessibleNode& node, string_view interface,
                            string_view name) {
  if (!has_interface(node, interface)) return false;
  if (interface == protocol::kAccessible) {
    if (name == "Name") {
      out.variant("s").string(node.name);
    } else if (name == "Description") {
      out.variant("s").string(node.description);
    } else if (name == "Parent") {
      MessageWriter parent = out.variant("(so)");
      // A root node, whose parent is below zero, names the registry's root once it is known. Until
      // then it names the program's own bus name with the null path.
      if (node.parent >= 0) {
        reference(parent, &tree_.node(node.parent));
      } else {
        MessageWriter pair = parent.structure();
        pair.string(served_.parent_name.empty() ? served_.bus_name : served_.parent_name)
            .object_path(served_.parent_path.empty() ? protocol::kNullPath : served_.parent_path);
      }
    } else if (name == "ChildCount") {
      // The child count is sent as the protocol's int32; the cast would lose information only past
      // INT32_MAX children.
      out.variant("i").int32(static_cast<std::int32_t>(node.children.size()));
    } else if (name == "Locale" || name == "HelpText") {
      out.variant("s").string("");
    } else if (name == "AccessibleId") {
      out.variant("s").string(node.key);
    } else {
      return false;
    }
  } else if (interface == protocol::kApplication) {
    if (name == "ToolkitName") {
      out.variant("s").string(protocol::kToolkitName);
    } else if (name == "Version") {
      out.variant("s").string(kToolkitVersion);
    } else if (name == "AtspiVersion") {
      out.variant("s").string(kAtspiVersion);
    } else if (name == "Id") {
      out.variant("i").int32(served_.id);
    } else {
      return false;
    }
  } else if (interface == protocol::kAction && (name == "NActions" || name == "nActions")) {
    out.variant("i").int32(1);
  } else {
    return false;
  }
  return true;
}

Message ObjectServer::properties(const AccessibleNode& node, string_view member,
                                 DBusMessage* call) {
  const char* interface = nullptr;
  const char* name = nullptr;
  if (member == "Get") {
    // Get takes two strings, the interface and the property name; any other argument list fails
    // the read.
    if (!read(call, DBUS_TYPE_STRING, &interface, DBUS_TYPE_STRING, &name)) {
      return error(call, kInvalidArgs, "(ss)");
    }
    Message reply = reply_to(call);
    // Where libdbus could not build a reply, the empty Message is passed up as it is.
    if (!reply) return reply;
    {
      MessageWriter out(dbus_, reply.get());
      // On an unknown property nothing has been appended, so the reply is simply unreffed when it
      // goes out of scope and the error is sent instead.
      if (property(out, node, interface, name)) return reply;
    }
    return error(call, protocol::kUnknownProperty, "no such property");
  }
  if (member == "GetAll") {
    if (!read(call, DBUS_TYPE_STRING, &interface)) return error(call, kInvalidArgs, "(s)");
    Message reply = reply_to(call);
    if (!reply) return reply;
    MessageWriter out(dbus_, reply.get());
    // The dictionary is opened before the interface check, so an unsupported interface still gets
    // an empty a{sv}. all closes into out as the function returns.
    MessageWriter all = out.array("{sv}");
    if (!has_interface(node, interface)) return reply;
    for (const char* known : property_names(interface)) {
      MessageWriter entry = all.dict_entry();
      entry.string(known);
      // Each entry holds the name and then its variant, and closes into all at the end of each
      // pass.
      property(entry, node, interface, known);
    }
    return reply;
  }
  if (member == "Set") {
    // Only the registry's Id for the application is writable.
    DBusMessageIter arguments;
    // Set's arguments are read by hand because the value is a variant: an interface string, a name
    // string, then the variant. Any node that is not the application goes straight to the error.
    if (node.role == AccessibleRole::Application && dbus_.message_iter_init(call, &arguments) &&
        dbus_.message_iter_get_arg_type(&arguments) == DBUS_TYPE_STRING) {
      dbus_.message_iter_get_basic(&arguments, &interface);
      dbus_.message_iter_next(&arguments);
      if (dbus_.message_iter_get_arg_type(&arguments) == DBUS_TYPE_STRING) {
        dbus_.message_iter_get_basic(&arguments, &name);
        dbus_.message_iter_next(&arguments);
      }
      DBusMessageIter value;
      // name stays null when the second argument was not a string, and the check on it comes
      // before text_of(name).
      if (name && text_of(interface) == protocol::kApplication && text_of(name) == "Id" &&
          dbus_.message_iter_get_arg_type(&arguments) == DBUS_TYPE_VARIANT) {
        dbus_.message_iter_recurse(&arguments, &value);
        if (dbus_.message_iter_get_arg_type(&value) == DBUS_TYPE_INT32) {
          dbus_int32_t id = 0;
          dbus_.message_iter_get_basic(&value, &id);
          // Kept in the shared ServedApplication, from which the Id property reads it back. The
          // reply has no body.
          served_.id = id;
          return reply_to(call);
        }
      }
    }
    return error(call, kInvalidArgs, "only the application's Id can be set");
  }
  // Any other Properties member gets an empty Message, so libdbus answers it as unknown.
  return {dbus_, nullptr};
}

}  // namespace ui::atspi
