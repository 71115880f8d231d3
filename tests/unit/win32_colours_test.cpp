// The Win32 backend's colours, with the system's answers stood in: the
// program's real forms in real windows, drawn into bitmaps as the system
// prints a window (WM_PRINTCLIENT to the form and to each shown control).
// High contrast and a change of colours while the menu is open are tested
// here, as a running Wine can give neither.
#include <windows.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/about_box.h"
#include "app/main_form.h"
#include "support/recording_platform.h"
#include "support/win32_printed.h"
#include "ui/application.h"
#include "ui/win32/win32_backend.h"

namespace {

using testing_support::Printed;

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kYellow = RGB(255, 255, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kClassicFace = RGB(0xD4, 0xD0, 0xC8);  // Windows 2000's
constexpr COLORREF kMidGrey = RGB(0x80, 0x80, 0x80);

// What the tests make the system say.
class StoodInColours final : public ui::win32::SystemColours {
 public:
  COLORREF colour(int index) const override {
    const auto found = colours.find(index);
    return found != colours.end() ? found->second : GetSysColor(index);
  }
  bool high_contrast() const override { return high_contrast_on; }

  // Button face, button text, window text, high contrast.
  void set(COLORREF face, COLORREF button_text, COLORREF window_text, bool high_contrast) {
    colours = {
        {COLOR_BTNFACE, face}, {COLOR_BTNTEXT, button_text}, {COLOR_WINDOWTEXT, window_text}};
    high_contrast_on = high_contrast;
  }

  std::map<int, COLORREF> colours;
  bool high_contrast_on = false;
};

// Points of the main window where only the picture shows.
const std::vector<POINT> kPicturePoints{{5, 5}, {375, 100}, {378, 210}, {200, 163}};

class Win32ColoursTest : public ::testing::Test {
 protected:
  // The menu with every button, on the colours the system says now.
  HWND open_menu() {
    platform.present = {"D:\\NetClient.EXE", "D:\\Handbuch.pdf", "D:\\Prospekt.pdf"};
    menu = &application.create_form<app::TForm1>(platform);
    return window_of(*menu);
  }
  HWND open_about() {
    app::TAbout& about = application.create_form<app::TAbout>();
    about.show();
    return window_of(about);
  }
  static HWND window_of(const ui::Form& form) { return reinterpret_cast<HWND>(form.handle()); }
  static HWND control(HWND form, const wchar_t* caption) {
    for (HWND child = GetWindow(form, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
      wchar_t text[128] = L"";
      GetWindowTextW(child, text, 128);
      if (std::wstring(text) == caption) return child;
    }
    return nullptr;
  }
  // The right half of a button inside its frame and focus mark: its
  // caption's, clear of the glyph on the left.
  static RECT caption_half(HWND form, const wchar_t* caption) {
    const RECT place = Printed::place_of(form, control(form, caption));
    return {(place.left + place.right) / 2 + 4, place.top + 5, place.right - 5, place.bottom - 5};
  }
  // The focus mark's left edge inside a button.
  static RECT focus_edge(HWND form, const wchar_t* caption) {
    const RECT place = Printed::place_of(form, control(form, caption));
    return {place.left + 4, place.top + 5, place.left + 5, place.bottom - 5};
  }
  static RECT whole(HWND form, const wchar_t* caption) {
    return Printed::place_of(form, control(form, caption));
  }

  StoodInColours system;
  ui::win32::Win32Backend backend{system};
  testing_support::RecordingPlatform platform;
  ui::Application application{backend};
  app::TForm1* menu = nullptr;
};

// The menu on one scheme of system colours.
struct MenuCase {
  const char* name;
  COLORREF face;
  COLORREF button_text;
  bool high_contrast;
  COLORREF captions;  // what the layout's black captions are drawn in
  COLORREF beenden;   // what the layout's red "Beenden" is drawn in
  bool picture;       // whether the picture shows behind the buttons
};

void PrintTo(const MenuCase& c, std::ostream* out) { *out << c.name; }

class Win32MenuColoursTest : public Win32ColoursTest,
                             public ::testing::WithParamInterface<MenuCase> {};

TEST_P(Win32MenuColoursTest, CaptionsFocusMarkAndPictureTakeTheColoursTheyShould) {
  const MenuCase& c = GetParam();
  system.set(c.face, c.button_text, kGreen, c.high_contrast);
  const HWND form = open_menu();
  ASSERT_EQ(GetFocus(), control(form, L"&Beenden"));
  const Printed printed(form);
  for (const wchar_t* caption :
       {L"Programm installieren", L"Netzwerkarbeitsplatztreiber installieren", L"Handbuch lesen",
        L"Prospekt lesen"}) {
    EXPECT_GT(printed.count(caption_half(form, caption), c.captions), 40) << caption;
  }
  EXPECT_GT(printed.count(caption_half(form, L"&Beenden"), c.beenden), 10);
  if (c.beenden != kRed) {
    EXPECT_EQ(printed.count_reds(caption_half(form, L"&Beenden")), 0);
  }
  // The focus mark, dotted in the system's button text.
  EXPECT_GE(printed.count(focus_edge(form, L"&Beenden"), c.button_text), 8);
  EXPECT_EQ(printed.count(focus_edge(form, L"Handbuch lesen"), c.button_text), 0);
  for (const POINT& point : kPicturePoints) {
    EXPECT_EQ(printed.at(point.x, point.y) != c.face, c.picture) << point.x << "," << point.y;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Schemes, Win32MenuColoursTest,
    ::testing::Values(
        // Red on Windows 2000's face is 2.6:1, more than on the classic grey it
        // was chosen on: "Beenden" stays red, as designed.
        MenuCase{"Classic", kClassicFace, kBlack, false, kBlack, kRed, true},
        // A mid-grey face that red does not stand out from (1:1).
        MenuCase{"MidGrey", kMidGrey, kBlack, false, kBlack, kBlack, true},
        // On black the black captions take the system's white; red, 5.25:1, stays.
        MenuCase{"Dark", kBlack, kWhite, false, kWhite, kRed, true},
        // High contrast: the system's colours for all, and no picture.
        MenuCase{"HighContrastBlack", kBlack, kYellow, true, kYellow, kYellow, false},
        MenuCase{"HighContrastWhite", kWhite, kBlack, true, kBlack, kBlack, false}),
    [](const ::testing::TestParamInfo<MenuCase>& c) { return std::string(c.param.name); });

TEST_F(Win32ColoursTest, HighContrastDrawsTheAboutBoxsLabelsInTheSystemsWindowText) {
  system.set(kWhite, kYellow, kGreen, true);
  const HWND about = open_about();
  const Printed printed(about);
  for (const wchar_t* label : {L"CD-Quendal 98", L"Copyright 1998 Tarvolin Software GmbH",
                               L"Internet: www.tarvolin.example"}) {
    const RECT area = whole(about, label);
    EXPECT_EQ(printed.count_others(area, kWhite, kGreen), 0)
        << "every pixel of the label is the face, the system's window text or a mix of them";
    EXPECT_GT(printed.count(area, kGreen), 20) << label;
  }
  EXPECT_GT(printed.count(caption_half(about, L"OK"), kYellow), 5);
  EXPECT_GE(printed.count(focus_edge(about, L"OK"), kYellow), 4);
  EXPECT_EQ(printed.at(5, 5), kWhite);
}

TEST_F(Win32ColoursTest, OrdinaryColoursKeepTheRedTitleOnlyWhereItStandsOut) {
  system.set(kBlack, kWhite, kWhite, false);
  const HWND about = open_about();
  const Printed printed(about);
  EXPECT_GT(printed.count_reds(whole(about, L"CD-Quendal 98")), 40);
  EXPECT_GT(printed.count(whole(about, L"Copyright 1998 Tarvolin Software GmbH"), kWhite), 40);
}

// After a change of the system's colours the window is to be drawn again,
// all of it, and what it draws has the new colours: the glyphs too, which
// lie on the face.
void expect_repainted_with_new_colours(HWND form, const std::vector<HWND>& controls) {
  RECT update;
  EXPECT_TRUE(GetUpdateRect(form, &update, FALSE));
  for (HWND control : controls) EXPECT_TRUE(GetUpdateRect(control, &update, FALSE));
}

TEST_F(Win32ColoursTest, AChangeOfColoursWhileTheMenuIsOpenRepaintsItInTheNewOnes) {
  system.set(kClassicFace, kBlack, kBlack, false);
  const HWND form = open_menu();
  const HWND install = control(form, L"Programm installieren");
  {
    const Printed before(form);
    EXPECT_GT(before.count(caption_half(form, L"Programm installieren"), kBlack), 40);
  }
  ValidateRect(form, nullptr);
  ValidateRect(install, nullptr);

  system.set(kBlack, kWhite, kWhite, false);
  SendMessageW(form, WM_SYSCOLORCHANGE, 0, 0);

  expect_repainted_with_new_colours(form, {install, control(form, L"&Beenden")});
  const Printed after(form);
  EXPECT_GT(after.count(caption_half(form, L"Programm installieren"), kWhite), 40);
  // The glyph's transparent parts show the new face, not the old one.
  const RECT button = whole(form, L"Programm installieren");
  EXPECT_EQ(after.count({button.left + 3, button.top + 3, button.right - 3, button.bottom - 3},
                        kClassicFace),
            0);
}

TEST_F(Win32ColoursTest, TurningHighContrastOnWhileTheMenuIsOpenRepaintsItWithoutThePicture) {
  system.set(kClassicFace, kBlack, kBlack, false);
  const HWND form = open_menu();
  ValidateRect(form, nullptr);

  system.set(kBlack, kYellow, kGreen, true);
  SendMessageW(form, WM_SETTINGCHANGE, SPI_SETHIGHCONTRAST, 0);

  expect_repainted_with_new_colours(form, {control(form, L"&Beenden")});
  const Printed after(form);
  for (const POINT& point : kPicturePoints) EXPECT_EQ(after.at(point.x, point.y), kBlack);
  EXPECT_GT(after.count(caption_half(form, L"&Beenden"), kYellow), 10);
}

TEST_F(Win32ColoursTest, OtherSettingsLeaveTheWindowAsItIs) {
  system.set(kClassicFace, kBlack, kBlack, false);
  const HWND form = open_menu();
  ValidateRect(form, nullptr);
  SendMessageW(form, WM_SETTINGCHANGE, SPI_SETWORKAREA, 0);
  RECT update;
  EXPECT_FALSE(GetUpdateRect(form, &update, FALSE));
}

}  // namespace
