#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "ui/picture/image.h"

namespace ui {
namespace {

// Where each target column (or row) samples the source: the two neighbours
// and the weight of the second, in 1/256ths. Pixel centres map onto pixel
// centres, so a picture keeps its edges where they were.
struct Tap {
  int first;
  int second;
  unsigned weight;
};

std::vector<Tap> taps(int source, int target) {
  std::vector<Tap> result(static_cast<std::size_t>(target));
  for (int i = 0; i < target; ++i) {
    const long long centre = ((2LL * i + 1) * source * 256) / (2LL * target) - 128;
    const long long clamped = std::clamp<long long>(centre, 0, (source - 1) * 256LL);
    const int first = static_cast<int>(clamped >> 8);
    result[static_cast<std::size_t>(i)] = {first, std::min(first + 1, source - 1),
                                           static_cast<unsigned>(clamped & 0xFF)};
  }
  return result;
}

// A pixel's four channels in the 16-bit lanes of a word whose bytes in
// memory are those of four 16-bit values, the first channel first.
std::uint64_t in_lanes(const std::uint8_t* pixel) {
  std::uint64_t word = 0;
  for (int c = 0; c < 4; ++c) {
    const int lane = std::endian::native == std::endian::little ? c : 3 - c;
    word |= std::uint64_t{pixel[c]} << (16 * lane);
  }
  return word;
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
  // row blended from two of those. The result is the same as blending all
  // four neighbours of each pixel at once.
  //
  // The first pass blends a pixel's four channels with two multiplications:
  // each channel sits in a 16-bit lane of a 64-bit word, laid out as the four
  // 16-bit values it stands for, and no lane can carry into the next. The
  // second runs over plain arrays, which the compiler turns into vector code.
  const auto target_stride = static_cast<std::size_t>(width) * 4;
  std::vector<std::uint16_t> wide(static_cast<std::size_t>(source.height) * target_stride);
  std::vector<std::uint64_t> lanes(static_cast<std::size_t>(source.width));
  const std::uint8_t* in = source.rgba.data();
  std::uint16_t* stretched = wide.data();
  for (int y = 0; y < source.height; ++y) {
    for (std::uint64_t& pixel : lanes) {
      pixel = in_lanes(in);
      in += 4;
    }
    for (const Tap& column : columns) {
      const std::uint64_t blend =
          lanes[static_cast<std::size_t>(column.first)] * (256U - column.weight) +
          lanes[static_cast<std::size_t>(column.second)] * column.weight;
      std::memcpy(stretched, &blend, sizeof blend);
      stretched += 4;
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

namespace ui {
namespace {

// How much of each source pixel a target pixel covers along one axis, in
// units of 1/target of a source pixel: a target pixel i covers the source
// stretch [i * source, (i + 1) * source) of these units, so its weights add
// up to `source`.
struct Coverage {
  int first;                   // the first source pixel it covers
  std::vector<unsigned> parts;  // of it and the ones after
};

std::vector<Coverage> coverages(int source, int target) {
  std::vector<Coverage> result(static_cast<std::size_t>(target));
  for (int i = 0; i < target; ++i) {
    const long long begin = static_cast<long long>(i) * source;
    const long long end = begin + source;
    Coverage& c = result[static_cast<std::size_t>(i)];
    c.first = static_cast<int>(begin / target);
    for (long long j = c.first; j * target < end; ++j) {
      const long long from = std::max(begin, j * target);
      const long long to = std::min(end, (j + 1) * target);
      c.parts.push_back(static_cast<unsigned>(to - from));
    }
  }
  return result;
}

}  // namespace

Image reduced(const Image& source, int width, int height) {
  if (width <= 0 || height <= 0 || width > source.width || height > source.height) {
    return scaled(source, width, height);
  }
  Image target{width, height, {}};
  target.rgba.resize(static_cast<std::size_t>(width) * height * 4);
  const std::vector<Coverage> columns = coverages(source.width, width);
  const std::vector<Coverage> rows = coverages(source.height, height);
  const auto area = static_cast<std::uint64_t>(source.width) * source.height;
  std::uint8_t* out = target.rgba.data();
  for (const Coverage& row : rows) {
    for (const Coverage& column : columns) {
      std::uint64_t sum[4] = {0, 0, 0, 0};
      for (std::size_t dy = 0; dy < row.parts.size(); ++dy) {
        const std::uint8_t* line =
            source.rgba.data() + (static_cast<std::size_t>(row.first) + dy) * source.width * 4;
        for (std::size_t dx = 0; dx < column.parts.size(); ++dx) {
          const std::uint8_t* pixel = line + (static_cast<std::size_t>(column.first) + dx) * 4;
          const std::uint64_t weight = std::uint64_t{row.parts[dy]} * column.parts[dx];
          for (int c = 0; c < 4; ++c) sum[c] += pixel[c] * weight;
        }
      }
      for (int c = 0; c < 4; ++c) *out++ = static_cast<std::uint8_t>((sum[c] + area / 2) / area);
    }
  }
  return target;
}

}  // namespace ui
