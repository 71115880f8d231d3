// A picture kept on the X server and stretched there (the RENDER extension),
// so that a stretched background costs the program one upload of its small
// source instead of stretching every pixel and sending them all.
#pragma once

#include <X11/extensions/Xrender.h>

#include <memory>

#include "ui/picture/image.h"

namespace ui::fltk {

class ServerPicture {
 public:
  // Null where the server or its visual cannot take the picture this way;
  // the caller then stretches it itself.
  static std::unique_ptr<ServerPicture> upload(const Image& image);
  ~ServerPicture();
  ServerPicture(const ServerPicture&) = delete;
  ServerPicture& operator=(const ServerPicture&) = delete;

  // Draws the picture stretched to fill x, y, width, height of FLTK's
  // current drawable, bilinearly, within FLTK's current clip.
  void draw(int x, int y, int width, int height) const;

 private:
  ServerPicture(::Picture picture, XRenderPictFormat* format, int width, int height)
      : picture_(picture), format_(format), width_(width), height_(height) {}

  ::Picture picture_;
  XRenderPictFormat* format_;  // the window's, which the source shares
  int width_;
  int height_;
};

}  // namespace ui::fltk
