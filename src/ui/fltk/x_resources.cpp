#include "ui/fltk/x_resources.h"

namespace ui::fltk {
namespace {

constexpr std::string_view kName = "Xft.dpi";

bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// A plain decimal number, "192" or "124.8", and nothing after it but blanks.
// Read by hand: the C library's readers follow the locale, where a comma may
// be the decimal point.
std::optional<double> decimal(std::string_view text) {
  double value = 0;
  double unit = 1;
  bool digits = false;
  bool fraction = false;
  std::size_t i = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (is_digit(c)) {
      digits = true;
      if (fraction) {
        unit /= 10;
        value += (c - '0') * unit;
      } else {
        value = value * 10 + (c - '0');
      }
    } else if (c == '.' && !fraction) {
      fraction = true;
    } else {
      break;
    }
  }
  while (i < text.size() && is_blank(text[i])) ++i;
  if (!digits || i != text.size()) return std::nullopt;
  return value;
}

}  // namespace

std::optional<double> xft_dpi(std::string_view resources) {
  std::optional<double> found;
  while (!resources.empty()) {
    const std::size_t end = resources.find('\n');
    std::string_view line = resources.substr(0, end);
    resources = end == std::string_view::npos ? std::string_view() : resources.substr(end + 1);
    while (!line.empty() && is_blank(line.front())) line.remove_prefix(1);
    if (line.substr(0, kName.size()) != kName) continue;
    line.remove_prefix(kName.size());
    while (!line.empty() && is_blank(line.front())) line.remove_prefix(1);
    if (line.empty() || line.front() != ':') continue;
    line.remove_prefix(1);
    while (!line.empty() && is_blank(line.front())) line.remove_prefix(1);
    // As in any resource database, a later line overrides an earlier one.
    found = decimal(line);
  }
  return found;
}

}  // namespace ui::fltk
