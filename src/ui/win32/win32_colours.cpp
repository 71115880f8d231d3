/*
 * Turns a layout's colours into those drawn on screen, asking the system through SystemColours,
 * whose live answers come from GetSysColor and the high-contrast setting. Captions and labels both
 * go through legible(), which converts COLORREF to 0xRRGGBB for legible_text_colour and converts
 * its answer back. GDI helpers fill areas and draw the focus mark. FormWindow::colours_changed
 * remakes the button glyphs and repaints when the system's colours change.
 */
#include "ui/win32/win32_colours.h"

#include <cstdint>

#include "ui/text_contrast.h"
#include "ui/win32/win32_form_window.h"

namespace ui::win32 {
namespace {

class TheSystemsColours final : public SystemColours {
 public:
  COLORREF colour(int index) const override { return GetSysColor(index); }
  bool high_contrast() const override {
    HIGHCONTRASTW setting{};
    setting.cbSize = sizeof setting;
    // If SystemParametersInfoW fails, high contrast counts as off.
    return SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof setting, &setting, 0) &&
           (setting.dwFlags & HCF_HIGHCONTRASTON) != 0;
  }
};

std::uint32_t to_rgb(COLORREF colour) {
  // COLORREF keeps red in its low byte: RGB(0xC0, 0x80, 0x00) is 0x0080C0 and becomes 0xC08000.
  return static_cast<std::uint32_t>(GetRValue(colour)) << 16 |
         static_cast<std::uint32_t>(GetGValue(colour)) << 8 | GetBValue(colour);
}

COLORREF to_colorref(std::uint32_t rgb) { return RGB(rgb >> 16 & 0xFF, rgb >> 8 & 0xFF, rgb & 0xFF); }

COLORREF legible(const SystemColours& system, Color layout, COLORREF face, int system_text) {
  // High contrast is asked on every call, so a switch shows at the next paint.
  return to_colorref(legible_text_colour({.layout = to_rgb(resolve(system, layout)),
                                          .face = to_rgb(face),
                                          .system_text = to_rgb(system.colour(system_text)),
                                          .high_contrast = system.high_contrast()}));
}

}  // namespace

const SystemColours& system_colours() {
  static const TheSystemsColours colours;
  return colours;
}

COLORREF resolve(const SystemColours& system, Color color) {
  switch (color.kind) {
    case Color::Kind::ButtonFace: return system.colour(COLOR_BTNFACE);
    case Color::Kind::WindowText: return system.colour(COLOR_WINDOWTEXT);
    case Color::Kind::Rgb: break;
  }
  return to_colorref(color.rgb);
}

COLORREF caption_colour(const SystemColours& system, Color layout) {
  return legible(system, layout, system.colour(COLOR_BTNFACE), COLOR_BTNTEXT);
}

COLORREF label_colour(const SystemColours& system, Color layout, Color face) {
  return legible(system, layout, resolve(system, face), COLOR_WINDOWTEXT);
}

void fill(HDC dc, const RECT& area, COLORREF colour) {
  // The DC brush needs no brush to be created or deleted; the earlier colour is put back.
  const COLORREF old = SetDCBrushColor(dc, colour);
  FillRect(dc, &area, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
  SetDCBrushColor(dc, old);
}

void draw_focus_rectangle(HDC dc, const RECT& area, COLORREF colour) {
  const LOGBRUSH brush{BS_SOLID, colour, 0};
  // PS_ALTERNATE, which sets every other pixel, is allowed only for cosmetic pens; if the pen
  // cannot be made, no mark is drawn.
  HPEN pen = ExtCreatePen(PS_COSMETIC | PS_ALTERNATE, 1, &brush, 0, nullptr);
  if (!pen) return;
  HGDIOBJ old_pen = SelectObject(dc, pen);
  // The null brush leaves the inside unfilled, and the transparent mode leaves the face showing in
  // the gaps between dots.
  HGDIOBJ old_brush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  const int old_mode = SetBkMode(dc, TRANSPARENT);
  Rectangle(dc, area.left, area.top, area.right, area.bottom);
  SetBkMode(dc, old_mode);
  SelectObject(dc, old_brush);
  SelectObject(dc, old_pen);
  DeleteObject(pen);
}

void FormWindow::colours_changed() {
  for (NativeControl& native : controls_) {
    // Glyphs are laid over the resolved button face, so a new face colour needs them remade.
    if (native.glyph) native.glyph = glyph_of(native.model->props());
  }
  stretched_.reset();
  RedrawWindow(window_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

}  // namespace ui::win32
