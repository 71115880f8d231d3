// Whether a text can be read on what it is drawn on, as WCAG 2 measures it,
// and the colour a caption or label is drawn in so that it can. Colours are
// 0xRRGGBB values, as in Color::rgb.
#pragma once

#include <cstdint>

namespace ui {

// The contrast WCAG 2 asks of text against its background (success
// criterion 1.4.3).
inline constexpr double kLegibleContrast = 4.5;

// The button face the layouts' colours were chosen on: Windows' classic
// grey. A colour that stands out from another face at least as much as it
// does from this one reads there as its designer meant it to.
inline constexpr std::uint32_t kClassicFace = 0xC0C0C0;

// The relative luminance of a colour: 0 for black, 1 for white.
double relative_luminance(std::uint32_t rgb);

// The contrast ratio of two colours, from 1 (the same) to 21 (black and
// white); the order does not matter.
double contrast_ratio(std::uint32_t first, std::uint32_t second);

// A text the layout gives a colour of its own, and what the system says.
struct TextOnFace {
  std::uint32_t layout = 0;       // the colour the layout asks for
  std::uint32_t face = 0;         // what the text is drawn on
  std::uint32_t system_text = 0;  // the system's text colour for that face
  bool high_contrast = false;     // the user asked the system for high contrast
};

// The colour to draw the text in: the layout's where it stands out from the
// face, the system's where it does not, and the system's always while high
// contrast is on, which the user chose for every program to follow. A text
// stands out where it reaches WCAG's 4.5:1, or the contrast it has on the
// classic face if that is less: the red "Beenden" (2.2:1 there) stays red on
// the light greys of every ordinary scheme, as designed, and on black; black
// captions keep to 4.5:1 and turn to the system's text on a dark face.
std::uint32_t legible_text_colour(const TextOnFace& text);

}  // namespace ui
