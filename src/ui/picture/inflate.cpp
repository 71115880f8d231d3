#include "ui/picture/inflate.h"

#include <libdeflate.h>

#include <memory>

namespace ui {

std::vector<std::uint8_t> inflate(std::span<const std::uint8_t> deflated, std::size_t size) {
  std::vector<std::uint8_t> bytes(size);
  const std::unique_ptr<libdeflate_decompressor, decltype(&libdeflate_free_decompressor)>
      decompressor(libdeflate_alloc_decompressor(), libdeflate_free_decompressor);
  // Without a place for the length written, libdeflate insists on exactly
  // `size` bytes.
  if (!decompressor ||
      libdeflate_deflate_decompress(decompressor.get(), deflated.data(), deflated.size(),
                                    bytes.data(), bytes.size(), nullptr) != LIBDEFLATE_SUCCESS) {
    return {};
  }
  return bytes;
}

}  // namespace ui
