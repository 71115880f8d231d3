// libdbus, opened where the system has it. The program does not link it:
// a desktop without D-Bus still shows the menu, and one without an
// accessibility bus never loads it. Its header gives the types and
// constants; the functions come from the library at run time.
#pragma once

#include <dbus/dbus.h>

#include <memory>

namespace ui::atspi {

// A table of libdbus entry points, each typed with decltype from its declaration in dbus/dbus.h so
// that calls through it are checked against the real signatures. Every member starts null. Only
// open() fills them, and it hands out a table only when none is left null. Message, MessageWriter
// and ObjectServer keep a pointer or reference to the table, so it must outlive all of them.
struct DbusLibrary {
  // The library's functions the accessibility layer calls, or null where
  // libdbus-1.so.3 cannot be opened or lacks one of them.
  static std::unique_ptr<DbusLibrary> open();

  decltype(&::dbus_error_init) error_init = nullptr;
  decltype(&::dbus_error_free) error_free = nullptr;
  // A private connection is not shared within the process; libdbus expects it to be closed with
  // connection_close before connection_unref drops its last reference.
  decltype(&::dbus_connection_open_private) connection_open_private = nullptr;
  decltype(&::dbus_connection_close) connection_close = nullptr;
  decltype(&::dbus_connection_unref) connection_unref = nullptr;
  decltype(&::dbus_connection_set_exit_on_disconnect) connection_set_exit_on_disconnect = nullptr;
  decltype(&::dbus_connection_get_is_connected) connection_get_is_connected = nullptr;
  decltype(&::dbus_connection_set_watch_functions) connection_set_watch_functions = nullptr;
  decltype(&::dbus_connection_set_dispatch_status_function)
      connection_set_dispatch_status_function = nullptr;
  decltype(&::dbus_connection_get_dispatch_status) connection_get_dispatch_status = nullptr;
  decltype(&::dbus_connection_dispatch) connection_dispatch = nullptr;
  decltype(&::dbus_connection_add_filter) connection_add_filter = nullptr;
  decltype(&::dbus_connection_remove_filter) connection_remove_filter = nullptr;
  decltype(&::dbus_connection_send) connection_send = nullptr;
  decltype(&::dbus_connection_send_with_reply) connection_send_with_reply = nullptr;
  decltype(&::dbus_watch_get_unix_fd) watch_get_unix_fd = nullptr;
  decltype(&::dbus_watch_get_flags) watch_get_flags = nullptr;
  decltype(&::dbus_watch_get_enabled) watch_get_enabled = nullptr;
  decltype(&::dbus_watch_handle) watch_handle = nullptr;
  decltype(&::dbus_pending_call_set_notify) pending_call_set_notify = nullptr;
  // Hands the caller the reply's reference, which a Message can then own.
  decltype(&::dbus_pending_call_steal_reply) pending_call_steal_reply = nullptr;
  decltype(&::dbus_pending_call_cancel) pending_call_cancel = nullptr;
  decltype(&::dbus_pending_call_unref) pending_call_unref = nullptr;
  decltype(&::dbus_bus_set_unique_name) bus_set_unique_name = nullptr;
  decltype(&::dbus_message_new_method_call) message_new_method_call = nullptr;
  decltype(&::dbus_message_new_method_return) message_new_method_return = nullptr;
  decltype(&::dbus_message_new_error) message_new_error = nullptr;
  decltype(&::dbus_message_new_signal) message_new_signal = nullptr;
  decltype(&::dbus_message_unref) message_unref = nullptr;
  decltype(&::dbus_message_get_type) message_get_type = nullptr;
  decltype(&::dbus_message_get_path) message_get_path = nullptr;
  decltype(&::dbus_message_get_interface) message_get_interface = nullptr;
  decltype(&::dbus_message_get_member) message_get_member = nullptr;
  decltype(&::dbus_message_get_no_reply) message_get_no_reply = nullptr;
  decltype(&::dbus_message_is_signal) message_is_signal = nullptr;
  // Variadic: takes pairs of type and address, ended by DBUS_TYPE_INVALID, as ObjectServer::read()
  // passes them.
  decltype(&::dbus_message_get_args) message_get_args = nullptr;
  decltype(&::dbus_message_iter_init) message_iter_init = nullptr;
  decltype(&::dbus_message_iter_init_append) message_iter_init_append = nullptr;
  decltype(&::dbus_message_iter_append_basic) message_iter_append_basic = nullptr;
  decltype(&::dbus_message_iter_open_container) message_iter_open_container = nullptr;
  decltype(&::dbus_message_iter_close_container) message_iter_close_container = nullptr;
  decltype(&::dbus_message_iter_get_arg_type) message_iter_get_arg_type = nullptr;
  decltype(&::dbus_message_iter_get_basic) message_iter_get_basic = nullptr;
  decltype(&::dbus_message_iter_next) message_iter_next = nullptr;
  decltype(&::dbus_message_iter_recurse) message_iter_recurse = nullptr;
};

// Owns one reference to a message.
class Message {
 public:
  // Adopts a reference the caller already holds, such as one returned by a message_new_ function.
  // A null message makes an empty Message, which unrefs nothing.
  Message(const DbusLibrary& dbus, DBusMessage* message) : dbus_(&dbus), message_(message) {}
  // The source is left empty, so only one of the two unrefs the message.
  Message(Message&& other) noexcept : dbus_(other.dbus_), message_(other.release()) {}
  Message& operator=(Message&&) = delete;
  Message(const Message&) = delete;
  Message& operator=(const Message&) = delete;
  // Drops the reference through the table's message_unref, so the table must still be alive here.
  ~Message() {
    if (message_) dbus_->message_unref(message_);
  }

  DBusMessage* get() const { return message_; }
  // Gives the reference back to the caller, who must then unref it; this Message is left empty.
  DBusMessage* release() {
    DBusMessage* message = message_;
    message_ = nullptr;
    return message;
  }
  // False for an empty Message, as ObjectServer returns where it has no answer or where libdbus
  // could not build a reply.
  explicit operator bool() const { return message_ != nullptr; }

 private:
  const DbusLibrary* dbus_;
  DBusMessage* message_;
};

}  // namespace ui::atspi
