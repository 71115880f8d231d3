/*
 * Wraps one private libdbus connection in the program's event loop. `open` connects, and the
 * constructor installs the watch, dispatch-status and filter callbacks; then `open` sends Hello,
 * whose reply stores the unique name and posts `ready`, or posts `lost`. Each enabled watch
 * direction is registered with the loop; readiness runs `watch_handle` and then `dispatch`, which
 * feeds messages to `filter` and completes pending calls. Calls still waiting are kept in
 * `pending_` so the destructor can cancel them, and tasks reach the loop through `post`, which
 * drops them once `alive_` is false.
 */
#include "ui/atspi/bus_connection.h"

#include <algorithm>
#include <utility>

namespace ui::atspi {
namespace {

// Both the destination and the interface of Hello.
constexpr char kBusName[] = "org.freedesktop.DBus";
constexpr char kBusPath[] = "/org/freedesktop/DBus";
// libdbus raises its Disconnected signal on this interface when the connection ends.
constexpr char kLocalInterface[] = "org.freedesktop.DBus.Local";

}  // namespace

std::unique_ptr<BusConnection> BusConnection::open(const DbusLibrary& dbus, EventLoop& loop,
                                                   const std::string& address,
                                                   std::function<void()> ready,
                                                   std::function<void()> lost) {
  // The error's text is not used: a failure shows only as a null result.
  DBusError error;
  dbus.error_init(&error);
  DBusConnection* connection = dbus.connection_open_private(address.c_str(), &error);
  dbus.error_free(&error);
  if (!connection) return nullptr;
  // The constructor is private, so this uses new rather than make_unique.
  std::unique_ptr<BusConnection> bus(new BusConnection(dbus, loop, connection));
  bus->ready_ = std::move(ready);
  bus->lost_ = std::move(lost);
  Message hello(dbus, dbus.message_new_method_call(kBusName, kBusPath, kBusName, "Hello"));
  // Returning here destroys `bus`, and its destructor closes the connection it already opened.
  if (!hello) return nullptr;
  // A raw pointer is enough: the destructor cancels every pending call, so this reply never
  // reaches a destroyed connection.
  BusConnection* self = bus.get();
  bus->call(hello, [self](DBusMessage* reply) { self->hello_answered(reply); });
  return bus;
}

BusConnection::BusConnection(const DbusLibrary& dbus, EventLoop& loop, DBusConnection* connection)
    : dbus_(dbus), loop_(loop), connection_(connection) {
  // A bus that goes away ends this connection, never the program.
  dbus_.connection_set_exit_on_disconnect(connection_, 0);
  dbus_.connection_set_watch_functions(connection_, add_watch, remove_watch, toggle_watch, this,
                                       nullptr);
  dbus_.connection_set_dispatch_status_function(connection_, dispatch_status_changed, this,
                                                nullptr);
  dbus_.connection_add_filter(connection_, filter, this, nullptr);
}

BusConnection::~BusConnection() {
  *alive_ = false;
  // Cancelling runs forget_reply, which erases from `pending_`, so the loop walks a copy.
  for (DBusPendingCall* call : std::vector(pending_)) {
    dbus_.pending_call_cancel(call);  // frees its PendingReply
  }
  // The filter and the dispatch callback go before the close, so closing calls nothing back into
  // this half-destroyed object.
  dbus_.connection_remove_filter(connection_, filter, this);
  dbus_.connection_set_dispatch_status_function(connection_, nullptr, nullptr, nullptr);
  // Takes every descriptor out of the loop before the connection closes it.
  dbus_.connection_set_watch_functions(connection_, nullptr, nullptr, nullptr, nullptr, nullptr);
  dbus_.connection_close(connection_);
  dbus_.connection_unref(connection_);
}

void BusConnection::send(const Message& message) {
  dbus_.connection_send(connection_, message.get(), nullptr);
}

void BusConnection::call(const Message& message, ReplyHandler on_reply) {
  DBusPendingCall* call = nullptr;
  // A timeout of -1 is libdbus's default. If the send fails, `on_reply` is dropped and never runs.
  if (!dbus_.connection_send_with_reply(connection_, message.get(), &call, -1) || !call) return;
  auto* pending = new PendingReply{this, call, std::move(on_reply)};
  pending_.push_back(call);
  // libdbus calls forget_reply with `pending` when the pending call itself is freed.
  dbus_.pending_call_set_notify(call, reply_arrived, pending, forget_reply);
}

void BusConnection::reply_arrived(DBusPendingCall* call, void* pending) {
  auto& reply_to = *static_cast<PendingReply*>(pending);
  BusConnection& self = *reply_to.connection;
  Message reply(self.dbus_, self.dbus_.pending_call_steal_reply(call));
  std::erase(self.pending_, call);
  // The handler is moved out first because the unref below deletes `pending`, which holds it.
  ReplyHandler on_reply = std::move(reply_to.on_reply);
  self.dbus_.pending_call_unref(call);  // frees `pending`
  // Only a stolen, non-null reply is handed on.
  if (reply && on_reply) on_reply(reply.get());
}

void BusConnection::forget_reply(void* pending) {
  auto* reply_to = static_cast<PendingReply*>(pending);
  std::erase(reply_to->connection->pending_, reply_to->call);
  delete reply_to;
}

void BusConnection::hello_answered(DBusMessage* reply) {
  const char* name = nullptr;
  if (dbus_.message_get_type(reply) == DBUS_MESSAGE_TYPE_METHOD_RETURN &&
      dbus_.message_get_args(reply, nullptr, DBUS_TYPE_STRING, &name, DBUS_TYPE_INVALID) && name) {
    unique_name_ = name;
    // libdbus is told the name too, since this private connection did not use its own
    // registration.
    dbus_.bus_set_unique_name(connection_, name);
    // Posted, so the owner's `ready` runs from the loop, not inside dispatching.
    post([this] { tell(ready_); });
    return;
  }
  post([this] { tell_lost(); });
}

void BusConnection::tell_lost() {
  // Hello refused and a later Disconnected both lead here; `lost_told_` lets `lost_` run only
  // once.
  if (!std::exchange(lost_told_, true)) tell(lost_);
}

// A copy is called: the owner may end the connection, and with it the
// original, while it runs.
void BusConnection::tell(const std::function<void()>& what) {
  const std::function<void()> call = what;
  call();
}

// One libdbus watch may ask for both reading and writing, so it gets an entry for each direction
// the loop watches separately. It always reports success.
dbus_bool_t BusConnection::add_watch(DBusWatch* watch, void* self) {
  auto& bus = *static_cast<BusConnection*>(self);
  const int fd = bus.dbus_.watch_get_unix_fd(watch);
  const unsigned flags = bus.dbus_.watch_get_flags(watch);
  if (flags & DBUS_WATCH_READABLE) {
    bus.watches_.push_back({watch, fd, EventLoop::Direction::Read, false});
    bus.update(bus.watches_.back());
  }
  if (flags & DBUS_WATCH_WRITABLE) {
    bus.watches_.push_back({watch, fd, EventLoop::Direction::Write, false});
    bus.update(bus.watches_.back());
  }
  return 1;
}

void BusConnection::remove_watch(DBusWatch* watch, void* self) {
  auto& bus = *static_cast<BusConnection*>(self);
  for (Watch& entry : bus.watches_) {
    // Only entries registered with the loop are unwatched there; all entries for the watch are
    // then erased.
    if (entry.watch == watch && entry.watched) bus.loop_.unwatch(entry.fd, entry.direction);
  }
  std::erase_if(bus.watches_, [watch](const Watch& entry) { return entry.watch == watch; });
}

void BusConnection::toggle_watch(DBusWatch* watch, void* self) {
  auto& bus = *static_cast<BusConnection*>(self);
  for (Watch& entry : bus.watches_) {
    if (entry.watch == watch) bus.update(entry);
  }
}

void BusConnection::update(Watch& entry) {
  // `watched` mirrors whether the loop holds this fd and direction, so enabling or disabling
  // changes the loop only on a real change.
  const bool wanted = dbus_.watch_get_enabled(entry.watch) != 0;
  if (wanted == entry.watched) return;
  entry.watched = wanted;
  if (!wanted) {
    loop_.unwatch(entry.fd, entry.direction);
    return;
  }
  // The lambda copies the watch and direction, not `entry`, because `watches_` may reallocate and
  // leave a reference dangling.
  loop_.watch(entry.fd, entry.direction, [this, watch = entry.watch, direction = entry.direction] {
    handle(watch, direction);
  });
}

void BusConnection::handle(DBusWatch* watch, EventLoop::Direction direction) {
  dbus_.watch_handle(
      watch, direction == EventLoop::Direction::Read ? DBUS_WATCH_READABLE : DBUS_WATCH_WRITABLE);
  // Handling reads data into libdbus's queue; dispatching then delivers it.
  dispatch();
}

void BusConnection::dispatch_status_changed(DBusConnection*, DBusDispatchStatus status,
                                            void* self) {
  auto& bus = *static_cast<BusConnection*>(self);
  // `dispatch_posted_` folds several notices into one posted dispatch, run from the loop rather
  // than inside libdbus.
  if (status != DBUS_DISPATCH_DATA_REMAINS || bus.dispatch_posted_) return;
  bus.dispatch_posted_ = true;
  bus.post([&bus] {
    bus.dispatch_posted_ = false;
    bus.dispatch();
  });
}

void BusConnection::dispatch() {
  // Each dispatch delivers one message, so this repeats until none remain.
  while (dbus_.connection_get_dispatch_status(connection_) == DBUS_DISPATCH_DATA_REMAINS) {
    dbus_.connection_dispatch(connection_);
  }
}

DBusHandlerResult BusConnection::filter(DBusConnection*, DBusMessage* message, void* self) {
  auto& bus = *static_cast<BusConnection*>(self);
  if (bus.dbus_.message_is_signal(message, kLocalInterface, "Disconnected")) {
    bus.post([&bus] { bus.tell_lost(); });
    return DBUS_HANDLER_RESULT_HANDLED;
  }
  if (bus.handler_ && bus.handler_(message)) return DBUS_HANDLER_RESULT_HANDLED;
  // Unhandled method calls fall through to libdbus, which answers them with an error.
  return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
}

void BusConnection::post(std::function<void()> task) {
  loop_.post([alive = std::weak_ptr<bool>(alive_), task = std::move(task)] {
    const std::shared_ptr<bool> still = alive.lock();
    if (still && *still) task();
  });
}

}  // namespace ui::atspi
