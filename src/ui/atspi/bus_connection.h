// A private connection to one D-Bus bus, served from the program's event
// loop: nothing here ever blocks. It says Hello to the bus as a bus client
// must, hands incoming messages to a handler, and completes method calls
// with their replies. A method call that nobody handles gets the bus's
// "unknown method" error from libdbus.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/atspi/dbus_library.h"
#include "ui/atspi/event_loop.h"

namespace ui::atspi {

class BusConnection {
 public:
  // True where the message was handled (and answered, if it asked for it).
  using MessageHandler = std::function<bool(DBusMessage* message)>;
  // A method return or an error.
  using ReplyHandler = std::function<void(DBusMessage* reply)>;

  // Opens the connection and says Hello; `ready` runs once the bus has
  // named the program, `lost` once the connection is gone or Hello was
  // refused (each from the loop, never from inside another call). Null
  // where the address cannot even be opened.
  static std::unique_ptr<BusConnection> open(const DbusLibrary& dbus, EventLoop& loop,
                                             const std::string& address,
                                             std::function<void()> ready,
                                             std::function<void()> lost);
  BusConnection(const BusConnection&) = delete;
  BusConnection& operator=(const BusConnection&) = delete;
  // Closes the connection; replies still due are never handed on.
  ~BusConnection();

  void set_handler(MessageHandler handler) { handler_ = std::move(handler); }
  // The name the bus gave the program, once ready.
  const std::string& unique_name() const { return unique_name_; }

  void send(const Message& message);
  void call(const Message& message, ReplyHandler on_reply);

 private:
  struct Watch {
    DBusWatch* watch;
    int fd;
    EventLoop::Direction direction;
    bool watched;
  };
  struct PendingReply {
    BusConnection* connection;
    DBusPendingCall* call;
    ReplyHandler on_reply;
  };

  BusConnection(const DbusLibrary& dbus, EventLoop& loop, DBusConnection* connection);

  // libdbus's calls into the program, each with the connection as its data.
  static dbus_bool_t add_watch(DBusWatch* watch, void* self);
  static void remove_watch(DBusWatch* watch, void* self);
  static void toggle_watch(DBusWatch* watch, void* self);
  static void dispatch_status_changed(DBusConnection*, DBusDispatchStatus status, void* self);
  static DBusHandlerResult filter(DBusConnection*, DBusMessage* message, void* self);
  static void reply_arrived(DBusPendingCall* call, void* pending);
  static void forget_reply(void* pending);

  void update(Watch& watch);
  void handle(DBusWatch* watch, EventLoop::Direction direction);
  void dispatch();
  void post(std::function<void()> task);
  void hello_answered(DBusMessage* reply);
  void tell_lost();
  static void tell(const std::function<void()>& what);

  const DbusLibrary& dbus_;
  EventLoop& loop_;
  DBusConnection* connection_;
  MessageHandler handler_;
  std::function<void()> ready_;
  std::function<void()> lost_;
  std::string unique_name_;
  std::vector<Watch> watches_;
  std::vector<DBusPendingCall*> pending_;
  bool dispatch_posted_ = false;
  bool lost_told_ = false;
  // Tasks posted to the loop check that the connection still exists.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace ui::atspi
