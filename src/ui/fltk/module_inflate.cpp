#include "ui/fltk/module_inflate.h"

#include <libdeflate.h>

#include <memory>

namespace ui::fltk {
namespace {

struct FreeDecompressor {
  void operator()(libdeflate_decompressor* decompressor) const {
    libdeflate_free_decompressor(decompressor);
  }
};

}  // namespace

// libdeflate rather than zlib: it inflates the module in fewer instructions
// (8 M against 11 M, on the way to the first paint), is smaller in the
// program, and checks the stream's CRC and length as zlib does.
std::vector<std::uint8_t> inflate_gzip(std::span<const std::uint8_t> gzip, std::string& error) {
  // gzip's last four bytes hold the length (modulo 2^32; the module is far
  // smaller), so the output is sized once and inflated in one call.
  constexpr std::size_t kMinimalStream = 18;  // header, empty block, trailer
  if (gzip.size() < kMinimalStream) {
    error = "the module's bytes are damaged (no gzip stream)";
    return {};
  }
  const std::uint8_t* size_field = gzip.data() + gzip.size() - 4;
  const std::size_t size = size_field[0] | size_field[1] << 8 | size_field[2] << 16 |
                           static_cast<std::size_t>(size_field[3]) << 24;
  std::vector<std::uint8_t> bytes(size);

  const std::unique_ptr<libdeflate_decompressor, FreeDecompressor> decompressor(
      libdeflate_alloc_decompressor());
  if (!decompressor) {
    error = "cannot inflate the module's bytes (out of memory)";
    return {};
  }
  std::size_t read = 0, written = 0;
  const libdeflate_result result =
      libdeflate_gzip_decompress_ex(decompressor.get(), gzip.data(), gzip.size(), bytes.data(),
                                    bytes.size(), &read, &written);
  if (result != LIBDEFLATE_SUCCESS || read != gzip.size() || written != size) {
    error = "the module's bytes are damaged (inflating them gave " +
            std::string(result == LIBDEFLATE_SUCCESS ? "a wrong length" : "an error") + ")";
    return {};
  }
  return bytes;
}

}  // namespace ui::fltk
