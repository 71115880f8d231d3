// Decoded pictures, and the decoders for the formats the program carries.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "ui/scale.h"
#include "ui/types.h"

namespace ui {

// Top-down rows of RGBA pixels.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
  friend bool operator==(const Image&, const Image&) = default;
};

// A baseline or progressive JPEG, decoded with libjpeg; nothing on any error.
std::optional<Image> decode_jpeg(std::span<const std::uint8_t> bytes);

// An uncompressed 24-bit Windows bitmap. Its bottom-left pixel's colour is
// the transparent one, as the glyphs of bitmap buttons are drawn.
std::optional<Image> decode_glyph_bmp(std::span<const std::uint8_t> bytes);

// The entry of a Windows icon that is `size` pixels square (4, 8, 24 or 32
// bits per pixel, BMP-coded, with its AND mask for transparency).
std::optional<Image> decode_ico(std::span<const std::uint8_t> bytes, int size);

// `source` stretched (or shrunk) to width x height, bilinearly. A stretched
// picture is drawn many times larger than it is stored, so this is fixed-point
// and quick rather than general.
Image scaled(const Image& source, int width, int height);

// `source` made smaller, each target pixel the average of the source area it
// covers (fractions of pixels weighed by how much of them it covers): a
// drawing reduced this way keeps its lines and colours without aliasing.
Image reduced(const Image& source, int width, int height);

// Makes the colour of the bottom-left pixel transparent wherever it occurs,
// and every other pixel opaque: how the glyphs of bitmap buttons are drawn.
void key_bottom_left(Image& image);

// The display scales, in percent, that the glyphs are drawn for.
inline constexpr int kGlyphPercents[] = {100, 125, 150, 175, 200, 250, 300};

// The embedded file behind a picture of the program, inflated: a glyph as
// drawn for a display at `percent` (one of kGlyphPercents); every other
// picture has one file. Empty for a picture the program does not carry.
std::vector<std::uint8_t> picture_bytes(Picture picture, int percent = 100);

// A picture of the program decoded for a display at `scale`. A glyph comes
// from its rendering for the nearest scale at or above, reduced where the
// scale lies between two, and is round(side * scale) pixels square. The
// background is the same at every scale: its control stretches it.
std::optional<Image> load_picture(Picture picture, const Scale& scale = {});

// The program icon, `size` pixels square: its entry of that size, else the
// next larger one reduced (or the largest stretched).
std::optional<Image> load_icon(int size);

}  // namespace ui
