/*
 * Paints small pictures with known pixels, runs one filter over them and compares exact results,
 * so a change in rounding or row alignment shows up as a wrong number. Pixels go in through Px and
 * Put and come back through GetPixelRaw in the same packed form. The filters write into the
 * picture passed first, so order matters inside a test: later checks there see what earlier calls
 * left. No picture is shared between tests.
 */
#include "runtime/image/ImageFilter.h"

#include <gtest/gtest.h>

#include <vector>

#include "runtime/image/CImage.h"

namespace {

// Casts before shifting, since 255 << 24 would overflow a signed int. Nothing is masked, so each
// channel must be 0 to 255 or it spills into its neighbours.
uint32_t Px(int a, int r, int g, int b) { return uint32_t(a) << 24 | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b); }
// Stores four bytes at once, so the picture must be 32 bits deep and the point inside it.
void Put(CImage& img, int x, int y, uint32_t v) { *reinterpret_cast<uint32_t*>(img.GetPixelAddress(x, y)) = v; }

uint32_t Filtered(uint32_t pixel, int saturation, int value) {
  CImage img(1, 1, 32);
  Put(img, 0, 0, pixel);
  EXPECT_TRUE(ImageFilter::SaturationBrightness(&img, 0, saturation, value));
  return img.GetPixelRaw(0, 0);
}

TEST(Filters, SaturationAndBrightnessExamples) {
  struct C { uint32_t in; int s, v; uint32_t out; };
  // Results are clamped to 0..255. Pure green without saturation becomes grey 149, about 0.587 of
  // 255, rounded down. The last case has alpha 0 and must come back unchanged despite both
  // settings.
  for (const C& c : std::vector<C>{{Px(255, 200, 100, 50), 0, 0, Px(255, 200, 100, 50)},
                                   {Px(255, 200, 100, 50), 100, 0, Px(255, 255, 75, 0)},
                                   {Px(255, 0, 255, 0), -100, 0, Px(255, 149, 149, 149)},
                                   {Px(255, 100, 100, 100), 0, 100, Px(255, 217, 217, 217)},
                                   {Px(255, 100, 100, 100), 0, -100, Px(255, 0, 0, 0)},
                                   {Px(0, 10, 20, 30), 100, 100, Px(0, 10, 20, 30)}})
    EXPECT_EQ(Filtered(c.in, c.s, c.v), c.out) << std::hex << c.in << " s" << std::dec << c.s << " v" << c.v;
  EXPECT_FALSE(ImageFilter::SaturationBrightness(nullptr, 0, 0, 0));
}

TEST(Filters, OverlayAndScreenWithUniformGradients) {
  CImage target(4, 1, 32), white(1, 600, 32), black(1, 600, 32);
  white.ClearToColor(RGB(255, 255, 255));
  black.ClearToColor(0);
  const int in[4] = {0, 127, 128, 200};
  // Repaints the target on every run because the filters change it in place. The pixels are grey,
  // so blue alone stands for the result.
  auto run = [&](bool overlay, const CImage& g) {
    for (int x = 0; x < 4; ++x) Put(target, x, 0, Px(255, in[x], in[x], in[x]));
    overlay ? ImageFilter::OverlayGradient(&target, &g, -1) : ImageFilter::ScreenGradient(&target, &g, -1);
    std::vector<int> out;
    for (int x = 0; x < 4; ++x) out.push_back(target.GetPixelRaw(x, 0) & 0xFF);
    return out;
  };
  // Overlay doubles below 128 and mirrors from there up: with white 127 gives 2 * 127 = 254, with
  // black 200 gives 255 - 2 * 55 = 145.
  EXPECT_EQ(run(true, white), (std::vector<int>{0, 254, 255, 255}));
  EXPECT_EQ(run(true, black), (std::vector<int>{0, 0, 1, 145}));
  EXPECT_EQ(run(false, black), (std::vector<int>{0, 127, 128, 200}));
  // Clear pixels are left alone.
  CImage clear(1, 1, 32);
  Put(clear, 0, 0, Px(0, 5, 5, 5));
  ImageFilter::OverlayGradient(&clear, &white, -1);
  EXPECT_EQ(clear.GetPixelRaw(0, 0), Px(0, 5, 5, 5));
}

TEST(Filters, GradientRowsMeetTheScreenRows) {
  // Gradient rows carry their index in blue; a screen blend over c = 0 gives g back.
  auto rowsUsed = [](int gradientHeight, int targetHeight, int offset) {
    CImage g(2, gradientHeight, 32), t(1, targetHeight, 32);
    // The remainder keeps the index within a byte, and adding 1 keeps row 0 distinct from black.
    for (int y = 0; y < gradientHeight; ++y) Put(g, 0, y, Px(255, 0, 0, 1 + y % 250));
    t.ClearToColor(0);
    ImageFilter::ScreenGradient(&t, &g, offset);
    return std::pair<int, int>((t.GetPixelRaw(0, 0) & 0xFF), (t.GetPixelRaw(0, targetHeight - 1) & 0xFF));
  };
  // The bottoms line up: 600 - 400 = 200 rows are skipped, so the top row reads 200 and the last
  // reads 599.
  EXPECT_EQ(rowsUsed(600, 400, -1), std::make_pair(1 + 200, 1 + 599 % 250));
  // A short gradient is padded above with its top-left colour at alpha 255.
  CImage g(1, 300, 32), t(1, 400, 32);
  // With 100 rows missing, target row 100 meets gradient row 0 and row 101 meets row 1.
  for (int y = 0; y < 300; ++y) Put(g, 0, y, Px(255, 0, 0, y == 0 ? 50 : 100));
  t.ClearToColor(0);
  ImageFilter::ScreenGradient(&t, &g, -1);
  EXPECT_EQ(t.GetPixelRaw(0, 99) & 0xFF, 50u);
  EXPECT_EQ(t.GetPixelRaw(0, 100) & 0xFF, 50u);
  EXPECT_EQ(t.GetPixelRaw(0, 101) & 0xFF, 100u);
}

