// The program's pictures are carried deflated; this gives back their bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace ui {

// The `size` bytes that the raw deflate stream `deflated` holds; empty where
// the stream is damaged or holds any other number of bytes. On Linux the
// program lends this to its window module, whose pictures it inflates with
// the decompressor that inflated the module itself.
std::vector<std::uint8_t> inflate(std::span<const std::uint8_t> deflated, std::size_t size);

}  // namespace ui
