// The FLTK widgets behind the model's controls.
#pragma once

#include <FL/Fl_Button.H>
#include <FL/Fl_RGB_Image.H>
#include <FL/Fl_Widget.H>

#include <memory>
#include <string>
#include <vector>

#include "ui/fltk/server_picture.h"
#include "ui/form.h"
#include "ui/picture/image.h"
#include "ui/scale.h"

namespace ui::fltk {

Fl_Color to_fl_color(Color color);
Fl_Font to_fl_font(std::string_view family, FontStyle style);

// A widget with work to do before its first drawing (fonts to open, a
// picture to stretch), which its window has it do before it is mapped, so
// that the first paint follows the map at once.
class PreparedWidget {
 public:
  virtual void prepare_to_draw() = 0;

 protected:
  ~PreparedWidget() = default;
};

// Pixels that an Fl_RGB_Image shows; the image does not copy them.
class PixelImage {
 public:
  explicit PixelImage(Image image);
  Fl_RGB_Image& fl() { return *fl_; }

 private:
  Image image_;
  std::unique_ptr<Fl_RGB_Image> fl_;
};

// A picture stretched to the widget's size. A right click opens the
// control's popup menu, if it has one; nothing else reacts.
class PictureWidget final : public Fl_Widget, public PreparedWidget {
 public:
  PictureWidget(Control& control, const Rect& bounds, const Scale& scale,
                std::optional<Image> picture);
  void prepare_to_draw() override;
  void draw() override;
  int handle(int event) override;

 private:
  void open_popup_menu();

  Control& control_;
  Scale scale_;  // of its popup menu's text
  std::optional<Image> picture_;
  std::unique_ptr<ServerPicture> on_server_;  // where the server stretches it
  bool uploaded_ = false;                     // or has been asked to
  Image stretched_;                           // where the program does
};

// A push button drawn as a bitmap button: its glyph left of its caption, the
// two centred together, 4 pixels apart (at the display's scale). Left
// clicks, Space and Enter while focused, its '&' accelerator, and Enter
// anywhere when it is the default button all click it.
class BitButtonWidget final : public Fl_Button, public PreparedWidget {
 public:
  BitButtonWidget(Control& control, const Rect& bounds, const Scale& scale, const Font& font,
                  std::unique_ptr<PixelImage> glyph);
  void prepare_to_draw() override;
  void draw() override;
  int handle(int event) override;

 private:
  int glyph_width() const;
  int glyph_gap() const;  // between glyph and caption, where there are both

  Control& control_;
  Scale scale_;
  std::string caption_;
  std::string tooltip_;
  std::unique_ptr<PixelImage> glyph_;
  int text_width_ = -1;  // the caption's, in its font (made to fit); measured once
};

}  // namespace ui::fltk
