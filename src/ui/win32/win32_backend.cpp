/*
 * Runs the program's windows on plain Win32. One hidden application window, created on first need,
 * carries the title and icon on the taskbar and passes activation and closing on to the main form,
 * which is the first window registered with add_form. realise() makes sure that window exists
 * before a form's own window is built, since the forms are owned by it. wait() and
 * process_messages() both route each message through dispatch(), which first offers a registered
 * form's dialog keys to the dialog manager. The chosen cursor is kept so windows can ask for it
 * later.
 */
#include "ui/win32/win32_backend.h"

#include <commctrl.h>

#include <algorithm>

#include "ui/form.h"

namespace ui::win32 {
namespace {

constexpr wchar_t kApplicationClass[] = L"CdstartApplication";

LRESULT CALLBACK application_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // Until WM_NCCREATE stores the create parameter (the Win32Backend passed to CreateWindowExW),
  // the user data is zero and backend is null, hence the null checks below.
  auto* backend = reinterpret_cast<Win32Backend*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  switch (message) {
    case WM_NCCREATE:
      SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(
                                                   reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams));
      break;
    case WM_ACTIVATE:
    case WM_SETFOCUS:
      // The taskbar button activates this window; hand that on to the forms.
      if (message == WM_SETFOCUS || LOWORD(wparam) != WA_INACTIVE) {
        HWND main = backend ? backend->main_form() : nullptr;
        if (main && IsWindowVisible(main)) {
          HWND target = GetLastActivePopup(main);
          SetForegroundWindow(target ? target : main);
        }
      }
      return 0;
    case WM_CLOSE:
      // Posted, not sent, so the main form handles WM_CLOSE in its own way and turn; the hidden
      // window is not destroyed here.
      if (backend && backend->main_form()) PostMessageW(backend->main_form(), WM_CLOSE, 0, 0);
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace

std::wstring widen(std::string_view utf8) {
  // MultiByteToWideChar fails on a length of zero, so empty text returns before any call.
  if (utf8.empty()) return {};
  // A first call without a buffer gives the count of UTF-16 units; the length is explicit, so no
  // terminator is counted: "Beenden" gives 7.
  const int size = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()),
                                       nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), size);
  return wide;
}

HWND Win32Backend::application_window() {
  // Made once; if creation failed, the handle stays null and the next call tries again.
  if (application_) return application_;
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  // Before any form creates its buttons, labels or tooltips.
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  WNDCLASSEXW klass{};
  klass.cbSize = sizeof klass;
  klass.lpfnWndProc = application_procedure;
  klass.hInstance = instance;
  klass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
  klass.hIconSm = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON, 16, 16, 0));
  klass.lpszClassName = kApplicationClass;
  RegisterClassExW(&klass);
  // Zero in size and not shown here; `this` reaches application_procedure through WM_NCCREATE.
  application_ = CreateWindowExW(0, kApplicationClass, title_.c_str(),
                                 WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, 0, 0, 0, 0,
                                 nullptr, nullptr, instance, this);
  return application_;
}

void Win32Backend::show_application_window() {
  HWND window = application_window();
  if (!IsWindowVisible(window)) ShowWindow(window, SW_SHOWNOACTIVATE);
}

std::unique_ptr<FormPeer> Win32Backend::realise(Form& form) {
  if (!application_window()) throw DisplayUnavailable("cannot create a window");
  return make_form_window(*this, form);
}

void Win32Backend::dispatch(MSG& message) {
  // Dialog keys (Tab, Enter, Escape, Space, Alt+letter) go through the
  // dialog manager of the form the message is for.
  HWND root = message.hwnd ? GetAncestor(message.hwnd, GA_ROOT) : nullptr;
  // Only registered forms; a message the dialog manager handles is not translated or dispatched
  // again.
  if (root && std::find(forms_.begin(), forms_.end(), root) != forms_.end() &&
      IsDialogMessageW(root, &message)) {
    return;
  }
  TranslateMessage(&message);
  DispatchMessageW(&message);
}

bool Win32Backend::wait() {
  MSG message;
  // GetMessageW gives 0 for WM_QUIT and -1 on failure; both end the loop.
  if (GetMessageW(&message, nullptr, 0, 0) <= 0) return false;
  dispatch(message);
  return true;
}

void Win32Backend::process_messages() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    // Posted again so that the next wait() still finds WM_QUIT and returns false.
    if (message.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(message.wParam));
      return;
    }
    dispatch(message);
  }
}

HCURSOR Win32Backend::cursor() const {
  // Null lets each window show its class's own cursor.
  return cursor_ == Cursor::AppStarting ? LoadCursorW(nullptr, IDC_APPSTARTING) : nullptr;
}

void Win32Backend::set_cursor(Cursor cursor) {
  cursor_ = cursor;
  SetCursor(cursor == Cursor::AppStarting ? LoadCursorW(nullptr, IDC_APPSTARTING)
                                          : LoadCursorW(nullptr, IDC_ARROW));
}

void Win32Backend::set_title(std::string_view title) {
  title_ = widen(title);
  if (application_) SetWindowTextW(application_, title_.c_str());
}

void Win32Backend::show_error(std::string_view title, std::string_view message) {
  // The main form, or null when there is none, owns the box, so the box is modal to it.
  MessageBoxW(main_form(), widen(message).c_str(), widen(title).c_str(), MB_OK | MB_ICONERROR);
}

}  // namespace ui::win32

namespace ui {

Backend& default_backend() {
  static win32::Win32Backend backend;
  return backend;
}

}  // namespace ui
