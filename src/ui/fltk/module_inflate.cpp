#include "ui/fltk/module_inflate.h"

#include <zlib.h>

#include <limits>

namespace ui::fltk {

std::vector<std::uint8_t> inflate_gzip(std::span<const std::uint8_t> gzip, std::string& error) {
  // gzip's last four bytes hold the length (modulo 2^32; the module is far
  // smaller), so the output is sized once and inflated in one call.
  constexpr std::size_t kTrailer = 8;
  if (gzip.size() < 18 || gzip.size() > std::numeric_limits<uInt>::max()) {
    error = "the module's bytes are damaged (no gzip stream)";
    return {};
  }
  const std::uint8_t* size_field = gzip.data() + gzip.size() - kTrailer + 4;
  const std::size_t size = size_field[0] | size_field[1] << 8 | size_field[2] << 16 |
                           static_cast<std::size_t>(size_field[3]) << 24;
  std::vector<std::uint8_t> bytes(size);

  z_stream stream{};
  if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) {  // 16: a gzip header, checked
    error = "cannot inflate the module's bytes (out of memory)";
    return {};
  }
  stream.next_in = const_cast<Bytef*>(gzip.data());  // zlib's API is not const-correct
  stream.avail_in = static_cast<uInt>(gzip.size());
  stream.next_out = bytes.data();
  stream.avail_out = static_cast<uInt>(bytes.size());
  const int result = inflate(&stream, Z_FINISH);
  const bool whole = result == Z_STREAM_END && stream.avail_out == 0 && stream.avail_in == 0;
  inflateEnd(&stream);
  if (!whole) {
    error = "the module's bytes are damaged (inflating them gave " +
            std::string(result == Z_STREAM_END ? "a wrong length" : "an error") + ")";
    return {};
  }
  return bytes;
}

}  // namespace ui::fltk
