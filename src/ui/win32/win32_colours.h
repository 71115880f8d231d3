// The system's colours as the forms draw with them. The system is asked
// through one small interface, so that tests can answer in its stead (a
// running Wine cannot switch to high contrast, nor give a program new
// colours).
#pragma once

#include <windows.h>

#include "ui/types.h"

namespace ui::win32 {

class SystemColours {
 public:
  virtual ~SystemColours() = default;
  virtual COLORREF colour(int index) const = 0;  // a COLOR_... index, as GetSysColor
  virtual bool high_contrast() const = 0;        // SPI_GETHIGHCONTRAST's HCF_HIGHCONTRASTON
};

// The answers of the system itself.
const SystemColours& system_colours();

// A layout's colour on the screen: its own, or the system's it names.
COLORREF resolve(const SystemColours& system, Color color);

// The colour a button's caption is drawn in on the button face.
COLORREF caption_colour(const SystemColours& system, Color layout);

// The colour a label is drawn in on a form whose colour is `face`.
COLORREF label_colour(const SystemColours& system, Color layout, Color face);

// Fills a rectangle with one colour.
void fill(HDC dc, const RECT& area, COLORREF colour);

// The focus mark inside a button: a dotted rectangle in `colour`. (The
// system's DrawFocusRect inverts what lies beneath, which leaves it unseen
// on a mid-grey face.)
void draw_focus_rectangle(HDC dc, const RECT& area, COLORREF colour);

}  // namespace ui::win32
