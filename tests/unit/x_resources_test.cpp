// The display's resolution as X11 desktops announce it, read from the text
// of the root window's resource database.
#include <gtest/gtest.h>

#include "ui/fltk/x_resources.h"

namespace {

TEST(XftDpi, IsReadFromTheResourceDatabase) {
  struct {
    const char* resources;
    std::optional<double> dpi;
  } cases[] = {
      {"Xft.dpi:\t192\n", 192},
      {"Xft.antialias:\t1\nXft.dpi:\t144\nXft.hinting:\t1\n", 144},
      {"Xft.dpi: 124.8", 124.8},  // 130 %, without a final newline
      {"  Xft.dpi :\t120  \n", 120},
      {"Xft.dpi:\t96\nXft.dpi:\t192\n", 192},  // the later line wins
      {"", std::nullopt},
      {"Xcursor.size:\t48\n", std::nullopt},
      {"Xft.dpix:\t192\n", std::nullopt},
      {"*.dpi:\t192\n", std::nullopt},
      {"Xft.dpi:\tlarge\n", std::nullopt},
      {"Xft.dpi:\t\n", std::nullopt},
      {"Xft.dpi:\t-96\n", std::nullopt},
      {"Xft.dpi:\t1,5\n", std::nullopt},  // a decimal comma is no number here
      {"Xft.dpi\t192\n", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ui::fltk::xft_dpi(c.resources), c.dpi) << c.resources;
}

}  // namespace
