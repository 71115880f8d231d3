// The display's resolution as the desktop announces it to X11 programs: the
// resource Xft.dpi in the root window's RESOURCE_MANAGER property, which
// GNOME's, KDE's, Xfce's and Cinnamon's settings daemons set and Qt, GTK and
// Xft read. Kept apart from X itself so that it can be tested on any text.
#pragma once

#include <optional>
#include <string_view>

namespace ui::fltk {

// The value of Xft.dpi in a resource database's text ("Xft.dpi:\t192\n"),
// or nothing where it is missing or not a number.
std::optional<double> xft_dpi(std::string_view resources);

}  // namespace ui::fltk
