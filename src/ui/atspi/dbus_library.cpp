/*
 * Loads libdbus-1 at run time with dlopen and fills a DbusLibrary with one pointer per function,
 * each looked up by its exported name through Resolver. The result is all or nothing: Resolver
 * notes any name dlsym cannot find, and open() then unloads the library and returns null. A caller
 * holding a DbusLibrary may therefore call any of its pointers. On success the handle is stored
 * nowhere and is never closed.
 */
#include "ui/atspi/dbus_library.h"

#include <dlfcn.h>

namespace ui::atspi {
namespace {

// Looks up symbols in one opened library and remembers whether every lookup so far has found its
// symbol.
class Resolver {
 public:
  explicit Resolver(void* library) : library_(library) {}

  // Function is deduced from the member being filled, so the cast gives the pointer exactly the
  // type its decltype declares.
  template <class Function>
  void operator()(Function& function, const char* name) {
    function = reinterpret_cast<Function>(::dlsym(library_, name));
    // Sticky: once one name is missing, complete_ stays false, yet the remaining names are still
    // looked up, so open() needs to check only once at the end.
    complete_ = complete_ && function != nullptr;
  }
  bool complete() const { return complete_; }

 private:
  void* library_;
  bool complete_ = true;
};

}  // namespace

std::unique_ptr<DbusLibrary> DbusLibrary::open() {
  // Stays loaded for the rest of the program: libdbus keeps process-wide
  // state that does not survive being unloaded.
  void* library = ::dlopen("libdbus-1.so.3", RTLD_LAZY | RTLD_LOCAL);
  // RTLD_LAZY binds each function on its first call, and RTLD_LOCAL keeps the library's symbols
  // out of the global namespace for libraries loaded later. A missing library yields null before
  // anything is allocated.
  if (!library) return nullptr;
  auto dbus = std::make_unique<DbusLibrary>();
  DbusLibrary& d = *dbus;
  // Each line below fills one member. The string must match libdbus's exported name exactly, since
  // one misspelling makes the whole open() fail.
  Resolver resolve(library);
  resolve(d.error_init, "dbus_error_init");
  resolve(d.error_free, "dbus_error_free");
  resolve(d.connection_open_private, "dbus_connection_open_private");
  resolve(d.connection_close, "dbus_connection_close");
  resolve(d.connection_unref, "dbus_connection_unref");
  resolve(d.connection_set_exit_on_disconnect, "dbus_connection_set_exit_on_disconnect");
  resolve(d.connection_get_is_connected, "dbus_connection_get_is_connected");
  resolve(d.connection_set_watch_functions, "dbus_connection_set_watch_functions");
  resolve(d.connection_set_dispatch_status_function,
          "dbus_connection_set_dispatch_status_function");
  resolve(d.connection_get_dispatch_status, "dbus_connection_get_dispatch_status");
  resolve(d.connection_dispatch, "dbus_connection_dispatch");
  resolve(d.connection_add_filter, "dbus_connection_add_filter");
  resolve(d.connection_remove_filter, "dbus_connection_remove_filter");
  resolve(d.connection_send, "dbus_connection_send");
  resolve(d.connection_send_with_reply, "dbus_connection_send_with_reply");
  resolve(d.watch_get_unix_fd, "dbus_watch_get_unix_fd");
  resolve(d.watch_get_flags, "dbus_watch_get_flags");
  resolve(d.watch_get_enabled, "dbus_watch_get_enabled");
  resolve(d.watch_handle, "dbus_watch_handle");
  resolve(d.pending_call_set_notify, "dbus_pending_call_set_notify");
  resolve(d.pending_call_steal_reply, "dbus_pending_call_steal_reply");
  resolve(d.pending_call_cancel, "dbus_pending_call_cancel");
  resolve(d.pending_call_unref, "dbus_pending_call_unref");
  resolve(d.bus_set_unique_name, "dbus_bus_set_unique_name");
  resolve(d.message_new_method_call, "dbus_message_new_method_call");
  resolve(d.message_new_method_return, "dbus_message_new_method_return");
  resolve(d.message_new_error, "dbus_message_new_error");
  resolve(d.message_new_signal, "dbus_message_new_signal");
  resolve(d.message_unref, "dbus_message_unref");
  resolve(d.message_get_type, "dbus_message_get_type");
  resolve(d.message_get_path, "dbus_message_get_path");
  resolve(d.message_get_interface, "dbus_message_get_interface");
  resolve(d.message_get_member, "dbus_message_get_member");
  resolve(d.message_get_no_reply, "dbus_message_get_no_reply");
  resolve(d.message_is_signal, "dbus_message_is_signal");
  resolve(d.message_get_args, "dbus_message_get_args");
  resolve(d.message_iter_init, "dbus_message_iter_init");
  resolve(d.message_iter_init_append, "dbus_message_iter_init_append");
  resolve(d.message_iter_append_basic, "dbus_message_iter_append_basic");
  resolve(d.message_iter_open_container, "dbus_message_iter_open_container");
  resolve(d.message_iter_close_container, "dbus_message_iter_close_container");
  resolve(d.message_iter_get_arg_type, "dbus_message_iter_get_arg_type");
  resolve(d.message_iter_get_basic, "dbus_message_iter_get_basic");
  resolve(d.message_iter_next, "dbus_message_iter_next");
  resolve(d.message_iter_recurse, "dbus_message_iter_recurse");
  // Any missing symbol discards the partly filled table, which is freed with dbus, and unloads the
  // library, since nothing from it is in use yet.
  if (!resolve.complete()) {
    ::dlclose(library);
    return nullptr;
  }
  return dbus;
}

}  // namespace ui::atspi
