#include "ui/text_contrast.h"

#include <cmath>

namespace ui {
namespace {

// One sRGB channel, 0 to 255, in linear light.
double linear(std::uint32_t channel) {
  const double value = channel / 255.0;
  return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

}  // namespace

double relative_luminance(std::uint32_t rgb) {
  return 0.2126 * linear(rgb >> 16 & 0xFF) + 0.7152 * linear(rgb >> 8 & 0xFF) +
         0.0722 * linear(rgb & 0xFF);
}

double contrast_ratio(std::uint32_t first, std::uint32_t second) {
  const double a = relative_luminance(first);
  const double b = relative_luminance(second);
  return a > b ? (a + 0.05) / (b + 0.05) : (b + 0.05) / (a + 0.05);
}

std::uint32_t legible_text_colour(const TextOnFace& text) {
  if (text.high_contrast) return text.system_text;
  return contrast_ratio(text.layout, text.face) >= kLegibleContrast ? text.layout
                                                                    : text.system_text;
}

}  // namespace ui
