#include "ui/fltk/fltk_widgets.h"

#include <FL/Enumerations.H>
#include <FL/Fl.H>
#include <FL/Fl_Menu_Item.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <map>

#include "ui/accessible_tree.h"
#include "ui/application.h"

namespace ui::fltk {
namespace {

constexpr int kGlyphGap = 4;     // between a button's glyph and its caption
constexpr int kFocusInset = 2;   // the focus mark inside a button's edges

std::uint8_t channel(std::uint32_t rgb, int shift) {
  return static_cast<std::uint8_t>(rgb >> shift & 0xFF);
}

// FLTK 1.3 parts a popup menu's rows by 4 pixels and leaves 13 beside its
// widest row (its frame, 3 each side, and 7), whatever the font. A row label
// of this type measures as much taller and wider as the display's scale
// makes those pixels; its size, FLTK's usual 14 at the scale, tells the scale.
constexpr Fl_Labeltype kMenuRowLabel = FL_FREE_LABELTYPE;
constexpr int kMenuRowLeading = 4;
constexpr int kMenuRowMargins = 13;

// `pixels` at the scale that a menu row label's size tells.
int at_label_scale(const Fl_Label* label, int pixels) {
  return (label->size * pixels + FL_NORMAL_SIZE / 2) / FL_NORMAL_SIZE;
}

void draw_menu_row_label(const Fl_Label* label, int x, int y, int w, int h, Fl_Align align) {
  Fl_Label plain = *label;
  plain.type = FL_NORMAL_LABEL;
  plain.draw(x, y, w, h, align);
}

void measure_menu_row_label(const Fl_Label* label, int& w, int& h) {
  Fl_Label plain = *label;
  plain.type = FL_NORMAL_LABEL;
  plain.measure(w, h);
  w += at_label_scale(label, kMenuRowMargins) - kMenuRowMargins;
  h += at_label_scale(label, kMenuRowLeading) - kMenuRowLeading;
}

}  // namespace

Fl_Color to_fl_color(Color color) {
  switch (color.kind) {
    case Color::Kind::ButtonFace: return fl_rgb_color(0xD4, 0xD0, 0xC8);
    case Color::Kind::WindowText: return FL_BLACK;
    case Color::Kind::Rgb: break;
  }
  return fl_rgb_color(channel(color.rgb, 16), channel(color.rgb, 8), channel(color.rgb, 0));
}

// FLTK's Xft fonts take the style from the first character of the name.
Fl_Font to_fl_font(std::string_view family, FontStyle style) {
  static std::map<std::string, Fl_Font> known;
  static Fl_Font next = FL_FREE_FONT;
  static constexpr char kStylePrefix[] = {' ', 'B', 'I', 'P'};
  std::string name = kStylePrefix[static_cast<int>(style)] + std::string(family);
  auto found = known.find(name);
  if (found != known.end()) return found->second;
  const Fl_Font font = next++;
  auto stored = known.emplace(name, font).first;
  Fl::set_font(font, stored->first.c_str());
  return font;
}

PixelImage::PixelImage(Image image) : image_(std::move(image)) {
  fl_ = std::make_unique<Fl_RGB_Image>(image_.rgba.data(), image_.width, image_.height, 4);
}

PictureWidget::PictureWidget(Control& control, const Rect& bounds, const Scale& scale,
                             std::optional<Image> picture)
    : Fl_Widget(bounds.left, bounds.top, bounds.width, bounds.height),
      control_(control),
      scale_(scale),
      picture_(std::move(picture)) {}

// The X server stretches the picture where it can; the program does it
// itself only where the server cannot.
void PictureWidget::prepare_to_draw() {
  if (!picture_ || w() <= 0 || h() <= 0) return;
  if (!uploaded_) {
    uploaded_ = true;
    on_server_ = ServerPicture::upload(*picture_);
  }
  if (on_server_) return;
  if (stretched_.width != w() || stretched_.height != h()) stretched_ = scaled(*picture_, w(), h());
}

void PictureWidget::draw() {
  if (!picture_ || w() <= 0 || h() <= 0) return;
  prepare_to_draw();
  if (on_server_) {
    on_server_->draw(x(), y(), w(), h());
    return;
  }
  // An opaque picture: drawn as RGB, every fourth byte (alpha) skipped.
  fl_draw_image(stretched_.rgba.data(), x(), y(), w(), h(), 4);
}

int PictureWidget::handle(int event) {
  if (event == FL_PUSH && Fl::event_button() == FL_RIGHT_MOUSE) {
    open_popup_menu();
    return 1;
  }
  return Fl_Widget::handle(event);
}

void PictureWidget::open_popup_menu() {
  const PopupMenu* menu = control_.form().find_menu(control_.props().popup_menu);
  if (!menu) return;
  std::vector<std::string> captions;
  captions.reserve(menu->items.size());
  std::vector<Fl_Menu_Item> items;
  std::vector<const MenuItem*> entries;
  for (const MenuItem& item : menu->items) {
    if (item.is_separator()) {
      if (!items.empty()) items.back().flags |= FL_MENU_DIVIDER;
      continue;
    }
    captions.emplace_back(item.props.caption);
    Fl_Menu_Item entry{};
    entry.text = captions.back().c_str();
    entry.labelsize_ = static_cast<Fl_Fontsize>(scale_.font_height(FL_NORMAL_SIZE));
    entry.labeltype_ = kMenuRowLabel;
    items.push_back(entry);
    entries.push_back(&item);
  }
  items.push_back(Fl_Menu_Item{});
  Fl::set_labeltype(kMenuRowLabel, draw_menu_row_label, measure_menu_row_label);
  // The model knows the menu is open while FLTK's loop for it runs, and
  // what assistive technology picked in it meanwhile.
  Form& form = control_.form();
  form.menu_opened(*menu);
  const Fl_Menu_Item* picked = items.front().popup(Fl::event_x(), Fl::event_y());
  const MenuItem* chosen = form.menu_closed();
  if (!chosen && picked) chosen = entries[static_cast<std::size_t>(picked - items.data())];
  if (chosen) form.choose(*chosen);
}

BitButtonWidget::BitButtonWidget(Control& control, const Rect& bounds, const Scale& scale,
                                 const Font& font, std::unique_ptr<PixelImage> glyph)
    : Fl_Button(bounds.left, bounds.top, bounds.width, bounds.height),
      control_(control),
      scale_(scale),
      caption_(control.props().caption),
      tooltip_(control.props().tooltip),
      glyph_(std::move(glyph)) {
  label(caption_.c_str());
  if (!tooltip_.empty()) tooltip(tooltip_.c_str());
  labelfont(to_fl_font(font.family, font.style));
  labelsize(scale.font_height(font.pixel_height));
  labelcolor(to_fl_color(font.color));
  color(to_fl_color(kButtonFace));
  box(FL_UP_BOX);
  down_box(FL_DOWN_BOX);
  callback([](Fl_Widget*, void* self) { static_cast<BitButtonWidget*>(self)->control_.click(); },
           this);
}

// Opens the caption's font and loads its glyphs. Where the desktop's font
// for the caption's family is wider than the one the layout was made for
// (DejaVu Sans standing in for Arial, a sixth wider), glyph and caption
// would reach past the button's frame: the caption is drawn smaller then,
// as large as fits inside the frame.
void BitButtonWidget::prepare_to_draw() {
  if (text_width_ >= 0) return;
  const std::string text = caption_text(caption_);
  const int room = w() - 2 * Fl::box_dx(box()) - glyph_width() - glyph_gap();
  fl_font(labelfont(), labelsize());
  text_width_ = static_cast<int>(fl_width(text.c_str()));
  if (text_width_ <= room || room <= 0 || labelsize() <= 1) return;
  // Widths grow almost in proportion to the size: from a size above that
  // guess, down to the first that fits.
  int size = std::clamp(labelsize() * room / text_width_ + 1, 1, labelsize() - 1);
  for (;; --size) {
    fl_font(labelfont(), size);
    text_width_ = static_cast<int>(fl_width(text.c_str()));
    if (text_width_ <= room || size == 1) break;
  }
  labelsize(size);
}

int BitButtonWidget::glyph_width() const { return glyph_ ? glyph_->fl().w() : 0; }

int BitButtonWidget::glyph_gap() const {
  return glyph_ && !caption_.empty() ? scale_.edge(kGlyphGap) : 0;
}

void BitButtonWidget::draw() {
  prepare_to_draw();
  draw_box(value() ? down_box() : box(), color());
  fl_font(labelfont(), labelsize());
  const int text_width = text_width_;
  const int glyph_width = this->glyph_width();
  const int gap = glyph_gap();
  // The content moves with the pressed face.
  const int pressed = value() ? scale_.edge(1) : 0;
  int left = x() + (w() - glyph_width - gap - text_width) / 2 + pressed;
  if (glyph_) {
    glyph_->fl().draw(left, y() + (h() - glyph_->fl().h()) / 2 + pressed);
    left += glyph_width + gap;
  }
  draw_label(left, y() + pressed, text_width + 2, h(), FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
  if (Fl::focus() == this) {
    // A dotted line inside the face, as wide as one pixel is at the scale.
    const int inset = scale_.edge(kFocusInset);
    for (int line = 0; line < scale_.edge(1); ++line) {
      const int in = inset + line;
      draw_focus(box(), x() + in, y() + in, w() - 2 * in, h() - 2 * in);
    }
  }
}

int BitButtonWidget::handle(int event) {
  switch (event) {
    case FL_PUSH:
    case FL_DRAG:
    case FL_RELEASE:
      // Only the left button presses a button.
      if (Fl::event_button() != FL_LEFT_MOUSE) return 1;
      break;
    case FL_KEYBOARD:
      if (Fl::focus() == this &&
          (Fl::event_key() == FL_Enter || Fl::event_key() == FL_KP_Enter)) {
        do_callback();
        return 1;
      }
      break;
    case FL_SHORTCUT:
      if (control_.props().is_default &&
          (Fl::event_key() == FL_Enter || Fl::event_key() == FL_KP_Enter)) {
        do_callback();
        return 1;
      }
      break;
    default:
      break;
  }
  return Fl_Button::handle(event);
}

}  // namespace ui::fltk
