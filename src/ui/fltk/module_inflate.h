// The program carries its window module compressed with gzip; this gives
// back the module's own bytes.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace ui::fltk {

// The bytes that `gzip` holds, checked against the stream's own length and
// CRC. Empty on a damaged or truncated stream, and `error` says why.
std::vector<std::uint8_t> inflate_gzip(std::span<const std::uint8_t> gzip, std::string& error);

}  // namespace ui::fltk
