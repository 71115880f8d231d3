// A form's client area as the system prints it, for tests of the Win32
// backend's drawing: the form and each shown control sent WM_PRINTCLIENT,
// each into a bitmap at its place; then its pixels, counted by colour.
#pragma once

#include <windows.h>

#include <cstdint>

namespace testing_support {

// Whether a colour is a mix of `face` and `text`, as the edges of smoothed
// letters are.
bool is_mix(COLORREF colour, COLORREF face, COLORREF text);

class Printed {
 public:
  explicit Printed(HWND form);
  ~Printed();
  Printed(const Printed&) = delete;
  Printed& operator=(const Printed&) = delete;

  // A control's rectangle in its form's client coordinates.
  static RECT place_of(HWND form, HWND control);

  COLORREF at(int x, int y) const;
  int count(const RECT& area, COLORREF colour) const;
  // The pixels of a clear red, as the red captions are drawn.
  int count_reds(const RECT& area) const;
  // The pixels that are not a mix of `face` and `text`, as the edges of
  // smoothed letters are.
  int count_others(const RECT& area, COLORREF face, COLORREF text) const;

 private:
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  const std::uint32_t* pixels_ = nullptr;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace testing_support
