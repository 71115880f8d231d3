#include "ui/text_contrast.h"

namespace ui {
namespace {

// x to the power of 2.4, for 0 < x <= 1: the fifth root of x^12, by Newton's
// method from x^2, which lies above it. (A maths library's pow would be the
// largest part of this on Windows, 13 KB.) Each step comes down towards the
// root; where a step no longer does, the root is as close as a double gets.
double power_2_4(double x) {
  const double x4 = x * x * x * x;
  const double x12 = x4 * x4 * x4;
  double root = x * x;
  for (;;) {
    const double root4 = root * root * root * root;
    const double next = (4 * root + x12 / root4) / 5;
    if (!(next < root)) return root;
    root = next;
  }
}

// One sRGB channel, 0 to 255, in linear light.
double linear(std::uint32_t channel) {
  const double value = channel / 255.0;
  return value <= 0.04045 ? value / 12.92 : power_2_4((value + 0.055) / 1.055);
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
  const double as_designed = contrast_ratio(text.layout, kClassicFace);
  const double needed = as_designed < kLegibleContrast ? as_designed : kLegibleContrast;
  return contrast_ratio(text.layout, text.face) >= needed ? text.layout : text.system_text;
}

}  // namespace ui
