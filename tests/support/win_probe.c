/* Describes a top-level window as Windows sees it, for the tests that drive
 * the program under Wine: win_probe TITLE
 *   window <client-left> <client-top> <client-width> <client-height>
 *          outer=<left>,<top>,<width>,<height> visible=<0|1> enabled=<0|1> topmost=<0|1>
 *          toolwindow=<0|1> focus=<text of the focused control>
 *   child <visible> <left> <top> <width> <height> <text-width> <text>   (one per control)
 * Coordinates are on the screen for the window, in its client area for the
 * children; <text-width> is the width of the control's text in the
 * control's own font. Exits 1 when no such window exists.
 *
 * win_probe --ink FAMILY PIXEL-HEIGHT regular|bolditalic TEXT [...] prints how
 * far the ink of TEXT reaches when drawn in that font from x = 0: what a
 * control showing the whole text must show; one line for each text asked.
 *
 * win_probe --dpi-changed TITLE DPI LEFT TOP WIDTH HEIGHT tells the window
 * what Windows tells a window that has moved to a monitor of another
 * resolution (WM_DPICHANGED, with the rectangle it suggests), which Wine
 * never sends itself. The rectangle is placed in the window's own process,
 * where the message's pointer must point. */
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static HWND target;

static void print_text(HWND window) {
  wchar_t text[256];
  char utf8[1024];
  GetWindowTextW(window, text, 256);
  WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8, sizeof utf8, NULL, NULL);
  printf("%s", utf8);
}

/* The width of the control's text, drawn in the font the control was given. */
static long text_width(HWND window) {
  wchar_t text[256];
  SIZE size = {0, 0};
  int length = GetWindowTextW(window, text, 256);
  HDC dc = GetDC(window);
  HGDIOBJ old = SelectObject(dc, (HGDIOBJ)SendMessageW(window, WM_GETFONT, 0, 0));
  GetTextExtentPoint32W(dc, text, length, &size);
  SelectObject(dc, old);
  ReleaseDC(window, dc);
  return size.cx;
}

static BOOL CALLBACK print_child(HWND child, LPARAM unused) {
  RECT r;
  POINT origin = {0, 0};
  (void)unused;
  if (GetParent(child) != target) return TRUE;
  GetWindowRect(child, &r);
  ClientToScreen(target, &origin);
  printf("child %d %ld %ld %ld %ld %ld ", IsWindowVisible(child) ? 1 : 0, r.left - origin.x,
         r.top - origin.y, r.right - r.left, r.bottom - r.top, text_width(child));
  print_text(child);
  printf("\n");
  return TRUE;
}

static int ink_width(const char* family, int height, int bold_italic, const char* text) {
  wchar_t face[64], wide[256];
  MultiByteToWideChar(CP_UTF8, 0, family, -1, face, 64);
  MultiByteToWideChar(CP_UTF8, 0, text, -1, wide, 256);
  HDC dc = CreateCompatibleDC(NULL);
  HFONT font = CreateFontW(-height, 0, 0, 0, bold_italic ? FW_BOLD : FW_NORMAL, bold_italic, FALSE,
                           FALSE, DEFAULT_CHARSET,
                           OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                           DEFAULT_PITCH | FF_SWISS, face);
  SelectObject(dc, font);
  BITMAPINFO info = {{sizeof(BITMAPINFOHEADER), 600, -60, 1, 32, BI_RGB, 0, 0, 0, 0, 0}};
  void* bits;
  HBITMAP canvas = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, NULL, 0);
  SelectObject(dc, canvas);
  PatBlt(dc, 0, 0, 600, 60, WHITENESS);
  SetBkMode(dc, TRANSPARENT);
  TextOutW(dc, 0, 0, wide, lstrlenW(wide));
  GdiFlush();
  int right = 0;
  for (int y = 0; y < 60; ++y) {
    for (int x = 0; x < 600; ++x) {
      if ((((unsigned*)bits)[y * 600 + x] & 0xFFFFFF) != 0xFFFFFF && x + 1 > right) right = x + 1;
    }
  }
  return right;
}

#ifndef WM_DPICHANGED
#define WM_DPICHANGED 0x02E0
#endif

static int send_dpi_changed(HWND window, int dpi, RECT suggested) {
  DWORD process_id = 0;
  GetWindowThreadProcessId(window, &process_id);
  HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE, FALSE, process_id);
  if (!process) return 1;
  void* remote = VirtualAllocEx(process, NULL, sizeof suggested, MEM_COMMIT, PAGE_READWRITE);
  int failed = !remote || !WriteProcessMemory(process, remote, &suggested, sizeof suggested, NULL);
  if (!failed) SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), (LPARAM)remote);
  if (remote) VirtualFreeEx(process, remote, 0, MEM_RELEASE);
  CloseHandle(process);
  return failed;
}

int main(int argc, char** argv) {
  wchar_t title[256];
  if (argc == 8 && strcmp(argv[1], "--dpi-changed") == 0) {
    RECT suggested;
    MultiByteToWideChar(CP_UTF8, 0, argv[2], -1, title, 256);
    HWND window = FindWindowW(NULL, title);
    if (!window) return 1;
    suggested.left = atoi(argv[4]);
    suggested.top = atoi(argv[5]);
    suggested.right = suggested.left + atoi(argv[6]);
    suggested.bottom = suggested.top + atoi(argv[7]);
    return send_dpi_changed(window, atoi(argv[3]), suggested);
  }
  if (argc >= 6 && (argc - 2) % 4 == 0 && strcmp(argv[1], "--ink") == 0) {
    for (int i = 2; i < argc; i += 4) {
      printf("%d\n", ink_width(argv[i], atoi(argv[i + 1]), strcmp(argv[i + 2], "bolditalic") == 0,
                               argv[i + 3]));
    }
    return 0;
  }
  RECT client, outer;
  POINT origin = {0, 0};
  GUITHREADINFO gui;
  if (argc != 2) return 2;
  MultiByteToWideChar(CP_UTF8, 0, argv[1], -1, title, 256);
  target = FindWindowW(NULL, title);
  if (!target) return 1;
  GetClientRect(target, &client);
  GetWindowRect(target, &outer);
  ClientToScreen(target, &origin);
  LONG_PTR ex = GetWindowLongPtrW(target, GWL_EXSTYLE);
  printf("window %ld %ld %ld %ld outer=%ld,%ld,%ld,%ld visible=%d enabled=%d topmost=%d "
         "toolwindow=%d focus=", origin.x, origin.y, client.right, client.bottom, outer.left,
         outer.top, outer.right - outer.left, outer.bottom - outer.top,
         IsWindowVisible(target) ? 1 : 0,
         IsWindowEnabled(target) ? 1 : 0, (ex & WS_EX_TOPMOST) ? 1 : 0,
         (ex & WS_EX_TOOLWINDOW) ? 1 : 0);
  gui.cbSize = sizeof gui;
  if (GetGUIThreadInfo(GetWindowThreadProcessId(target, NULL), &gui) && gui.hwndFocus &&
      GetParent(gui.hwndFocus) == target) {
    print_text(gui.hwndFocus);
  }
  printf("\n");
  EnumChildWindows(target, print_child, 0);
  return 0;
}
