// The pictures the program carries, inflated and decoded for the display's
// scale.
#include <algorithm>
#include <array>
#include <iterator>

#include "embedded_pictures.h"
#include "ui/picture/image.h"
#include "ui/picture/inflate.h"

namespace ui {
namespace {

using embedded::Deflated;

// A glyph's renderings, one for each of kGlyphPercents, in the same order.
using Renderings = std::array<const Deflated*, std::size(kGlyphPercents)>;

std::optional<Renderings> glyph_renderings(Picture picture) {
  using namespace embedded;
  switch (picture) {
    case Picture::GlyphProgram:
      return Renderings{&kGlyphProgram100, &kGlyphProgram125, &kGlyphProgram150,
                        &kGlyphProgram175, &kGlyphProgram200, &kGlyphProgram250,
                        &kGlyphProgram300};
    case Picture::GlyphNetwork:
      return Renderings{&kGlyphNetwork100, &kGlyphNetwork125, &kGlyphNetwork150,
                        &kGlyphNetwork175, &kGlyphNetwork200, &kGlyphNetwork250,
                        &kGlyphNetwork300};
    case Picture::GlyphManual:
      return Renderings{&kGlyphManual100, &kGlyphManual125, &kGlyphManual150,
                        &kGlyphManual175, &kGlyphManual200, &kGlyphManual250,
                        &kGlyphManual300};
    case Picture::GlyphBrochure:
      return Renderings{&kGlyphBrochure100, &kGlyphBrochure125, &kGlyphBrochure150,
                        &kGlyphBrochure175, &kGlyphBrochure200, &kGlyphBrochure250,
                        &kGlyphBrochure300};
    case Picture::GlyphAbort:
      return Renderings{&kGlyphAbort100, &kGlyphAbort125, &kGlyphAbort150, &kGlyphAbort175,
                        &kGlyphAbort200, &kGlyphAbort250, &kGlyphAbort300};
    case Picture::GlyphOk:
      return Renderings{&kGlyphOk100, &kGlyphOk125, &kGlyphOk150, &kGlyphOk175, &kGlyphOk200,
                        &kGlyphOk250, &kGlyphOk300};
    default:
      return std::nullopt;
  }
}

const Deflated* embedded_file(Picture picture, int percent) {
  switch (picture) {
    case Picture::Empty: return nullptr;
    case Picture::Background: return &embedded::kBackground;
    case Picture::ProgramIcon: return &embedded::kProgramIcon;
    default: break;
  }
  const std::optional<Renderings> renderings = glyph_renderings(picture);
  const auto* at = std::find(std::begin(kGlyphPercents), std::end(kGlyphPercents), percent);
  if (!renderings || at == std::end(kGlyphPercents)) return nullptr;
  return (*renderings)[static_cast<std::size_t>(at - std::begin(kGlyphPercents))];
}

// The scale a glyph is drawn from: the least of kGlyphPercents at or above
// the display's, or the greatest where the display's is above them all.
int rendering_percent(const Scale& scale) {
  for (int percent : kGlyphPercents) {
    if (percent * Scale::kDesignDpi >= scale.dpi() * 100) return percent;
  }
  return std::end(kGlyphPercents)[-1];
}

// `image` at `side` pixels square: reduced where it is larger, stretched
// where it is smaller (a display above every rendering's scale).
Image resized(Image image, int side) {
  if (image.width == side && image.height == side) return image;
  if (image.width > side) return reduced(image, side, side);
  return scaled(image, side, side);
}

std::optional<Image> load_glyph(Picture picture, const Scale& scale) {
  const int percent = rendering_percent(scale);
  std::optional<Image> drawn = decode_glyph_bmp(picture_bytes(picture, percent));
  if (!drawn) return std::nullopt;
  // Each rendering is its design size times its scale, to the pixel.
  const int design_side = (drawn->width * 100 + percent / 2) / percent;
  const int side = scale.edge(design_side);
  if (drawn->width == side) return drawn;
  Image glyph = resized(std::move(*drawn), side);
  key_bottom_left(glyph);
  return glyph;
}

}  // namespace

std::vector<std::uint8_t> picture_bytes(Picture picture, int percent) {
  const Deflated* file = embedded_file(picture, percent);
  return file ? inflate(file->bytes, file->size) : std::vector<std::uint8_t>();
}

std::optional<Image> load_picture(Picture picture, const Scale& scale) {
  switch (picture) {
    case Picture::Empty: return std::nullopt;
    case Picture::Background: return decode_jpeg(picture_bytes(picture));
    case Picture::ProgramIcon: return load_icon(scale.edge(32));
    default: return load_glyph(picture, scale);
  }
}

std::optional<Image> load_icon(int size) {
  const std::vector<std::uint8_t> bytes = picture_bytes(Picture::ProgramIcon);
  // The entries the icon has, smallest first; the first at or above `size`.
  constexpr int kSides[] = {16, 20, 24, 32, 40, 48, 64};
  const int* side = std::find_if(std::begin(kSides), std::end(kSides),
                                 [size](int entry) { return entry >= size; });
  if (side == std::end(kSides)) --side;
  std::optional<Image> entry = decode_ico(bytes, *side);
  if (!entry) return std::nullopt;
  return resized(std::move(*entry), size);
}

}  // namespace ui
