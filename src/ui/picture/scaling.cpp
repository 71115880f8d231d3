#include <algorithm>
#include <cstddef>

#include "ui/picture/image.h"

namespace ui {
namespace {

// Where each target column (or row) samples the source: the two neighbours
// and the weight of the second, in 1/256ths. Pixel centres map onto pixel
// centres, so a picture keeps its edges where they were.
struct Tap {
  int first;
  int second;
  int weight;
};

std::vector<Tap> taps(int source, int target) {
  std::vector<Tap> result(static_cast<std::size_t>(target));
  for (int i = 0; i < target; ++i) {
    const long long centre = ((2LL * i + 1) * source * 256) / (2LL * target) - 128;
    const long long clamped = std::clamp<long long>(centre, 0, (source - 1) * 256LL);
    const int first = static_cast<int>(clamped >> 8);
    result[static_cast<std::size_t>(i)] = {first, std::min(first + 1, source - 1),
                                           static_cast<int>(clamped & 0xFF)};
  }
  return result;
}

}  // namespace

Image scaled(const Image& source, int width, int height) {
  Image target{width, height, {}};
  if (width <= 0 || height <= 0 || source.width <= 0 || source.height <= 0) {
    target.width = std::max(width, 0);
    target.height = std::max(height, 0);
    target.rgba.assign(static_cast<std::size_t>(target.width) * target.height * 4, 0);
    return target;
  }
  target.rgba.resize(static_cast<std::size_t>(width) * height * 4);
  const std::vector<Tap> columns = taps(source.width, width);
  const std::vector<Tap> rows = taps(source.height, height);
  // Two passes: every source row stretched to the target's width first, kept
  // in 1/256ths (at most 255 * 256, so 16 bits hold it), then each target
  // row blended from two of those. The second pass runs over plain arrays,
  // which the compiler turns into vector code; the result is the same as
  // blending all four neighbours of each pixel at once.
  const auto source_stride = static_cast<std::size_t>(source.width) * 4;
  const auto target_stride = static_cast<std::size_t>(width) * 4;
  std::vector<std::uint16_t> wide(static_cast<std::size_t>(source.height) * target_stride);
  for (int y = 0; y < source.height; ++y) {
    const std::uint8_t* in = source.rgba.data() + static_cast<std::size_t>(y) * source_stride;
    std::uint16_t* out = wide.data() + static_cast<std::size_t>(y) * target_stride;
    for (const Tap& column : columns) {
      const std::uint8_t* left = in + static_cast<std::size_t>(column.first) * 4;
      const std::uint8_t* right = in + static_cast<std::size_t>(column.second) * 4;
      for (std::size_t c = 0; c < 4; ++c) {
        *out++ = static_cast<std::uint16_t>(left[c] * (256 - column.weight) +
                                            right[c] * column.weight);
      }
    }
  }
  std::uint8_t* out = target.rgba.data();
  for (const Tap& row : rows) {
    const std::uint16_t* upper = wide.data() + static_cast<std::size_t>(row.first) * target_stride;
    const std::uint16_t* lower = wide.data() + static_cast<std::size_t>(row.second) * target_stride;
    const std::uint32_t upper_weight = 256 - static_cast<std::uint32_t>(row.weight);
    const auto lower_weight = static_cast<std::uint32_t>(row.weight);
    for (std::size_t i = 0; i < target_stride; ++i) {
      out[i] = static_cast<std::uint8_t>(
          (upper[i] * upper_weight + lower[i] * lower_weight + (1U << 15)) >> 16);
    }
    out += target_stride;
  }
  return target;
}

}  // namespace ui
