#include "ui/fltk/server_picture.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>
#include <FL/x.H>
#include <X11/Xutil.h>

#include <cstdint>
#include <vector>

namespace ui::fltk {
namespace {

// Where a channel of 8 bits sits in a pixel of the format, or -1 where the
// format keeps it some other way.
int shift_of(int shift, int mask) { return mask == 0xFF ? shift : -1; }

}  // namespace

std::unique_ptr<ServerPicture> ServerPicture::upload(const Image& image) {
  int event_base = 0, error_base = 0;
  if (image.width <= 0 || image.height <= 0 ||
      !XRenderQueryExtension(fl_display, &event_base, &error_base)) {
    return nullptr;
  }
  XRenderPictFormat* format = XRenderFindVisualFormat(fl_display, fl_visual->visual);
  if (!format || format->type != PictTypeDirect) return nullptr;
  const XRenderDirectFormat& direct = format->direct;
  const int red = shift_of(direct.red, direct.redMask);
  const int green = shift_of(direct.green, direct.greenMask);
  const int blue = shift_of(direct.blue, direct.blueMask);
  if (red < 0 || green < 0 || blue < 0) return nullptr;
  const int alpha = direct.alphaMask ? shift_of(direct.alpha, direct.alphaMask) : -1;

  // The picture is opaque; its pixels in the window's own layout.
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(image.width) * image.height);
  const std::uint8_t* in = image.rgba.data();
  for (std::uint32_t& pixel : pixels) {
    pixel = std::uint32_t{in[0]} << red | std::uint32_t{in[1]} << green |
            std::uint32_t{in[2]} << blue | (alpha >= 0 ? std::uint32_t{0xFF} << alpha : 0);
    in += 4;
  }
  const auto width = static_cast<unsigned>(image.width);
  const auto height = static_cast<unsigned>(image.height);
  const Pixmap pixmap = XCreatePixmap(fl_display, RootWindow(fl_display, fl_screen), width,
                                      height, static_cast<unsigned>(format->depth));
  XImage* upload = XCreateImage(fl_display, fl_visual->visual,
                                static_cast<unsigned>(format->depth), ZPixmap, 0,
                                reinterpret_cast<char*>(pixels.data()), width, height, 32, 0);
  if (!upload || upload->bits_per_pixel != 32) {  // a server that packs 24 bits: not this way
    if (upload) {
      upload->data = nullptr;  // the vector's
      XDestroyImage(upload);
    }
    XFreePixmap(fl_display, pixmap);
    return nullptr;
  }
  // The pixels are in this machine's byte order; Xlib swaps them if the
  // server's differs.
  const std::uint32_t probe = 1;
  upload->byte_order = *reinterpret_cast<const std::uint8_t*>(&probe) ? LSBFirst : MSBFirst;
  const GC gc = XCreateGC(fl_display, pixmap, 0, nullptr);
  XPutImage(fl_display, pixmap, gc, upload, 0, 0, 0, 0, width, height);
  XFreeGC(fl_display, gc);
  upload->data = nullptr;  // the vector's
  XDestroyImage(upload);

  // Beyond its edges the picture continues its edge pixels, as the
  // program's own stretching does.
  XRenderPictureAttributes attributes{};
  attributes.repeat = RepeatPad;
  const ::Picture picture = XRenderCreatePicture(fl_display, pixmap, format, CPRepeat, &attributes);
  XFreePixmap(fl_display, pixmap);  // the picture holds on to it
  XRenderSetPictureFilter(fl_display, picture, const_cast<char*>(FilterBilinear), nullptr, 0);
  return std::unique_ptr<ServerPicture>(
      new ServerPicture(picture, format, image.width, image.height));
}

ServerPicture::~ServerPicture() {
  if (fl_display) XRenderFreePicture(fl_display, picture_);
}

void ServerPicture::draw(int x, int y, int width, int height) const {
  if (width <= 0 || height <= 0) return;
  // Each target pixel's centre, mapped into the source: pixel centres onto
  // pixel centres, as in the program's own stretching.
  XTransform scale{{{XDoubleToFixed(static_cast<double>(width_) / width), 0, 0},
                    {0, XDoubleToFixed(static_cast<double>(height_) / height), 0},
                    {0, 0, XDoubleToFixed(1)}}};
  XRenderSetPictureTransform(fl_display, picture_, &scale);
  const ::Picture target = XRenderCreatePicture(fl_display, fl_window, format_, 0, nullptr);
  if (Fl_Region clip = fl_clip_region()) XRenderSetPictureClipRegion(fl_display, target, clip);
  XRenderComposite(fl_display, PictOpSrc, picture_, None, target, 0, 0, 0, 0, x, y,
                   static_cast<unsigned>(width), static_cast<unsigned>(height));
  XRenderFreePicture(fl_display, target);
}

}  // namespace ui::fltk
