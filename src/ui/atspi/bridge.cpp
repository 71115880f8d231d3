#include "ui/atspi/bridge.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <utility>

#include "ui/accessible_changes.h"
#include "ui/application.h"
#include "ui/atspi/atspi_protocol.h"
#include "ui/atspi/atspi_terms.h"
#include "ui/atspi/message_writer.h"

namespace ui::atspi {
namespace {

using Kind = AccessibleChange::Kind;

// A path as a D-Bus address value: every byte but the few it takes as
// they are written %XX.
std::string address_value(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string escaped;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    const bool plain = (byte >= '0' && byte <= '9') || (byte >= 'a' && byte <= 'z') ||
                       (byte >= 'A' && byte <= 'Z') || c == '-' || c == '_' || c == '/' ||
                       c == '.' || c == '\\' || c == '*';
    if (plain) {
      escaped.push_back(c);
      continue;
    }
    escaped.push_back('%');
    escaped.push_back(kHex[byte >> 4]);
    escaped.push_back(kHex[byte & 0xF]);
  }
  return escaped;
}

bool is_window(AccessibleRole role) {
  return role == AccessibleRole::Frame || role == AccessibleRole::Dialog;
}

}  // namespace

std::string session_bus_address(const char* configured, const char* runtime_folder) {
  if (configured && *configured) {
    // "autolaunch:" would have libdbus start a bus (and X11 clients) of
    // its own: a bus nobody set up holds no accessibility bus either.
    if (std::string_view(configured).find("autolaunch:") != std::string_view::npos) return {};
    return configured;
  }
  if (!runtime_folder || *runtime_folder != '/') return {};
  const std::string socket = std::string(runtime_folder) + "/bus";
  struct stat status {};
  if (::stat(socket.c_str(), &status) != 0 || !S_ISSOCK(status.st_mode) ||
      status.st_uid != ::getuid()) {
    return {};
  }
  return "unix:path=" + address_value(socket);
}

std::string session_bus_address() {
  return session_bus_address(std::getenv("DBUS_SESSION_BUS_ADDRESS"),
                             std::getenv("XDG_RUNTIME_DIR"));
}

Bridge::Bridge(Application& application, EventLoop& loop) : application_(application), loop_(loop) {
  application_.add_observer(*this);
}

Bridge::~Bridge() {
  *alive_ = false;
  application_.remove_observer(*this);
  // The connections go first: they take their descriptors out of the loop.
  bus_.reset();
  session_.reset();
}

void Bridge::post(std::function<void()> task) {
  loop_.post([alive = std::weak_ptr<bool>(alive_), task = std::move(task)] {
    const std::shared_ptr<bool> still = alive.lock();
    if (still && *still) task();
  });
}

void Bridge::start(const std::string& x_bus_address) {
  if (x_bus_address.empty() && session_bus_address().empty()) return;
  dbus_ = DbusLibrary::open();
  if (!dbus_) return;
  if (x_bus_address.empty()) {
    open_session_bus();
  } else {
    open_accessibility_bus(x_bus_address, true);
  }
}

// The launcher on the session bus knows the accessibility bus. Asking it
// starts it where the desktop has not yet, as GTK and Qt programs do.
void Bridge::open_session_bus() {
  const std::string address = session_bus_address();
  if (address.empty()) return;
  session_ = BusConnection::open(
      *dbus_, loop_, address, [this] { ask_launcher(); },
      [this] { post([this] { session_.reset(); }); });
}

void Bridge::ask_launcher() {
  Message call(*dbus_,
               dbus_->message_new_method_call(protocol::kLauncherName, protocol::kLauncherPath,
                                              protocol::kLauncherInterface, "GetAddress"));
  if (!call) return;
  session_->call(call, [this](DBusMessage* reply) {
    const char* address = nullptr;
    std::string found;
    if (dbus_->message_get_type(reply) == DBUS_MESSAGE_TYPE_METHOD_RETURN &&
        dbus_->message_get_args(reply, nullptr, DBUS_TYPE_STRING, &address, DBUS_TYPE_INVALID) &&
        address) {
      found = address;
    }
    // Not from inside the session bus's own dispatching.
    post([this, found] {
      session_.reset();
      if (!found.empty()) open_accessibility_bus(found, false);
    });
  });
}

void Bridge::open_accessibility_bus(const std::string& address, bool from_x) {
  bus_ = BusConnection::open(
      *dbus_, loop_, address, [this] { embed(); }, [this] { lose_bus(); });
  // A property left behind by a launcher that has gone: ask the session.
  if (!bus_ && from_x) open_session_bus();
}

// Registers the application with the registry, which answers with its own
// root, the application's parent on the desktop.
void Bridge::embed() {
  served_.bus_name = bus_->unique_name();
  server_ = std::make_unique<ObjectServer>(*dbus_, tree_, served_,
                                           [this](const std::string& key) { click_later(key); });
  bus_->set_handler([this](DBusMessage* message) { return handle(message); });
  Message call(*dbus_, dbus_->message_new_method_call(protocol::kRegistryName, protocol::kRootPath,
                                                      protocol::kSocketInterface, "Embed"));
  if (!call) return;
  {
    MessageWriter out(*dbus_, call.get());
    MessageWriter plug = out.structure();
    plug.string(served_.bus_name).object_path(protocol::kRootPath);
  }
  sync();
  bus_->call(call, [this](DBusMessage* reply) { embedded_as(reply); });
}

