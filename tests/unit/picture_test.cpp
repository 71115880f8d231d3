/*
 * Checks the built-in pictures and the two resampling functions. load_picture and load_icon decode
 * embedded bytes (a JPEG background, BMP glyphs with one rendering per display scale, an ICO icon)
 * into RGBA images, choosing or reducing a rendering to fit the scale asked for. picture_bytes
 * hands out the raw bytes, so the tests decode them on their own and compare with what the loaders
 * return. The scaling tests hold scaled, a bilinear stretch, to a reference formula byte for byte,
 * and reduced, an area average, to hand-worked sums. Damaged input must be refused or yield an
 * image whose buffer matches its size.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>

#include "ui/picture/image.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The raw bytes of a picture's rendering at percent; a percent with no rendering gives no bytes,
// as the 110 % check shows.
Bytes bytes_of(ui::Picture picture, int percent = 100) { return ui::picture_bytes(picture, percent); }

std::uint8_t alpha(const ui::Image& image, int x, int y) {
  // Pixels are row-major, four bytes each with alpha last, so the alpha of (x, y) sits at (y *
  // width + x) * 4 + 3.
  return image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4 + 3];
}

TEST(Pictures, TheBackgroundIsAnOpaque128PixelSquare) {
  const auto image = ui::load_picture(ui::Picture::Background);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width, 128);
  EXPECT_EQ(image->height, 128);
  // Starting at 3 and stepping by 4 visits only the alpha bytes.
  for (std::size_t p = 3; p < image->rgba.size(); p += 4) ASSERT_EQ(image->rgba[p], 0xFF);
  // A baseline JFIF file: SOI, then the JFIF APP0 segment, and a SOF0 frame.
  const Bytes jpeg = bytes_of(ui::Picture::Background);
  ASSERT_GT(jpeg.size(), 11u);
  EXPECT_EQ(Bytes(jpeg.begin(), jpeg.begin() + 4), (Bytes{0xFF, 0xD8, 0xFF, 0xE0}));
  // Bytes 4 and 5 are the APP0 segment length, so the identifier with its closing zero sits at 6
  // to 10.
  EXPECT_EQ(std::string(jpeg.begin() + 6, jpeg.begin() + 11), std::string("JFIF\0", 5));
  const Bytes baseline_frame{0xFF, 0xC0};
  EXPECT_NE(std::search(jpeg.begin(), jpeg.end(), baseline_frame.begin(), baseline_frame.end()),
            jpeg.end());
}

// The action glyphs fill 36- and 56-pixel buttons; the OK glyph sits inside
// the About box's 25-pixel button, clear of its frame and focus mark.
TEST(Pictures, GlyphsFitTheirButtonsWithTheirBottomLeftColourTransparent) {
  struct {
    ui::Picture glyph;
    // The design size in pixels at 100 %, smaller for the OK glyph that must fit the box's small
    // button.
    int side;
  } cases[] = {{ui::Picture::GlyphProgram, 32}, {ui::Picture::GlyphNetwork, 32},
               {ui::Picture::GlyphManual, 32},  {ui::Picture::GlyphBrochure, 32},
               {ui::Picture::GlyphAbort, 32},   {ui::Picture::GlyphOk, 16}};
  for (const auto& c : cases) {
    const auto image = ui::load_picture(c.glyph);
    ASSERT_TRUE(image) << static_cast<int>(c.glyph);
    // At the default scale the loader returns exactly the decoded 100 % rendering, transparency
    // included, so the decoder itself makes the bottom-left colour transparent.
    EXPECT_EQ(image, ui::decode_glyph_bmp(bytes_of(c.glyph))) << "the 100 % rendering as it is";
    EXPECT_EQ(image->width, c.side);
    EXPECT_EQ(image->height, c.side);
    EXPECT_EQ(alpha(*image, 0, c.side - 1), 0) << "bottom-left";
    // The top-right pixel shares the bottom-left's white, so the transparency is given to that
    // colour wherever it appears, not to one pixel.
    EXPECT_EQ(alpha(*image, c.side - 1, 0), 0) << "top-right, white like the bottom-left";
    EXPECT_EQ(alpha(*image, c.side / 2, c.side / 2), 0xFF) << "the drawing itself";
  }
}

// Windows asks for 16 to 64 pixels from 100 % to 200 %; every size between
// is reduced from the next larger one.
TEST(Pictures, TheIconHasEverySizeFrom16To64WithTransparentCorners) {
  // Besides the sizes the icon holds, 36 and 17 fall between entries and 96 lies above the
  // largest; each must come back at exactly the requested size.
  for (int size : {16, 20, 24, 32, 40, 48, 64, 36, 17, 96}) {
    const auto image = ui::load_icon(size);
    ASSERT_TRUE(image) << size;
    EXPECT_EQ(image->width, size);
    EXPECT_EQ(image->height, size);
    EXPECT_EQ(alpha(*image, 0, 0), 0) << size;
    EXPECT_EQ(alpha(*image, size - 1, size - 1), 0) << size;
    // A point left of centre inside the disc: for 16 pixels, (5, 8).
    EXPECT_EQ(alpha(*image, size / 4 + 1, size / 2), 0xFF) << size << ": the disc";
  }
  for (int size : {16, 20, 24, 32, 40, 48, 64}) {
    // The icon file holds its own entry for each of these seven sizes; the other sizes are derived
    // from them.
    EXPECT_TRUE(ui::decode_ico(bytes_of(ui::Picture::ProgramIcon), size)) << "an entry of " << size;
  }
}

const ui::Picture kGlyphs[] = {ui::Picture::GlyphProgram, ui::Picture::GlyphNetwork,
                               ui::Picture::GlyphManual,  ui::Picture::GlyphBrochure,
                               ui::Picture::GlyphAbort,   ui::Picture::GlyphOk};

int design_side(ui::Picture glyph) { return glyph == ui::Picture::GlyphOk ? 16 : 32; }

// A glyph at a display's scale is its design size times the scale, with its
// corners transparent and its drawing opaque; where the scale has a
// rendering of its own the program shows exactly that rendering.
TEST(Pictures, GlyphsAreDrawnForTheDisplaysScale) {
  struct {
    double dpi;
    int rendering;  // the percent of the rendering it comes from
  } cases[] = {{96, 100},  {120, 125}, {144, 150}, {168, 175}, {192, 200},
               {240, 250}, {288, 300}, {124.8, 150}, {100, 125}, {216, 250}, {336, 300}};
  for (const auto& c : cases) {
    const ui::Scale scale(c.dpi);
    for (ui::Picture glyph : kGlyphs) {
      const auto image = ui::load_picture(glyph, scale);
      ASSERT_TRUE(image) << c.dpi;
      // The expected side comes from the scale itself, so the test follows however Scale rounds.
      const int side = scale.edge(design_side(glyph));
      EXPECT_EQ(image->width, side) << c.dpi;
      EXPECT_EQ(image->height, side) << c.dpi;
      EXPECT_EQ(alpha(*image, 0, side - 1), 0) << c.dpi << ": bottom-left";
      EXPECT_EQ(alpha(*image, side - 1, 0), 0) << c.dpi << ": top-right";
      EXPECT_EQ(alpha(*image, side / 2, side / 2), 0xFF) << c.dpi << ": the drawing";
      const auto rendering = ui::decode_glyph_bmp(bytes_of(glyph, c.rendering));
      ASSERT_TRUE(rendering) << c.rendering;
      // Three outcomes: a rendering of the right size is used byte for byte; a larger one is
      // reduced and its bottom-left colour keyed again, because averaging blends the transparent
      // edge; a smaller one, as at 336 dpi, is checked only for size and transparency.
      if (rendering->width == side) {
        EXPECT_EQ(image->rgba, rendering->rgba) << c.dpi << ": the rendering itself";
      } else if (rendering->width > side) {
        ui::Image expected = ui::reduced(*rendering, side, side);
        ui::key_bottom_left(expected);
        EXPECT_EQ(image->rgba, expected.rgba) << c.dpi << ": the rendering reduced";
      }
    }
  }
}

// Each rendering is its glyph drawn anew for that scale: the design size
// times the scale, with the bottom-left pixel white.
TEST(Pictures, EveryRenderingIsItsDesignSizeTimesItsScale) {
  for (ui::Picture glyph : kGlyphs) {
    for (int percent : ui::kGlyphPercents) {
      const auto image = ui::decode_glyph_bmp(bytes_of(glyph, percent));
      ASSERT_TRUE(image) << percent;
      // Rounded to the nearest pixel: 32 at 175 % gives (5600 + 50) / 100 = 56, and 16 at 125 %
      // gives 20.
      const int side = (design_side(glyph) * percent + 50) / 100;
      EXPECT_EQ(image->width, side) << percent;
      // Column 0 of the last row starts at (side - 1) * side * 4; its colour bytes are checked,
      // not its alpha.
      const std::uint8_t* corner = image->rgba.data() + (side - 1) * side * 4;
      EXPECT_EQ((Bytes{corner[0], corner[1], corner[2]}), (Bytes{255, 255, 255})) << percent;
    }
    EXPECT_TRUE(bytes_of(glyph, 110).empty()) << "no rendering for 110 %";
  }
}

// Every prefix of every picture, and the pictures with bytes flipped at
// random: a clean answer each time, never a crash or a read past the end.
TEST(Pictures, DamagedFilesAreRefusedOrDecodedNeverCrash) {
  // A fixed seed, so the damaged inputs are the same on every run.
  std::mt19937 random(1234);
  for (ui::Picture picture :
       {ui::Picture::Background, ui::Picture::GlyphAbort, ui::Picture::ProgramIcon}) {
    const Bytes whole = bytes_of(picture);
    // Each kind goes through its own decoder; the icon is asked for its 32-pixel entry.
    auto decode = [picture](const Bytes& bytes) {
      switch (picture) {
        case ui::Picture::Background: return ui::decode_jpeg(bytes);
        case ui::Picture::ProgramIcon: return ui::decode_ico(bytes, 32);
        default: return ui::decode_glyph_bmp(bytes);
      }
    };
    // Prefixes every 7 bytes, from the empty one up to just short of the whole file.
    for (std::size_t length = 0; length < whole.size(); length += 7) {
      const Bytes prefix(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length));
      if (auto image = decode(prefix)) {
        // Only consistency is required of a decoded image: a buffer of exactly width * height * 4
        // bytes.
        EXPECT_EQ(image->rgba.size(), static_cast<std::size_t>(image->width) * image->height * 4);
      }
    }
    for (int round = 0; round < 300; ++round) {
      Bytes damaged = whole;
      for (int flips = 0; flips < 4; ++flips) {
        // Four random bytes at random places; a place may be hit twice.
        damaged[random() % damaged.size()] = static_cast<std::uint8_t>(random());
      }
      if (auto image = decode(damaged)) {
        EXPECT_EQ(image->rgba.size(), static_cast<std::size_t>(image->width) * image->height * 4);
      }
    }
  }
}

TEST(Pictures, ImpossibleHeadersAreRefused) {
  Bytes bmp = bytes_of(ui::Picture::GlyphOk);
  // Writes value little-endian into the four bytes at position at of a copy.
  auto with = [](Bytes bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    return bytes;
  };
  // The BMP header holds the width at 18, the height at 22, the pixel data offset at 10 and the
  // compression at 30.
  EXPECT_FALSE(ui::decode_glyph_bmp(with(bmp, 18, 100000))) << "enormous width";
  EXPECT_FALSE(ui::decode_glyph_bmp(with(bmp, 22, 0))) << "no rows";
  EXPECT_FALSE(ui::decode_glyph_bmp(with(bmp, 10, 0xFFFFFFF0))) << "pixels past the end";
  EXPECT_FALSE(ui::decode_glyph_bmp(with(bmp, 30, 1))) << "compressed";
  const Bytes ico = bytes_of(ui::Picture::ProgramIcon);
  std::size_t entry = 6;
  while (entry + 16 <= ico.size() && ico[entry] != 32) entry += 16;
  EXPECT_FALSE(ui::decode_ico(with(ico, entry + 12, 0xFFFFFF00), 32)) << "entry past the end";
  EXPECT_FALSE(ui::decode_jpeg(Bytes{0xFF, 0xD8, 0xFF})) << "nothing after the start";
  EXPECT_FALSE(ui::decode_jpeg(Bytes(64, 0x42))) << "not a JPEG";
  EXPECT_FALSE(ui::decode_jpeg({}));
}

}  // namespace

namespace {

ui::Image solid(int width, int height, std::uint8_t value) {
  // Every byte, alpha included, takes the same value.
  return {width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4, value)};
}

TEST(Scaling, StretchesToTheRequestedSizeKeepingFlatColoursAndCorners) {
  ui::Image checker{2, 2, {0, 0, 0, 255, 255, 255, 255, 255,  //
                           255, 255, 255, 255, 0, 0, 0, 255}};
  struct {
    int width, height;
  } sizes[] = {{385, 218}, {770, 218}, {2, 2}, {1, 1}, {3, 700}};
  for (const auto& size : sizes) {
    const ui::Image out = ui::scaled(checker, size.width, size.height);
    ASSERT_EQ(out.width, size.width);
    ASSERT_EQ(out.height, size.height);
    ASSERT_EQ(out.rgba.size(), static_cast<std::size_t>(size.width) * size.height * 4);
    for (std::size_t p = 3; p < out.rgba.size(); p += 4) ASSERT_EQ(out.rgba[p], 255);
  }
  const ui::Image big = ui::scaled(checker, 100, 100);
  EXPECT_EQ(big.rgba[0], 0) << "top-left stays black";
  // Index (99 * 100 + 0) * 4 is the red byte of the bottom-left pixel.
  EXPECT_EQ(big.rgba[(99 * 100 + 0) * 4], 255) << "bottom-left stays white";
  // Pixel (49, 50), near the centre, must be close to the mean of black and white; dividing by 10
  // leaves room for rounding.
  EXPECT_EQ(big.rgba[(50 * 100 + 50) * 4 - 4] / 10, 127 / 10) << "the middle blends";

  const ui::Image flat = ui::scaled(solid(128, 128, 200), 385, 218);
  // A flat colour stays exactly flat, so the blend weights must add up with no rounding loss.
  for (std::uint8_t byte : flat.rgba) ASSERT_EQ(byte, 200);
}

// Each pixel blended from its four neighbours at once, the plain way; the
// program's scaler must give exactly these bytes, whatever order it works in.
std::uint8_t reference_pixel(const ui::Image& in, int width, int height, int x, int y, int c) {
  // Maps target index i to a source position in 1/256 pixel: the target pixel's centre in source
  // coordinates less half a pixel, clamped to the image; it returns the left neighbour, the right
  // one (clamped at the edge) and the right one's weight. For 2 source pixels and 100 target, i =
  // 0 gives 512 / 200 - 128 = -126, clamped to 0: source pixel 0 alone, which keeps the corners.
  auto tap = [](int i, int source, int target) {
    long long centre = ((2LL * i + 1) * source * 256) / (2LL * target) - 128;
    centre = std::clamp<long long>(centre, 0, (source - 1) * 256LL);
    const int first = static_cast<int>(centre >> 8);
    return std::array<int, 3>{first, std::min(first + 1, source - 1), static_cast<int>(centre & 0xFF)};
  };
  const auto [x0, x1, wx] = tap(x, in.width, width);
  const auto [y0, y1, wy] = tap(y, in.height, height);
  auto at = [&](int px, int py) { return in.rgba[(static_cast<std::size_t>(py) * in.width + px) * 4 + c]; };
  const int upper = at(x0, y0) * (256 - wx) + at(x1, y0) * wx;
  const int lower = at(x0, y1) * (256 - wx) + at(x1, y1) * wx;
  // Both weights run up to 256, so their product reaches 65536; adding 1 << 15 before the shift by
  // 16 rounds to nearest.
  return static_cast<std::uint8_t>((upper * (256 - wy) + lower * wy + (1 << 15)) >> 16);
}

// Random noise at odd sizes, so any difference in weights or rounding fails on some byte.
TEST(Scaling, EveryPixelIsTheBilinearBlendOfItsFourNeighbours) {
  std::mt19937 random(7);
  ui::Image noise{128, 128, std::vector<std::uint8_t>(128 * 128 * 4)};
  for (std::uint8_t& byte : noise.rgba) byte = static_cast<std::uint8_t>(random());
  struct {
    int width, height;
  } sizes[] = {{385, 218}, {770, 218}, {128, 128}, {37, 5}, {1, 300}};
  for (const auto& size : sizes) {
    const ui::Image out = ui::scaled(noise, size.width, size.height);
    ASSERT_EQ(out.rgba.size(), static_cast<std::size_t>(size.width) * size.height * 4);
    for (int y = 0; y < size.height; ++y) {
      for (int x = 0; x < size.width; ++x) {
        for (int c = 0; c < 4; ++c) {
          ASSERT_EQ(out.rgba[(static_cast<std::size_t>(y) * size.width + x) * 4 + c],
                    reference_pixel(noise, size.width, size.height, x, y, c))
              << size.width << "x" << size.height << " at " << x << "," << y << " channel " << c;
        }
      }
    }
  }
}

// An area filter: each target pixel the average of the source area it covers.
TEST(Scaling, ReducingAveragesTheAreaEachPixelCovers) {
  // Halving: each pixel the mean of a 2 x 2 block.
  ui::Image blocks{4, 2, {0,   0,   0,   255, 100, 100, 100, 255, 10, 10, 10, 255, 10, 10, 10, 255,
                          200, 200, 200, 255, 100, 100, 100, 255, 30, 30, 30, 255, 50, 50, 50, 255}};
  const ui::Image half = ui::reduced(blocks, 2, 1);
  // The left block 0, 100, 200, 100 averages 100; the right one 10, 10, 30, 50 averages 25.
  EXPECT_EQ(half.rgba, (Bytes{100, 100, 100, 255, 25, 25, 25, 255}));
  // Three columns into two: the middle one counts half for each.
  ui::Image three{3, 1, {0, 0, 0, 0, 90, 90, 90, 90, 180, 180, 180, 180}};
  // Each target column covers 1.5 source columns: (0 + 90 / 2) / 1.5 = 30 and (90 / 2 + 180) / 1.5
  // = 150.
  EXPECT_EQ(ui::reduced(three, 2, 1).rgba, (Bytes{30, 30, 30, 30, 150, 150, 150, 150}));
  // A flat colour stays flat at every size; the whole keeps its mean.
  for (int side : {1, 7, 40, 63}) {
    const ui::Image flat = ui::reduced(solid(64, 64, 77), side, side);
    ASSERT_EQ(flat.rgba.size(), static_cast<std::size_t>(side) * side * 4);
    for (std::uint8_t byte : flat.rgba) ASSERT_EQ(byte, 77) << side;
  }
  std::mt19937 random(3);
  ui::Image noise{96, 96, std::vector<std::uint8_t>(96 * 96 * 4)};
  for (std::uint8_t& byte : noise.rgba) byte = static_cast<std::uint8_t>(random());
  std::uint64_t sum = 0;
  for (std::size_t p = 0; p < noise.rgba.size(); p += 4) sum += noise.rgba[p];
  // Reducing to one pixel averages every red byte of the source, rounded to nearest.
  EXPECT_EQ(ui::reduced(noise, 1, 1).rgba[0], (sum + 96 * 96 / 2) / (96 * 96));
}

TEST(Scaling, EmptyTargetsAndSourcesGiveEmptyOrBlankImages) {
  // A zero or negative target size gives an empty buffer.
  EXPECT_TRUE(ui::scaled(solid(4, 4, 9), 0, 10).rgba.empty());
  EXPECT_TRUE(ui::scaled(solid(4, 4, 9), -5, 10).rgba.empty());
  const ui::Image from_nothing = ui::scaled(ui::Image{}, 3, 2);
  // An empty source still gives a buffer of the full target size, 3 * 2 * 4 = 24 bytes.
  EXPECT_EQ(from_nothing.rgba.size(), 24u);
}

}  // namespace
