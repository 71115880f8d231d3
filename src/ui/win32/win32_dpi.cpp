#include "ui/win32/win32_dpi.h"

namespace ui::win32 {
namespace {

// A call of user32 that not every Windows has, or null: the 32-bit program
// still loads on Windows 2000, which has neither of those below.
template <class Function>
Function user32_call(const char* name) {
  const HMODULE user32 = GetModuleHandleW(L"user32.dll");
  return user32 ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(user32, name)))
                : nullptr;
}

using GetDpiForWindowCall = UINT(WINAPI*)(HWND);
using AdjustForDpiCall = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);

int screen_dpi() {
  HDC screen = GetDC(nullptr);
  const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 0;
  if (screen) ReleaseDC(nullptr, screen);
  return dpi;
}

}  // namespace

Scale scale_of(HWND window) {
  static const auto dpi_for_window = user32_call<GetDpiForWindowCall>("GetDpiForWindow");
  const UINT dpi = dpi_for_window && window ? dpi_for_window(window) : 0;
  return Scale(dpi ? static_cast<double>(dpi) : screen_dpi());
}

RECT outer_rect(const Size& client, DWORD style, DWORD ex_style, const Scale& frame_scale) {
  static const auto adjust_for_dpi = user32_call<AdjustForDpiCall>("AdjustWindowRectExForDpi");
  RECT outer{0, 0, client.width, client.height};
  if (!adjust_for_dpi ||
      !adjust_for_dpi(&outer, style, FALSE, ex_style, static_cast<UINT>(frame_scale.dpi()))) {
    AdjustWindowRectEx(&outer, style, FALSE, ex_style);
  }
  return outer;
}

}  // namespace ui::win32
