/*
 * Answers AT-SPI method calls by routing each call on its path, interface and member to a handler
 * that builds the reply from the accessible tree and the ServedApplication. answer() sends
 * Cache-path calls to cache(), finds the node by object path, sends Properties calls to
 * properties() for any node, then dispatches only to interfaces has_interface grants the node.
 * Most handlers create the method return first and append to it through MessageWriter. Bad
 * arguments replace it with an error, and unknown members get an empty Message. Clicks promised by
 * DoAction are handed to click_later_ rather than run here.
 */
#include "ui/atspi/object_server.h"

#include <cstring>
#include <utility>

#include "ui/atspi/atspi_protocol.h"
#include "ui/atspi/atspi_terms.h"
#include "ui/atspi/message_writer.h"

namespace ui::atspi {
namespace {

using std::string_view;

using protocol::kInvalidArgs;
using protocol::kToolkitName;
using protocol::kUnknownObject;
constexpr char kClick[] = "click";

// A half-open test: left and top are inside, left+width and top+height are not, so with left 10
// and width 5 only x from 10 to 14 matches. An empty or negative size contains no point.
bool contains(const Rect& area, int x, int y) {
  return area.width > 0 && area.height > 0 && x >= area.left && y >= area.top &&
         x < area.left + area.width && y < area.top + area.height;
}

}  // namespace

// Keeps references to dbus, tree and served, so all three must outlive the server; served is also
// written, by Properties.Set.
ObjectServer::ObjectServer(const DbusLibrary& dbus, const AccessibleTree& tree,
                           ServedApplication& served,
                           std::function<void(const std::string& key)> click_later)
    : dbus_(dbus), tree_(tree), served_(served), click_later_(std::move(click_later)) {}

// A null from libdbus yields an empty Message, which callers test before writing.
Message ObjectServer::reply_to(DBusMessage* call) {
  return {dbus_, dbus_.message_new_method_return(call)};
}

Message ObjectServer::error(DBusMessage* call, const char* name, const char* text) {
  return {dbus_, dbus_.message_new_error(call, name, text)};
}

// A linear search that builds each node's object path and compares it as a string. A null path, or
// one that matches no node, gives null.
const AccessibleNode* ObjectServer::node_of(const char* path) const {
  if (!path) return nullptr;
  for (const AccessibleNode& node : tree_.nodes()) {
    if (object_path(node) == path) return &node;
  }
  return nullptr;
}

// Order matters. The Cache path has no node, so it is routed before the node lookup. Properties is
// routed before has_interface because it is not among a node's interfaces and properties() checks
// them itself.
Message ObjectServer::answer(DBusMessage* call) {
  const char* path = dbus_.message_get_path(call);
  const string_view interface = text_of(dbus_.message_get_interface(call));
  const string_view member = text_of(dbus_.message_get_member(call));
  if (path && std::strcmp(path, protocol::kCachePath) == 0) return cache(member, call);
  const AccessibleNode* node = node_of(path);
  // Unknown paths get an error, unlike unknown members, which get an empty Message.
  if (!node) return error(call, kUnknownObject, "no such object");
  if (interface == protocol::kProperties) return properties(*node, member, call);
  if (!has_interface(*node, interface)) return {dbus_, nullptr};
  if (interface == protocol::kAccessible) return accessible(*node, member, call);
  if (interface == protocol::kComponent) return component(*node, member, call);
  if (interface == protocol::kAction) return action(*node, member, call);
  if (interface == protocol::kApplication) return application(member, call);
  return {dbus_, nullptr};
}

// Accessible is on every node, Application only on the application node, Component on all other
// nodes, and Action only on clickable nodes. Any other interface gives false here.
bool ObjectServer::has_interface(const AccessibleNode& node, string_view interface) const {
  const bool is_application = node.role == AccessibleRole::Application;
  if (interface == protocol::kAccessible) return true;
  if (interface == protocol::kApplication) return is_application;
  if (interface == protocol::kComponent) return !is_application;
  if (interface == protocol::kAction) return node.clickable;
  return false;
}

// Writes the (so) pair that names an object: the program's bus name and the node's path, or the
// null path when node is null.
void ObjectServer::reference(MessageWriter& out, const AccessibleNode* node) {
  MessageWriter pair = out.structure();
  pair.string(served_.bus_name).object_path(node ? object_path(*node) : protocol::kNullPath);
}

Message ObjectServer::accessible(const AccessibleNode& node, string_view member,
                                 DBusMessage* call) {
  Message reply = reply_to(call);
  if (!reply) return reply;
  MessageWriter out(dbus_, reply.get());
  // The reply is built before the member is known. Error paths and unknown members drop it unsent.
  if (member == "GetChildAtIndex") {
    dbus_int32_t index = 0;
    // The sign is checked first, so the cast to size_t cannot turn a negative index into a huge
    // one.
    if (!read(call, DBUS_TYPE_INT32, &index) || index < 0 ||
        static_cast<std::size_t>(index) >= node.children.size()) {
      return error(call, kInvalidArgs, "no child at that index");
    }
    reference(out, &tree_.node(node.children[static_cast<std::size_t>(index)]));
  } else if (member == "GetChildren") {
    MessageWriter children = out.array("(so)");
    for (const int child : node.children) reference(children, &tree_.node(child));
  } else if (member == "GetIndexInParent") {
    out.int32(tree_.index_in_parent(node));
  } else if (member == "GetRelationSet") {
    // No relations: the array opens and closes within the same statement, leaving it empty.
    out.array("(ua(so))");
  } else if (member == "GetRole") {
    out.uint32(static_cast<std::uint32_t>(role_of(node.role)));
  } else if (member == "GetRoleName" || member == "GetLocalizedRoleName") {
    out.string(role_name(node.role));
  } else if (member == "GetState") {
    MessageWriter words = out.array("u");
    for (const std::uint32_t word : state_words(node.states)) words.uint32(word);
  } else if (member == "GetAttributes") {
    MessageWriter attributes = out.array("{ss}");
    {
      MessageWriter entry = attributes.dict_entry();
      entry.string("toolkit").string(kToolkitName);
    }
    if (!node.shortcut.empty()) {
      MessageWriter entry = attributes.dict_entry();
      entry.string("keyshortcuts").string(node.shortcut);
    }
  } else if (member == "GetApplication") {
    // Node 0 is taken as the application node.
    reference(out, &tree_.node(0));
  } else if (member == "GetInterfaces") {
    MessageWriter names = out.array("s");
    // Lists only the interfaces has_interface grants the node, in this order.
    for (const char* interface :
         {protocol::kAccessible, protocol::kApplication, protocol::kComponent, protocol::kAction}) {
      if (has_interface(node, interface)) names.string(interface);
    }
  } else {
    return {dbus_, nullptr};
  }
  return reply;
}

// Starts from the node's screen rectangle and shifts it to an origin. For Window, the origin is
// the topmost ancestor whose parent is node 0 or none. For Parent, it is the direct parent unless
// that is node 0 or none. Other values keep screen coordinates. Example: a node at screen (120,
// 80) in a window at (100, 50) gives (20, 30) for Window. Width and height never change.
Rect ObjectServer::extents(const AccessibleNode& node, std::uint32_t coordinates) {
  Rect area = screen_extents(node);
  const AccessibleNode* origin = nullptr;
  if (coordinates == static_cast<std::uint32_t>(protocol::Coordinates::Window)) {
    origin = &node;
    while (origin->parent > 0) origin = &tree_.node(origin->parent);
  } else if (coordinates == static_cast<std::uint32_t>(protocol::Coordinates::Parent) &&
             node.parent > 0) {
    origin = &tree_.node(node.parent);
  }
  // A node that is its own origin gets position 0, 0.
  if (origin && origin != &node) {
    const Rect base = screen_extents(*origin);
    area.left -= base.left;
    area.top -= base.top;
  } else if (origin) {
    area.left = 0;
    area.top = 0;
  }
  return area;
}

// Searches children from last to first, so the last child containing the point wins, and descends
// into it to return the deepest such node. The node itself is never returned; the result is null
// when no child contains the point.
const AccessibleNode* ObjectServer::node_at(const AccessibleNode& node, int x, int y) {
  for (auto child = node.children.rbegin(); child != node.children.rend(); ++child) {
    const AccessibleNode& inside = tree_.node(*child);
    if (!contains(screen_extents(inside), x, y)) continue;
    const AccessibleNode* deeper = node_at(inside, x, y);
    return deeper ? deeper : &inside;
  }
  return nullptr;
}

Message ObjectServer::component(const AccessibleNode& node, string_view member, DBusMessage* call) {
  Message reply = reply_to(call);
  if (!reply) return reply;
  MessageWriter out(dbus_, reply.get());
  // Argument slots shared by the branches; each branch reads only those in its own signature.
  dbus_uint32_t coordinates = 0;
  dbus_int32_t x = 0;
  dbus_int32_t y = 0;
  if (member == "GetExtents") {
    if (!read(call, DBUS_TYPE_UINT32, &coordinates)) return error(call, kInvalidArgs, "(u)");
    const Rect area = extents(node, coordinates);
    MessageWriter box = out.structure();
    box.int32(area.left).int32(area.top).int32(area.width).int32(area.height);
  } else if (member == "GetPosition") {
    if (!read(call, DBUS_TYPE_UINT32, &coordinates)) return error(call, kInvalidArgs, "(u)");
    const Rect area = extents(node, coordinates);
    out.int32(area.left).int32(area.top);
  } else if (member == "GetSize") {
    // GetSize takes no coordinate type, because size is the same in every frame.
    const Rect area = screen_extents(node);
    out.int32(area.width).int32(area.height);
  } else if (member == "Contains" || member == "GetAccessibleAtPoint") {
    if (!read(call, DBUS_TYPE_INT32, &x, DBUS_TYPE_INT32, &y, DBUS_TYPE_UINT32, &coordinates)) {
      return error(call, kInvalidArgs, "(iiu)");
    }
    // The point on the screen, wherever it was given relative to.
    const Rect here = extents(node, coordinates);
    // Converts the given point to screen coordinates. With Window coordinates, here at (20, 30)
    // and screen at (120, 80), the point (5, 5) becomes (105, 55), the frame in which contains and
    // node_at test the screen rectangles.
    const Rect screen = screen_extents(node);
    x += screen.left - here.left;
    y += screen.top - here.top;
    if (member == "Contains") {
      out.boolean(contains(screen, x, y));
    } else {
      // A point over no child yields the null reference, not the node itself.
      reference(out, node_at(node, x, y));
    }
  } else if (member == "GetLayer") {
    // Frames and dialogs are on the window layer, popup menus and menu items on the popup layer,
    // and everything else on the widget layer.
    protocol::Layer layer = protocol::Layer::Widget;
    if (node.role == AccessibleRole::Frame || node.role == AccessibleRole::Dialog) {
      layer = protocol::Layer::Window;
    } else if (node.role == AccessibleRole::PopupMenu || node.role == AccessibleRole::MenuItem) {
      layer = protocol::Layer::Popup;
    }
    out.uint32(static_cast<std::uint32_t>(layer));
  } else if (member == "GetMDIZOrder") {
    // -1 is sent as the MDI z-order.
    out.int16(-1);
  } else if (member == "GetAlpha") {
    out.number(1.0);
  } else if (member == "GrabFocus" || member == "SetExtents" || member == "SetPosition" ||
             member == "SetSize" || member == "ScrollTo" || member == "ScrollToPoint") {
    // The program moves no window and no focus at another program's word.
    out.boolean(false);
  } else {
    return {dbus_, nullptr};
  }
  return reply;
}

Message ObjectServer::action(const AccessibleNode& node, string_view member, DBusMessage* call) {
  Message reply = reply_to(call);
  if (!reply) return reply;
  MessageWriter out(dbus_, reply.get());
  dbus_int32_t index = 0;
  // GetActions takes no arguments and lists one action: click, with an empty description and the
  // node's shortcut as its binding.
  if (member == "GetActions") {
    MessageWriter actions = out.array("(sss)");
    MessageWriter click = actions.structure();
    click.string(kClick).string("").string(key_binding(node.shortcut));
    return reply;
  }
  // Every other Action member takes an action index. Only index 0 names an action; other indices
  // get empty text or false.
  if (!read(call, DBUS_TYPE_INT32, &index)) return error(call, kInvalidArgs, "(i)");
  const bool first = index == 0;
  if (member == "GetName" || member == "GetLocalizedName") {
    out.string(first ? kClick : "");
  } else if (member == "GetDescription") {
    out.string("");
  } else if (member == "GetKeyBinding") {
    out.string(first ? key_binding(node.shortcut) : "");
  } else if (member == "DoAction") {
    // A true reply only promises the click; it runs later through click_later_ with the node's
    // key, and can_click can refuse it beforehand.
    const bool done = first && can_click(node);
    out.boolean(done);
    if (done) click_later_(node.key);
  } else {
    return {dbus_, nullptr};
  }
  return reply;
}

Message ObjectServer::application(string_view member, DBusMessage* call) {
  Message reply = reply_to(call);
  if (!reply) return reply;
  MessageWriter out(dbus_, reply.get());
  // No locale of its own, and no bus of its own: the accessibility bus
  // serves.
  if (member == "GetLocale" || member == "GetApplicationBusAddress") {
    out.string("");
  } else {
    return {dbus_, nullptr};
  }
  return reply;
}

Message ObjectServer::cache(string_view member, DBusMessage* call) {
  // Only GetItems is served at the Cache path; other members get an empty Message.
  if (member != "GetItems") return {dbus_, nullptr};
  // Nothing in bulk: clients ask each object, and follow its events.
  Message reply = reply_to(call);
  // Both temporary writers die at the end of the statement, the array first, so the reply holds
  // only an empty, closed array of the cache item signature.
  if (reply) MessageWriter(dbus_, reply.get()).array(protocol::kCacheItemSignature);
  return reply;
}

}  // namespace ui::atspi