void Bridge::embedded_as(DBusMessage* reply) {
  DBusMessageIter arguments;
  DBusMessageIter socket;
  if (dbus_->message_get_type(reply) != DBUS_MESSAGE_TYPE_METHOD_RETURN ||
      !dbus_->message_iter_init(reply, &arguments) ||
      dbus_->message_iter_get_arg_type(&arguments) != DBUS_TYPE_STRUCT) {
    return;  // no registry: nobody listens
  }
  dbus_->message_iter_recurse(&arguments, &socket);
  const char* name = nullptr;
  const char* path = nullptr;
  if (dbus_->message_iter_get_arg_type(&socket) == DBUS_TYPE_STRING) {
    dbus_->message_iter_get_basic(&socket, &name);
    dbus_->message_iter_next(&socket);
  }
  if (dbus_->message_iter_get_arg_type(&socket) == DBUS_TYPE_OBJECT_PATH) {
    dbus_->message_iter_get_basic(&socket, &path);
  }
  if (name && path) {
    served_.parent_name = name;
    served_.parent_path = path;
  }
  embedded_ = true;
  // What is on the screen already, told as if it had just appeared: the
  // windows, the active one and the focus in it.
  tree_ = AccessibleTree();
  sync();
}

// The bus has gone: the program carries on as it would without one.
void Bridge::lose_bus() {
  embedded_ = false;
  server_.reset();
  bus_.reset();
}

void Bridge::changed() {
  if (std::exchange(sync_posted_, true)) return;
  post([this] {
    sync_posted_ = false;
    sync();
  });
}

// Describes the windows anew; once the registry has the application, the
// bus is told what changed since it last heard.
void Bridge::sync() {
  AccessibleTree before = std::move(tree_);
  tree_ = AccessibleTree(application_);
  if (!embedded_ || !bus_) return;
  for (const AccessibleChange& change : changes_between(before, tree_)) tell(change, before);
}

bool Bridge::handle(DBusMessage* message) {
  if (dbus_->message_get_type(message) != DBUS_MESSAGE_TYPE_METHOD_CALL || !server_) return false;
  // The answer and the events told before it agree with the screen now.
  sync();
  const Message reply = server_->answer(message);
  if (!reply) return false;
  if (!dbus_->message_get_no_reply(message)) bus_->send(reply);
  return true;
}

// The click runs once the reply to DoAction is out: it may open the About
// box, whose modal loop would otherwise hold the reply back.
void Bridge::click_later(const std::string& key) {
  post([this, key] {
    sync();
    if (const AccessibleNode* node = tree_.find(key)) click(*node);
  });
}

void Bridge::tell(const AccessibleChange& change, const AccessibleTree& before) {
  const AccessibleNode* node = tree_.find(change.key);
  if (!node) node = before.find(change.key);
  if (!node) return;
  switch (change.kind) {
    case Kind::ChildAdded:
      children_changed(change.key, "add", change.index, change.child);
      break;
    case Kind::ChildRemoved:
      children_changed(change.key, "remove", change.index, change.child);
      break;
    case Kind::Opened:
      if (is_window(node->role)) {
        window_event(change.key, "Create", node->name);
      } else {
        state_changed(change.key, "showing", true);
      }
      break;
    case Kind::Closed:
      if (is_window(node->role)) {
        window_event(change.key, "Destroy", node->name);
      } else {
        state_changed(change.key, "showing", false);
      }
      break;
    case Kind::StateChanged:
      state_changed(change.key, state_name(change.state), change.value);
      break;
    // The state first: a screen reader that hears of the activation asks
    // whether the window is active.
    case Kind::Activated:
      state_changed(change.key, "active", true);
      window_event(change.key, "Activate", node->name);
      break;
    case Kind::Deactivated:
      state_changed(change.key, "active", false);
      window_event(change.key, "Deactivate", node->name);
      break;
  }
}

// An event: (detail, detail1, detail2, any_data, properties), as at-spi2-core
// reads it; `any` writes any_data into a variant of that signature.
template <class AnyData>
void Bridge::emit(const std::string& key, const char* interface, const char* member,
                  std::string_view detail, int detail1, const char* any_signature,
                  const AnyData& any) {
  Message signal(*dbus_, dbus_->message_new_signal(object_path(key).c_str(), interface, member));
  if (!signal) return;
  {
    MessageWriter out(*dbus_, signal.get());
    out.string(detail).int32(detail1).int32(0);
    {
      MessageWriter data = out.variant(any_signature);
      any(data);
    }
    out.array("{sv}");
  }
  bus_->send(signal);
}

void Bridge::state_changed(const std::string& key, std::string_view state, bool value) {
  emit(key, protocol::kObjectEvents, "StateChanged", state, value ? 1 : 0, "i",
       [](MessageWriter& data) { data.int32(0); });
}

void Bridge::window_event(const std::string& key, const char* member, const std::string& name) {
  emit(key, protocol::kWindowEvents, member, "", 0, "s",
       [&name](MessageWriter& data) { data.string(name); });
}

// Its any_data is the child: its bus name and path.
void Bridge::children_changed(const std::string& key, const char* detail, int index,
                              const std::string& child) {
  emit(key, protocol::kObjectEvents, "ChildrenChanged", detail, index, "(so)",
       [this, &child](MessageWriter& data) {
         MessageWriter reference = data.structure();
         reference.string(served_.bus_name).object_path(object_path(child));
       });
}

}  // namespace ui::atspi
