// The controls on a form's window: bitmap buttons and labels, both drawn by
// the form, their fonts and tooltips, and the context menu of its picture.
#include <windows.h>
#include <commctrl.h>

#include "ui/win32/win32_form_window.h"

namespace ui::win32 {
namespace {

constexpr int kFirstControlId = 100;  // clear of IDOK and IDCANCEL
constexpr int kFirstMenuId = 1000;
constexpr int kGlyphGap = 4;
constexpr int kFocusInset = 4;  // the focus mark inside a button's edges
// One line of text in a label's font, as a label measures and draws it.
constexpr UINT kLabelFormat = DT_SINGLELINE | DT_LEFT | DT_TOP | DT_EXPANDTABS;

// The system's own procedure of every button; all share the class's one.
WNDPROC button_procedure = nullptr;

// An owner-drawn button turns the second press of a double click into a
// "double-clicked" notice instead of a click, so a quick second click would
// be lost. Each press here is a press, as on a plain push button: it pushes
// the button, and the release over it clicks it.
LRESULT CALLBACK every_press_clicks(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_LBUTTONDBLCLK) message = WM_LBUTTONDOWN;
  if (message == WM_GETOBJECT) {
    if (const LRESULT object = FormWindow::answer_object_request(window, wparam, lparam)) return object;
  }
  return CallWindowProcW(button_procedure, window, message, wparam, lparam);
}

}  // namespace

// A font at the window's scale.
HFONT FormWindow::make_font(const Font& font) {
  const bool bold = font.style == FontStyle::Bold || font.style == FontStyle::BoldItalic;
  const bool italic = font.style == FontStyle::Italic || font.style == FontStyle::BoldItalic;
  // A negative height asks for the character height, without internal leading.
  HFONT handle = CreateFontW(-scale_.font_height(font.pixel_height), 0, 0, 0,
                             bold ? FW_BOLD : FW_NORMAL, italic, FALSE, FALSE, DEFAULT_CHARSET,
                             OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                             DEFAULT_PITCH | FF_SWISS, widen(font.family).c_str());
  fonts_.push_back(handle);
  return handle;
}

// The controls' windows, placed by lay_out_controls().
void FormWindow::build_controls() {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  int next_id = kFirstControlId;
  for (Control* control : form_.creation_order()) {
    const ControlProps& props = control->props();
    NativeControl native;
    native.model = control;
    native.id = next_id++;
    native.text = widen(props.caption);
    native.tooltip = widen(props.tooltip);
    native.text_color = props.font.value_or(form_.props().font).color;
    const DWORD visible = control->visible() ? WS_VISIBLE : 0;
    const auto id = reinterpret_cast<HMENU>(static_cast<INT_PTR>(native.id));
    if (props.kind == ControlKind::BitButton) {
      native.window = CreateWindowExW(
          0, L"BUTTON", native.text.c_str(),
          WS_CHILD | visible | BS_OWNERDRAW | (props.tab_order >= 0 ? WS_TABSTOP : 0), 0, 0, 0, 0,
          window_, id, instance, nullptr);
      if (native.window) {
        const auto previous = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
            native.window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(every_press_clicks)));
        if (!button_procedure) button_procedure = previous;
      }
    } else if (props.kind == ControlKind::Label) {
      // Drawn by the form, with the same call that measured it, so that
      // the label is exactly as wide as the text it shows.
      native.window = CreateWindowExW(0, L"STATIC", native.text.c_str(),
                                      WS_CHILD | visible | SS_OWNERDRAW, 0, 0, 0, 0, window_, id,
                                      instance, nullptr);
    } else if (props.kind == ControlKind::Image) {
      picture_ = load_picture(props.picture);
      picture_control_ = control;
    }
    controls_.push_back(std::move(native));
  }
  lay_out_controls();
  add_tooltips();
}

