// The layouts drawn at a display's scale: edges land at round(x * s), so
// controls keep their order, their gaps and their places in the window at
// every scale from 100 % to 300 %.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "app/about_box.h"
#include "app/main_form.h"
#include "support/recording_platform.h"
#include "ui/application.h"
#include "ui/headless/headless_backend.h"
#include "ui/scale.h"

namespace {

// The resolutions of the common display settings, and odd ones between.
const double kDpis[] = {96, 100, 110, 120, 124.8, 130, 144, 150, 168, 180, 192, 216, 240, 288};

TEST(Scale, EdgesLandAtTheirScaledPlaceRoundedHalfUp) {
  struct {
    double dpi;
    int x, expected;
  } cases[] = {{96, 385, 385},   {120, 385, 481},  {120, 218, 273},  {144, 385, 578},
               {144, 218, 327},  {192, 385, 770},  {192, 218, 436},  {144, 11, 17},
               {120, 11, 14},    {124.8, 10, 13},  {288, 346, 1038}, {144, -3, -5},
               {144, 0, 0},      {168, 131, 229}};
  for (const auto& c : cases) {
    EXPECT_EQ(ui::Scale(c.dpi).edge(c.x), c.expected) << c.x << " at " << c.dpi << " dpi";
  }
}

TEST(Scale, ResolutionsOutsideTheRangeCountAsTheDesigns) {
  for (double dpi : {0.0, -96.0, 72.0, 95.9, 481.0, 1e9}) {
    EXPECT_TRUE(ui::Scale(dpi).is_design()) << dpi;
  }
  EXPECT_EQ(ui::Scale(480).factor(), 5);
  EXPECT_EQ(ui::Scale().dpi(), 96);
}

// Rectangles that meet still meet, and a rectangle keeps its far edge where
// its neighbour's near edge would be: sizes follow the edges.
TEST(Scale, RectanglesThatMeetStillMeet) {
  const ui::Rect left{10, 170, 131, 36};
  const ui::Rect right{141, 170, 225, 36};
  for (double dpi : kDpis) {
    const ui::Scale scale(dpi);
    const ui::Rect a = scale.rect(left);
    const ui::Rect b = scale.rect(right);
    EXPECT_EQ(a.left + a.width, b.left) << dpi;
    EXPECT_EQ(a.top, b.top) << dpi;
    EXPECT_EQ(a.height, b.height) << dpi;
  }
}

// Centred as today: the same gap on either side, to within a pixel.
TEST(Scale, AWindowIsCentredInItsArea) {
  struct {
    ui::Rect area;
    ui::Size size;
    ui::Rect expected;
  } cases[] = {{{0, 0, 1024, 768}, {385, 218}, {319, 275, 385, 218}},
               {{0, 0, 1024, 768}, {770, 436}, {127, 166, 770, 436}},
               {{100, 30, 800, 600}, {401, 254}, {299, 203, 401, 254}},
               {{0, 0, 640, 480}, {770, 436}, {-65, 22, 770, 436}}};
  for (const auto& c : cases) EXPECT_EQ(ui::centred(c.area, c.size), c.expected);
}

struct Placed {
  std::string name;
  ui::Rect bounds;
};

// Every button of both windows at `scale`, as the window model lays it out.
std::vector<Placed> buttons_of(const ui::Form& form, const ui::Scale& scale) {
  std::vector<Placed> placed;
  for (const auto& control : form.controls()) {
    if (control->props().kind == ui::ControlKind::BitButton) {
      placed.push_back({std::string(control->name()), scale.rect(control->props().bounds)});
    }
  }
  return placed;
}

bool overlap(const ui::Rect& a, const ui::Rect& b) {
  return a.left < b.left + b.width && b.left < a.left + a.width && a.top < b.top + b.height &&
         b.top < a.top + a.height;
}

class ScaledLayouts : public ::testing::Test {
 protected:
  ui::headless::HeadlessBackend backend;
  ui::Application application{backend};
  testing_support::RecordingPlatform platform;
};

TEST_F(ScaledLayouts, ButtonsStayApartInsideTheirWindowAtEveryScale) {
  platform.present.insert("D:\\Handbuch.pdf");
  auto& main_form = application.create_form<app::TForm1>(platform);
  auto& about = application.create_form<app::TAbout>();
  for (const ui::Form* form : {static_cast<const ui::Form*>(&main_form),
                               static_cast<const ui::Form*>(&about)}) {
    const std::vector<Placed> design = buttons_of(*form, ui::Scale());
    for (double dpi : kDpis) {
      const ui::Scale scale(dpi);
      const ui::Size client = scale.size(form->props().client_size);
      const std::vector<Placed> placed = buttons_of(*form, scale);
      for (std::size_t i = 0; i < placed.size(); ++i) {
        const ui::Rect& r = placed[i].bounds;
        EXPECT_GE(r.left, 0) << placed[i].name << " at " << dpi;
        EXPECT_LE(r.left + r.width, client.width) << placed[i].name << " at " << dpi;
        EXPECT_LE(r.top + r.height, client.height) << placed[i].name << " at " << dpi;
        // Its size is its design size times the scale, give or take the
        // rounding of its two edges.
        EXPECT_NEAR(r.width, design[i].bounds.width * scale.factor(), 1) << placed[i].name;
        EXPECT_NEAR(r.height, design[i].bounds.height * scale.factor(), 1) << placed[i].name;
        for (std::size_t j = i + 1; j < placed.size(); ++j) {
          EXPECT_FALSE(overlap(r, placed[j].bounds))
              << placed[i].name << " and " << placed[j].name << " at " << dpi;
        }
      }
    }
  }
}

TEST_F(ScaledLayouts, TheMainWindowsClientAreaIsItsDesignTimesTheScale) {
  platform.present.insert("D:\\Handbuch.pdf");
  auto& main_form = application.create_form<app::TForm1>(platform);
  struct {
    double dpi;
    ui::Size client;
  } cases[] = {{96, {385, 218}}, {120, {481, 273}}, {144, {578, 327}}, {192, {770, 436}},
               {288, {1155, 654}}};
  for (const auto& c : cases) {
    EXPECT_EQ(ui::Scale(c.dpi).size(main_form.props().client_size), c.client) << c.dpi;
  }
}

}  // namespace
