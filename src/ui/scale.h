// The display's scale. Layouts are drawn in pixels of a 96 dpi display and
// never change proportion; on a display of another resolution the whole
// window is drawn larger by its scale, as Windows would stretch it, but at
// the display's own resolution, so nothing is blurred.
#pragma once

#include "ui/types.h"

namespace ui {

class Scale {
 public:
  static constexpr double kDesignDpi = 96;
  // The least and most a display is taken to have: the design's own
  // resolution (a menu drawn smaller than designed would be unreadable), and
  // five times it.
  static constexpr double kMaxDpi = 5 * kDesignDpi;

  constexpr Scale() = default;
  // A resolution outside the range above counts as the design's: it is more
  // likely a wrong setting than a display.
  constexpr explicit Scale(double dpi) : dpi_(dpi >= kDesignDpi && dpi <= kMaxDpi ? dpi : kDesignDpi) {}

  constexpr double dpi() const { return dpi_; }
  constexpr double factor() const { return dpi_ / kDesignDpi; }
  constexpr bool is_design() const { return dpi_ == kDesignDpi; }

  // Where an edge `x` design pixels from the origin lands: round(x * s),
  // halves away from zero. Edges are scaled rather than sizes, so that
  // controls that meet still meet and controls apart keep apart.
  constexpr int edge(int x) const {
    const double scaled = x * dpi_ / kDesignDpi;
    return static_cast<int>(scaled < 0 ? scaled - 0.5 : scaled + 0.5);
  }

  constexpr Rect rect(const Rect& r) const {
    const int left = edge(r.left);
    const int top = edge(r.top);
    return {left, top, edge(r.left + r.width) - left, edge(r.top + r.height) - top};
  }

  constexpr Size size(const Size& s) const { return {edge(s.width), edge(s.height)}; }

  // A font's pixel height: 11 pixels at 150 % are 16.5, which rounds to 17
  // as Windows rounds a scaled height (MulDiv).
  constexpr int font_height(int pixels) const { return edge(pixels); }

  friend constexpr bool operator==(const Scale&, const Scale&) = default;

 private:
  double dpi_ = kDesignDpi;
};

// Where a window of `size` goes to be centred in `area` (a screen's work
// area): the same room on either side, the odd pixel to the right and below.
constexpr Rect centred(const Rect& area, const Size& size) {
  return {area.left + (area.width - size.width) / 2, area.top + (area.height - size.height) / 2,
          size.width, size.height};
}

}  // namespace ui