TEST(Filters, ScaleByTwoMagnifiesTheCentre) {
  CImage src(800, 600, 32), dst(800, 600, 32);
  // Each pixel encodes its own position; blue holds the high bits, as 800 and 600 exceed a byte.
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x) Put(src, x, y, Px(255, x & 0xFF, y & 0xFF, (x >> 8) | (y >> 8) << 4));
  ImageFilter::Scale(&dst, &src, 2.0);
  // Doubling shows the middle 400 x 300, so x reads 200 + x / 2 and y reads 150 + y / 2.
  EXPECT_EQ(dst.GetPixelRaw(0, 0), src.GetPixelRaw(200, 150));
  EXPECT_EQ(dst.GetPixelRaw(799, 599), src.GetPixelRaw(599, 449));
  EXPECT_EQ(dst.GetPixelRaw(1, 1), src.GetPixelRaw(200, 150));
  EXPECT_EQ(dst.GetPixelRaw(2, 2), src.GetPixelRaw(201, 151));
  CImage same(3, 3, 32);
  ImageFilter::Scale(&same, &src, 1.0);
  EXPECT_EQ(same.Width(), 800);
}

TEST(Filters, NearestStretchCopiesAtOwnSizeAndResamples) {
  CImage src(4, 2, 32), dst(8, 4, 32);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) Put(src, x, y, Px(255, x, y, 0));
  ImageFilter::StretchToSize(&dst, &src, 4, 2);
  EXPECT_EQ(dst.GetPixelRaw(3, 1), Px(255, 3, 1, 0));
  // Must precede the full stretch below, which fills this column.
  EXPECT_EQ(dst.GetPixelRaw(4, 0), 0u);
  ImageFilter::StretchToFit(&dst, &src);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_EQ(dst.GetPixelRaw(x, y), Px(255, x / 2, y / 2, 0)) << x << "," << y;
  CImage small(2, 1, 32);
  ImageFilter::StretchToFit(&small, &src);  // shrinking takes every other column
  EXPECT_EQ(small.GetPixelRaw(1, 0), Px(255, 2, 0, 0));
  RECT off{-3, -3, 2, 2};
  ImageFilter::StretchToRect(&dst, &src, &off);  // never writes before the picture
  int32_t table[5];
  ImageFilter::MakeStepTable(table, 5, 2);
  // Entries are advances, not positions: i * 2 / 5 gives 0, 0, 0, 1, 1, which moves only on
  // reaching index 3.
  EXPECT_EQ(std::vector<int32_t>(table, table + 5), (std::vector<int32_t>{0, 0, 0, 1, 0}));
}

TEST(Filters, RotateBlendHalfAndDarken) {
  CImage src(3, 3, 32), dst(3, 3, 32);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) Put(src, x, y, Px(255, x, y, 9));
  POINT c{1, 1};
  ImageFilter::RotateBlit(&dst, &src, &c, &c, 0.0);
  EXPECT_EQ(dst.GetPixelRaw(2, 0), src.GetPixelRaw(2, 0));
  ImageFilter::RotateBlit(&dst, &src, &c, &c, 3.14159265358979 / 2);
  // Quarter turn: destination (2, 1) reads source (1, 2); a point outside is opaque black.
  EXPECT_NE(dst.GetPixelRaw(2, 1), src.GetPixelRaw(2, 1));
  POINT far{100, 100};
  // Centres 99 apart put every lookup outside the 3 x 3 source.
  ImageFilter::RotateBlit(&dst, &src, &c, &far, 0.0);
  EXPECT_EQ(dst.GetPixelRaw(0, 0), 0xFF000000u);
  CImage a(2, 1, 32), b(1, 1, 32);
  Put(a, 0, 0, Px(0xF0, 255, 0, 3));
  Put(a, 1, 0, Px(0xFF, 8, 8, 8));
  Put(b, 0, 0, Px(0x0F, 254, 255, 0));
  ImageFilter::BlendHalf(&a, &b);
  // Colours are averaged downwards, (0 + 255) / 2 = 127, but alpha is not: that would give 0x7F.
  EXPECT_EQ(a.GetPixelRaw(0, 0), Px(0x00, 254, 127, 1));
  EXPECT_EQ(a.GetPixelRaw(1, 0), Px(0xFF, 8, 8, 8));  // outside the common area
  // Reaches past the 2 x 1 picture, so it has to be clipped; colours halve and alpha stays.
  RECT part{1, 0, 9, 9};
  ImageFilter::DarkenRect(&a, &part);
  EXPECT_EQ(a.GetPixelRaw(1, 0), Px(0xFF, 4, 4, 4));
  EXPECT_EQ(a.GetPixelRaw(0, 0), Px(0x00, 254, 127, 1));
}

}  // namespace
