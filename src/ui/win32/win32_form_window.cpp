// The window of one form: its creation, its messages, its focus and place,
// and the picture it paints behind its controls.
#include "ui/win32/win32_form_window.h"

#include <windowsx.h>

#include "ui/win32/win32_dpi.h"

namespace ui::win32 {
namespace {

constexpr wchar_t kFormClass[] = L"CdstartForm";

}  // namespace

FormWindow::FormWindow(Win32Backend& backend, Form& form) : backend_(backend), form_(form) {
  register_class();
  const FormProps& props = form.props();
  const bool sizeable = props.border == BorderStyle::SizeableToolWindow;
  style_ = WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN | (sizeable ? WS_THICKFRAME : 0);
  ex_style_ = WS_EX_TOOLWINDOW | WS_EX_CONTROLPARENT | (props.stays_on_top ? WS_EX_TOPMOST : 0) |
              (sizeable ? 0 : WS_EX_DLGMODALFRAME);
  window_ = CreateWindowExW(ex_style_, kFormClass, widen(props.caption).c_str(), style_,
                            CW_USEDEFAULT, CW_USEDEFAULT, 0, 0, backend.application_window(),
                            nullptr, GetModuleHandleW(nullptr), this);
  if (!window_) throw DisplayUnavailable("cannot create a window");
  backend_.add_form(window_);
  // Sized once Windows has placed it on a monitor, whose scale it takes.
  scale_ = scale_of(window_);
  const RECT outer = outer_rect(scale_.size(props.client_size), style_, ex_style_, scale_);
  SetWindowPos(window_, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  if (props.icon != Picture::Empty) {
    SendMessageW(window_, WM_SETICON, ICON_BIG,
                 reinterpret_cast<LPARAM>(LoadIconW(instance, MAKEINTRESOURCEW(1))));
  }
  build_controls();
}

FormWindow::~FormWindow() {
  backend_.remove_form(window_);
  DestroyWindow(window_);
  for (HFONT font : fonts_) DeleteObject(font);
}

void FormWindow::show() {
  follow_owner_scale();
  if (!placed_) {
    placed_ = true;
    centre_on_screen();
  }
  if (backend_.main_form() == window_) backend_.show_application_window();
  focus_pending_ = true;
  ShowWindow(window_, SW_SHOWNORMAL);
  take_initial_focus();
}

void FormWindow::control_changed(const Control& control) {
  for (NativeControl& native : controls_) {
    if (native.model == &control && native.window) {
      ShowWindow(native.window, control.visible() ? SW_SHOWNA : SW_HIDE);
    }
  }
  InvalidateRect(window_, nullptr, FALSE);
}

void FormWindow::register_class() {
  static const bool registered = [] {
    WNDCLASSEXW klass{};
    klass.cbSize = sizeof klass;
    klass.lpfnWndProc = procedure;
    klass.hInstance = GetModuleHandleW(nullptr);
    klass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    klass.lpszClassName = kFormClass;
    return RegisterClassExW(&klass) != 0;
  }();
  (void)registered;
}

LRESULT CALLBACK FormWindow::procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    auto* self = static_cast<FormWindow*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
    self->window_ = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<FormWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!self) return DefWindowProcW(window, message, wparam, lparam);
  return self->handle_message(message, wparam, lparam);
}

LRESULT FormWindow::handle_message(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
      paint();
      return 0;
    case WM_PRINTCLIENT:  // drawn into another's bitmap (PrintWindow, magnifiers)
      paint(reinterpret_cast<HDC>(wparam));
      return 0;
    case WM_SIZE:
      InvalidateRect(window_, nullptr, FALSE);
      return 0;
    case WM_DPICHANGED:
      // Moved to a monitor of another scale: laid out anew in the place
      // Windows suggests, which keeps it under the pointer that drags it.
      change_scale(Scale(HIWORD(wparam)), *reinterpret_cast<const RECT*>(lparam));
      return 0;
    case WM_DRAWITEM: {
      const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lparam);
      if (item.CtlType == ODT_STATIC) {
        draw_label(item);
      } else {
        draw_button(item);
      }
      return TRUE;
    }
    case WM_COMMAND:
      on_command(LOWORD(wparam), HIWORD(wparam));
      return 0;
    case DM_GETDEFID:
      for (const NativeControl& native : controls_) {
        if (native.model->props().is_default) return MAKELRESULT(native.id, DC_HASDEFID);
      }
      return 0;
    case WM_CONTEXTMENU:
      if (reinterpret_cast<HWND>(wparam) == window_ && lparam != -1) {
        open_popup_menu(POINT{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)});
      }
      return 0;
    case WM_SETCURSOR:
      if (HCURSOR cursor = backend_.cursor()) {
        SetCursor(cursor);
        return TRUE;
      }
      break;
    case WM_ACTIVATE:
      if (LOWORD(wparam) == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus && IsChild(window_, focus)) saved_focus_ = focus;
      } else {
        take_initial_focus();
        return 0;
      }
      break;
    case WM_SYSCOLORCHANGE:
      colours_changed();
      break;
    case WM_SETTINGCHANGE:
      if (wparam == SPI_SETHIGHCONTRAST) colours_changed();
      break;
    case WM_CLOSE:
      // The close box; a form hides rather than being destroyed, and one
      // that a modal form has disabled does not close.
      if (IsWindowEnabled(window_)) form_.close_requested();
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window_, message, wparam, lparam);
}

