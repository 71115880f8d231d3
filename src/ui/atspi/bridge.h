// The program's windows on the Linux accessibility bus (AT-SPI over D-Bus),
// written by the program itself the way GTK 4 and AccessKit do, without
// ATK or GLib: a screen reader such as Orca finds the application, its
// windows and their controls, reads their names, roles and states, follows
// the focus, and clicks.
//
// The bus: the one the root window's AT_SPI_BUS property names, else the
// one the session bus's launcher (org.a11y.Bus) names. Without either,
// nothing of this is loaded, not even libdbus. Everything is served from
// the program's own event loop, in its one thread; a bus that goes away
// leaves the program as it was without one.
#pragma once

#include <memory>
#include <string>

#include "ui/accessible_tree.h"
#include "ui/atspi/bus_connection.h"
#include "ui/atspi/dbus_library.h"
#include "ui/atspi/event_loop.h"
#include "ui/atspi/object_server.h"
#include "ui/window_observer.h"

namespace ui {
class Application;
struct AccessibleChange;
}  // namespace ui

namespace ui::atspi {

class Bridge final : public WindowObserver {
 public:
  Bridge(Application& application, EventLoop& loop);
  Bridge(const Bridge&) = delete;
  Bridge& operator=(const Bridge&) = delete;
  ~Bridge() override;

  // Looks for the bus and connects: `x_bus_address` is the root window's
  // AT_SPI_BUS property, empty where it has none.
  void start(const std::string& x_bus_address);

  // Whether the registry has taken the application in.
  bool embedded() const { return embedded_; }

  // WindowObserver: every change is told to the bus once the event loop
  // gets there.
  void form_shown(Form&) override { changed(); }
  void form_hidden(Form&) override { changed(); }
  void control_visibility_changed(Control&) override { changed(); }
  void focus_changed(Form&, Control*) override { changed(); }
  void activation_changed(Form&, bool) override { changed(); }
  void menu_opened(Form&, const PopupMenu&) override { changed(); }
  void menu_closed(Form&, const PopupMenu&) override { changed(); }

 private:
  void open_session_bus();
  void ask_launcher();
  void open_accessibility_bus(const std::string& address, bool from_x);
  void embed();
  void embedded_as(DBusMessage* reply);
  void lose_bus();

  void changed();
  void sync();
  bool handle(DBusMessage* message);
  void click_later(const std::string& key);

  void tell(const AccessibleChange& change, const AccessibleTree& before);
  void state_changed(const std::string& key, std::string_view state, bool value);
  void window_event(const std::string& key, const char* member, const std::string& name);
  void children_changed(const std::string& key, const char* detail, int index,
                        const std::string& child);
  template <class AnyData>
  void emit(const std::string& key, const char* interface, const char* member,
            std::string_view detail, int detail1, const char* any_signature, const AnyData& any);
  void post(std::function<void()> task);

  Application& application_;
  EventLoop& loop_;
  std::unique_ptr<DbusLibrary> dbus_;
  std::unique_ptr<BusConnection> session_;
  std::unique_ptr<BusConnection> bus_;
  // The windows as they were last described: in the answers, and told.
  AccessibleTree tree_;
  ServedApplication served_;
  std::unique_ptr<ObjectServer> server_;
  bool embedded_ = false;
  bool sync_posted_ = false;
  // Tasks posted to the loop check that the bridge still exists.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The session bus's address, where one is set up and reachable without
// starting anything: DBUS_SESSION_BUS_ADDRESS (unless it would have libdbus
// launch a bus), else the user's bus socket in XDG_RUNTIME_DIR. Empty
// where there is none.
std::string session_bus_address();
// The same from the values of those two variables (either may be null).
std::string session_bus_address(const char* configured, const char* runtime_folder);

}  // namespace ui::atspi