// Fonts, glyphs, places and sizes at the window's scale; again whenever it
// changes. The old fonts go once the controls have the new ones.
void FormWindow::lay_out_controls() {
  std::vector<HFONT> old_fonts;
  old_fonts.swap(fonts_);
  window_font_ = make_font(form_.props().font);
  for (NativeControl& native : controls_) {
    const ControlProps& props = native.model->props();
    const Font font = props.font.value_or(form_.props().font);
    const Rect r = scale_.rect(props.bounds);
    if (props.kind == ControlKind::BitButton) {
      native.font = make_font(font);
      native.glyph = glyph_of(props);
    } else if (props.kind == ControlKind::Label) {
      native.font = props.font ? make_font(font) : window_font_;
    }
    if (!native.window) continue;
    SendMessageW(native.window, WM_SETFONT, reinterpret_cast<WPARAM>(native.font), FALSE);
    SetWindowPos(native.window, nullptr, r.left, r.top, r.width, r.height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    if (props.kind == ControlKind::Label) size_to_text(native);
  }
  for (HFONT font : old_fonts) DeleteObject(font);
}

// A button's glyph at the window's scale, laid over the button face.
std::optional<Bitmap> FormWindow::glyph_of(const ControlProps& props) const {
  std::optional<Image> glyph = load_picture(props.picture, scale_);
  if (!glyph) return std::nullopt;
  return over(*glyph, resolve(backend_.colours(), kButtonFace));
}

// Sizes a label to its whole text as it is drawn in the label's own font.
void FormWindow::size_to_text(const NativeControl& label) {
  const SIZE size = drawn_text_size(label.font, label.text, kLabelFormat);
  SetWindowPos(label.window, nullptr, 0, 0, size.cx, size.cy,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void FormWindow::draw_label(const DRAWITEMSTRUCT& item) {
  const NativeControl* label = find(item.hwndItem);
  if (!label) return;
  HDC dc = item.hDC;
  RECT area = item.rcItem;
  fill(dc, area, resolve(backend_.colours(), form_.props().color));
  HGDIOBJ old = SelectObject(dc, label->font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, label_colour(backend_.colours(), label->text_color, form_.props().color));
  DrawTextW(dc, label->text.c_str(), -1, &area, kLabelFormat);
  SelectObject(dc, old);
}

void FormWindow::draw_button(const DRAWITEMSTRUCT& item) {
  NativeControl* native = find(item.hwndItem);
  if (!native) return;
  HDC dc = item.hDC;
  RECT face = item.rcItem;
  const bool pushed = (item.itemState & ODS_SELECTED) != 0;
  DrawFrameControl(dc, &face, DFC_BUTTON, DFCS_BUTTONPUSH | (pushed ? DFCS_PUSHED : 0));
  HGDIOBJ old_font = SelectObject(dc, native->font);
  RECT text{0, 0, 0, 0};
  DrawTextW(dc, native->text.c_str(), -1, &text, DT_CALCRECT | DT_SINGLELINE);
  const int glyph_width = native->glyph ? native->glyph->width : 0;
  const int gap = native->glyph && !native->text.empty() ? scale_.edge(kGlyphGap) : 0;
  const int shift = pushed ? scale_.edge(1) : 0;
  int left = face.left + (face.right - face.left - glyph_width - gap - text.right) / 2 + shift;
  if (native->glyph) {
    native->glyph->draw(dc, left, face.top + (face.bottom - face.top - native->glyph->height) / 2 + shift);
    left += glyph_width + gap;
  }
  RECT place{left, face.top + shift, left + text.right, face.bottom + shift};
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, caption_colour(backend_.colours(), native->text_color));
  DrawTextW(dc, native->text.c_str(), -1, &place, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
  SelectObject(dc, old_font);
  if (item.itemState & ODS_FOCUS) {
    // A dotted line inside the face, as wide as one pixel is at the scale.
    RECT focus = face;
    InflateRect(&focus, -scale_.edge(kFocusInset), -scale_.edge(kFocusInset));
    for (int line = 0; line < scale_.edge(1); ++line) {
      draw_focus_rectangle(dc, focus, backend_.colours().colour(COLOR_BTNTEXT));
      InflateRect(&focus, -1, -1);
    }
  }
}

void FormWindow::add_tooltips() {
  for (NativeControl& native : controls_) {
    if (!native.window || native.tooltip.empty()) continue;
    if (!tooltips_) {
      tooltips_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                                  WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                                  CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, window_, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    }
    TOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = window_;
    tool.uId = reinterpret_cast<UINT_PTR>(native.window);
    tool.lpszText = native.tooltip.data();
    SendMessageW(tooltips_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  }
}

// A right click where the picture shows (not on a button) opens its menu.
void FormWindow::open_popup_menu(POINT screen) {
  if (!picture_control_) return;
  const PopupMenu* menu = form_.find_menu(picture_control_->props().popup_menu);
  if (!menu) return;
  POINT client = screen;
  ScreenToClient(window_, &client);
  HWND hit = ChildWindowFromPointEx(window_, client, CWP_SKIPINVISIBLE | CWP_SKIPTRANSPARENT);
  if (hit && hit != window_) return;
  HMENU popup = CreatePopupMenu();
  for (std::size_t i = 0; i < menu->items.size(); ++i) {
    const MenuItem& item = menu->items[i];
    if (item.is_separator()) {
      AppendMenuW(popup, MF_SEPARATOR, 0, nullptr);
    } else {
      AppendMenuW(popup, MF_STRING, kFirstMenuId + i, widen(item.props.caption).c_str());
    }
  }
  const int picked = TrackPopupMenu(popup, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY,
                                    screen.x, screen.y, 0, window_, nullptr);
  DestroyMenu(popup);
  if (picked >= kFirstMenuId && picked - kFirstMenuId < static_cast<int>(menu->items.size())) {
    form_.choose(menu->items[static_cast<std::size_t>(picked - kFirstMenuId)]);
  }
}

}  // namespace ui::win32
