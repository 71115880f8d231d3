// Legible text: WCAG 2's contrast ratio, and the colour a caption or label
// takes given the layout's colour, the face it is drawn on, the system's
// text colour and the high-contrast setting.
#include "ui/text_contrast.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

namespace {

struct RatioCase {
  std::uint32_t first;
  std::uint32_t second;
  double ratio;  // to two decimals
};

class ContrastRatioTest : public ::testing::TestWithParam<RatioCase> {};

TEST_P(ContrastRatioTest, IsWcagsRatioWhicheverColourComesFirst) {
  const RatioCase& c = GetParam();
  EXPECT_NEAR(ui::contrast_ratio(c.first, c.second), c.ratio, 0.005);
  EXPECT_DOUBLE_EQ(ui::contrast_ratio(c.first, c.second), ui::contrast_ratio(c.second, c.first));
}

INSTANTIATE_TEST_SUITE_P(
    Colours, ContrastRatioTest,
    ::testing::Values(RatioCase{0x000000, 0xFFFFFF, 21.0},   // the most there is
                      RatioCase{0xC0C0C0, 0xC0C0C0, 1.0},    // the same colour
                      RatioCase{0x808080, 0x7F7F7F, 1.01},   // one step apart
                      RatioCase{0x000000, 0xC0C0C0, 11.54},  // black on the classic face
                      RatioCase{0xFF0000, 0xFFFFFF, 4.0},    // red never reaches 4.5 on light
                      RatioCase{0xFF0000, 0xC0C0C0, 2.2},
                      RatioCase{0xFF0000, 0xD4D0C8, 2.6},   // Windows 2000's face
                      RatioCase{0xFF0000, 0xF0F0F0, 3.51},  // Vista's and Wine's
                      RatioCase{0xFF0000, 0x000000, 5.25},  // but does on black
                      RatioCase{0x0000FF, 0x000000, 2.44},  // blue on black does not
                      RatioCase{0x777777, 0xFFFFFF, 4.48},  // the grey just short of 4.5
                      RatioCase{0x767676, 0xFFFFFF, 4.54},  // the one just past it
                      RatioCase{0xFFFF00, 0xFFFFFF, 1.07}));

TEST(RelativeLuminanceTest, RunsFromBlackToWhiteWithGreenWeighingMost) {
  EXPECT_DOUBLE_EQ(ui::relative_luminance(0x000000), 0.0);
  EXPECT_NEAR(ui::relative_luminance(0xFFFFFF), 1.0, 1e-12);
  EXPECT_NEAR(ui::relative_luminance(0xFF0000), 0.2126, 1e-12);
  EXPECT_NEAR(ui::relative_luminance(0x00FF00), 0.7152, 1e-12);
  EXPECT_NEAR(ui::relative_luminance(0x0000FF), 0.0722, 1e-12);
  // sRGB's straight segment at the dark end.
  EXPECT_NEAR(ui::relative_luminance(0x0A0A0A), 10 / 255.0 / 12.92, 1e-12);
}

struct ChoiceCase {
  const char* name;
  ui::TextOnFace text;
  std::uint32_t drawn;
};

void PrintTo(const ChoiceCase& c, std::ostream* out) { *out << c.name; }

class LegibleTextColourTest : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(LegibleTextColourTest, KeepsTheLayoutsColourOnlyWhereItStandsOut) {
  EXPECT_EQ(ui::legible_text_colour(GetParam().text), GetParam().drawn);
}

constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kRed = 0xFF0000;
constexpr std::uint32_t kWindows2000Face = 0xD4D0C8;

INSTANTIATE_TEST_SUITE_P(
    Cases, LegibleTextColourTest,
    ::testing::Values(
        // The layout's colours on the faces of ordinary schemes: as designed.
        ChoiceCase{"BlackOnTheClassicFaceStaysBlack", {kBlack, ui::kClassicFace, kBlack, false},
                   kBlack},
        ChoiceCase{"RedOnTheClassicFaceStaysRed", {kRed, ui::kClassicFace, kBlack, false}, kRed},
        ChoiceCase{"RedOnWindows2000sFaceStaysRed", {kRed, kWindows2000Face, kBlack, false}, kRed},
        ChoiceCase{"RedOnVistasFaceStaysRed", {kRed, 0xF0F0F0, kBlack, false}, kRed},
        // Faces a text stands out from less than from the classic face.
        ChoiceCase{"RedOnAMidGreyFaceTakesTheSystemsText", {kRed, 0x808080, kBlack, false},
                   kBlack},
        ChoiceCase{"RedOnARedFaceTakesTheSystemsText", {kRed, 0xE00000, kWhite, false}, kWhite},
        // Dark system colours, without high contrast.
        ChoiceCase{
            "BlackOnABlackFaceTakesTheSystemsWhite", {kBlack, kBlack, kWhite, false}, kWhite},
        ChoiceCase{"RedOnABlackFaceStaysRed", {kRed, kBlack, kWhite, false}, kRed},
        ChoiceCase{"WhiteOnABlackFaceStaysWhite", {kWhite, kBlack, kWhite, false}, kWhite},
        ChoiceCase{
            "BlueOnABlackFaceTakesTheSystemsWhite", {0x0000FF, kBlack, kWhite, false}, kWhite},
        // Black text either side of WCAG's 4.5:1.
        ChoiceCase{"BlackOnAJustLegibleGreyStays", {kBlack, 0x757575, kWhite, false}, kBlack},
        ChoiceCase{"BlackOnAJustIllegibleGreyGoes", {kBlack, 0x747474, kWhite, false}, kWhite},
        // A system text colour that does not stand out either is still the
        // user's choice.
        ChoiceCase{"AnIllegibleSchemeIsTheSchemes", {kBlack, 0x101010, 0x202020, false}, 0x202020},
        // High contrast: the system's colours whatever the layout says.
        ChoiceCase{"HighContrastBlackTakesWhite", {kRed, kBlack, kWhite, true}, kWhite},
        ChoiceCase{"HighContrastWhiteTakesBlack", {kRed, kWhite, kBlack, true}, kBlack},
        ChoiceCase{
            "HighContrastOverridesALegibleLayout", {kBlack, kWhite, 0x00FFFF, true}, 0x00FFFF},
        ChoiceCase{"HighContrastLeavesTheSystemsOwn", {kWhite, kBlack, kWhite, true}, kWhite}),
    [](const ::testing::TestParamInfo<ChoiceCase>& c) { return std::string(c.param.name); });

}  // namespace
