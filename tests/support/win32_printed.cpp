/*
 * Captures a window's client area into a top-down 32-bit DIB section by sending WM_PRINTCLIENT to
 * the form, then to each visible child through a bitmap of its own copied to the child's place;
 * the accessors then read that memory. The constructor, with its closing GdiFlush, must finish
 * before any pixel is read, and the destructor frees the device context and bitmap.
 */
#include "support/win32_printed.h"

#include <cstddef>
#include <cstdlib>

#include "ui/win32/win32_painting.h"

namespace testing_support {

// Finds the channel where face and text differ most, takes how far the colour lies from face to
// text along it, and requires every channel to match that share within 2. Example: face white,
// text black, colour 128,128,128 gives share (128-255)/(0-255) ≈ 0.498, so each channel should be
// about 128, and the colour is a mix.
bool is_mix(COLORREF colour, COLORREF face, COLORREF text) {
  const int from[] = {GetRValue(face), GetGValue(face), GetBValue(face)};
  const int to[] = {GetRValue(text), GetGValue(text), GetBValue(text)};
  const int seen[] = {GetRValue(colour), GetGValue(colour), GetBValue(colour)};
  int widest = 0;
  for (int i = 1; i < 3; ++i) {
    if (std::abs(to[i] - from[i]) > std::abs(to[widest] - from[widest])) widest = i;
  }
  // Equal ends leave no share to divide by; only the face itself matches.
  if (to[widest] == from[widest]) return colour == face;
  const double share = double(seen[widest] - from[widest]) / (to[widest] - from[widest]);
  // A share outside 0 to 1 is beyond either colour.
  if (share < 0 || share > 1) return false;
  for (int i = 0; i < 3; ++i) {
    if (std::abs(from[i] + share * (to[i] - from[i]) - seen[i]) > 2) return false;
  }
  return true;
}

Printed::Printed(HWND form) {
  RECT client;
  GetClientRect(form, &client);
  width_ = client.right;
  height_ = client.bottom;
  const BITMAPINFO info = ui::win32::top_down_rgb32(width_, height_);
  dc_ = CreateCompatibleDC(nullptr);
  void* bits = nullptr;
  // pixels_ points into memory that bitmap_ owns, so it lives until the destructor.
  bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  pixels_ = static_cast<const std::uint32_t*>(bits);
  SelectObject(dc_, bitmap_);
  SendMessageW(form, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc_), PRF_CLIENT);
  for (HWND child = GetWindow(form, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (!IsWindowVisible(child)) continue;
    // Each into a bitmap of its own, as a control draws itself from the
    // origin of the device it is given.
    const RECT place = place_of(form, child);
    const int width = place.right - place.left;
    const int height = place.bottom - place.top;
    HDC control_dc = CreateCompatibleDC(dc_);
    HBITMAP control_bitmap = CreateCompatibleBitmap(dc_, width, height);
    HGDIOBJ old = SelectObject(control_dc, control_bitmap);
    SendMessageW(child, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(control_dc), PRF_CLIENT);
    // Children copied later overwrite earlier ones where they overlap.
    BitBlt(dc_, place.left, place.top, width, height, control_dc, 0, 0, SRCCOPY);
    SelectObject(control_dc, old);
    DeleteObject(control_bitmap);
    DeleteDC(control_dc);
  }
  // Makes pending drawing reach the DIB memory before pixels_ is read.
  GdiFlush();
}

Printed::~Printed() {
  DeleteDC(dc_);
  DeleteObject(bitmap_);
}

RECT Printed::place_of(HWND form, HWND control) {
  RECT place;
  GetWindowRect(control, &place);
  // Two points convert both corners from screen to the form's client coordinates.
  MapWindowPoints(nullptr, form, reinterpret_cast<POINT*>(&place), 2);
  return place;
}

COLORREF Printed::at(int x, int y) const {
  // Rows run top to bottom, width_ pixels each, so x and y must lie within the captured size; each
  // value holds red in bits 16 to 23.
  const std::uint32_t pixel = pixels_[static_cast<std::size_t>(y) * width_ + x];
  return RGB(pixel >> 16 & 0xFF, pixel >> 8 & 0xFF, pixel & 0xFF);
}

int Printed::count(const RECT& area, COLORREF colour) const {
  int found = 0;
  for (int y = area.top; y < area.bottom; ++y) {
    for (int x = area.left; x < area.right; ++x) found += at(x, y) == colour;
  }
  return found;
}

int Printed::count_reds(const RECT& area) const {
  int found = 0;
  for (int y = area.top; y < area.bottom; ++y) {
    for (int x = area.left; x < area.right; ++x) {
      const COLORREF c = at(x, y);
      found += GetRValue(c) >= 0xC0 && GetGValue(c) < 0x40 && GetBValue(c) < 0x40;
    }
  }
  return found;
}

int Printed::count_others(const RECT& area, COLORREF face, COLORREF text) const {
  int found = 0;
  for (int y = area.top; y < area.bottom; ++y) {
    for (int x = area.left; x < area.right; ++x) found += !is_mix(at(x, y), face, text);
  }
  return found;
}

}  // namespace testing_support