void FormWindow::on_command(int id, int code) {
  if (id == IDCANCEL) return;  // Escape: there is no cancel button
  if (id == IDOK) {
    // Enter without a default button clicks the focused button.
    if (NativeControl* focused = find(GetFocus())) focused->model->click();
    return;
  }
  if (code != BN_CLICKED) return;
  for (NativeControl& native : controls_) {
    if (native.id == id && native.model->visible()) {
      native.model->click();
      return;
    }
  }
}

void FormWindow::take_initial_focus() {
  if (!IsWindowVisible(window_)) return;
  HWND target = focus_pending_ ? initial_focus() : saved_focus_;
  focus_pending_ = false;
  if (target && IsWindowVisible(target)) SetFocus(target);
}

HWND FormWindow::initial_focus() const {
  const Control* wanted = form_.initial_focus();
  for (const NativeControl& native : controls_) {
    if (native.model == wanted) return native.window;
  }
  return nullptr;
}

void FormWindow::centre_on_screen() {
  RECT area;
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
  RECT frame;
  GetWindowRect(window_, &frame);
  const Rect place = centred({area.left, area.top, area.right - area.left, area.bottom - area.top},
                             {frame.right - frame.left, frame.bottom - frame.top});
  SetWindowPos(window_, nullptr, place.left, place.top, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// A form shown over its owner takes the owner's scale, as the menus and
// tooltips of the owner do: a box that pops up at another size than the
// window it belongs to would look like another program's.
void FormWindow::follow_owner_scale() {
  const Form* owner = form_.owner();
  if (!owner || !owner->handle()) return;
  const auto* owner_window = reinterpret_cast<const FormWindow*>(
      GetWindowLongPtrW(reinterpret_cast<HWND>(owner->handle()), GWLP_USERDATA));
  if (!owner_window || owner_window->scale_ == scale_) return;
  const Scale owner_scale = owner_window->scale_;
  RECT frame;
  GetWindowRect(window_, &frame);
  // Its frame stays the one Windows draws on its own monitor.
  RECT outer = outer_rect(owner_scale.size(form_.props().client_size), style_, ex_style_,
                          scale_of(window_));
  OffsetRect(&outer, frame.left - outer.left, frame.top - outer.top);
  change_scale(owner_scale, outer);
}

void FormWindow::change_scale(const Scale& scale, const RECT& outer) {
  scale_ = scale;
  lay_out_controls();
  stretched_.reset();
  SetWindowPos(window_, nullptr, outer.left, outer.top, outer.right - outer.left,
               outer.bottom - outer.top, SWP_NOZORDER | SWP_NOACTIVATE);
  InvalidateRect(window_, nullptr, TRUE);
}

void FormWindow::paint(HDC target) {
  PAINTSTRUCT paint;
  HDC dc = target ? target : BeginPaint(window_, &paint);
  RECT client;
  GetClientRect(window_, &client);
  // In high contrast the picture is left out: it is decoration.
  if (picture_ && !backend_.colours().high_contrast() && client.right > 0 && client.bottom > 0) {
    if (!stretched_ || stretched_->width != client.right || stretched_->height != client.bottom) {
      stretched_ = over(scaled(*picture_, client.right, client.bottom),
                        resolve(backend_.colours(), kButtonFace));
    }
    stretched_->draw(dc, 0, 0);
  } else {
    fill(dc, client, resolve(backend_.colours(), form_.props().color));
  }
  if (!target) EndPaint(window_, &paint);
}

NativeControl* FormWindow::find(HWND window) {
  if (!window) return nullptr;
  for (NativeControl& native : controls_) {
    if (native.window == window) return &native;
  }
  return nullptr;
}

std::unique_ptr<FormPeer> make_form_window(Win32Backend& backend, Form& form) {
  return std::make_unique<FormWindow>(backend, form);
}

}  // namespace ui::win32
