// Facts of the AT-SPI protocol on D-Bus that the program speaks, as
// at-spi2-core's interface descriptions (xml/*.xml) define them: names,
// object paths, and the numbers of roles, states and coordinate kinds.
#pragma once

#include <cstdint>

namespace ui::atspi::protocol {

// The accessibility bus's launcher, on the session bus.
inline constexpr char kLauncherName[] = "org.a11y.Bus";
inline constexpr char kLauncherPath[] = "/org/a11y/bus";
inline constexpr char kLauncherInterface[] = "org.a11y.Bus";

// The registry, on the accessibility bus, and its socket an application
// embeds itself in.
inline constexpr char kRegistryName[] = "org.a11y.atspi.Registry";
inline constexpr char kSocketInterface[] = "org.a11y.atspi.Socket";

inline constexpr char kRootPath[] = "/org/a11y/atspi/accessible/root";
inline constexpr char kNullPath[] = "/org/a11y/atspi/null";
inline constexpr char kCachePath[] = "/org/a11y/atspi/cache";

inline constexpr char kAccessible[] = "org.a11y.atspi.Accessible";
inline constexpr char kAction[] = "org.a11y.atspi.Action";
inline constexpr char kApplication[] = "org.a11y.atspi.Application";
inline constexpr char kCache[] = "org.a11y.atspi.Cache";
inline constexpr char kComponent[] = "org.a11y.atspi.Component";
inline constexpr char kProperties[] = "org.freedesktop.DBus.Properties";
inline constexpr char kObjectEvents[] = "org.a11y.atspi.Event.Object";
inline constexpr char kWindowEvents[] = "org.a11y.atspi.Event.Window";

// Cache.GetItems: one entry per object.
inline constexpr char kCacheItemSignature[] = "((so)(so)(so)iiassusau)";

// AtspiRole
enum class Role : std::uint32_t {
  Dialog = 16,
  Frame = 23,
  Label = 29,
  MenuItem = 35,
  PopupMenu = 41,
  PushButton = 43,
  Application = 75,
};

// AtspiStateType: bit numbers in the two 32-bit words GetState returns.
enum class State : std::uint32_t {
  Active = 1,
  Enabled = 8,
  Focusable = 11,
  Focused = 12,
  Modal = 16,
  Resizable = 21,
  Selectable = 22,
  Sensitive = 24,
  Showing = 25,
  Visible = 30,
  IsDefault = 39,
};

// D-Bus's own errors, as the program answers calls it cannot serve.
inline constexpr char kUnknownObject[] = "org.freedesktop.DBus.Error.UnknownObject";
inline constexpr char kUnknownProperty[] = "org.freedesktop.DBus.Error.UnknownProperty";
inline constexpr char kInvalidArgs[] = "org.freedesktop.DBus.Error.InvalidArgs";

// The toolkit the Application interface names: the accessibility layer is
// the program's own, written for its window model; it is no toolkit's.
inline constexpr char kToolkitName[] = "cdstart";

// AtspiCoordType
enum class Coordinates : std::uint32_t { Screen = 0, Window = 1, Parent = 2 };

// AtspiComponentLayer
enum class Layer : std::uint32_t { Widget = 3, Popup = 5, Window = 7 };

}  // namespace ui::atspi::protocol
