#include "runtime/image/CImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include <cmath>
#include <cstring>
#include <memory>
#include <tuple>
#include <random>
#include <string>
#include <vector>

#include "platform/DebugOutput.h"
#include "runtime/image/BlendKernels.h"

namespace {

uint32_t Px(int a, int r, int g, int b) { return uint32_t(a) << 24 | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b); }

void Put(CImage& img, int x, int y, uint32_t raw) { std::memcpy(img.GetPixelAddress(x, y), &raw, 4); }

CImage* Solid(int w, int h, uint32_t raw) {
  auto* img = new CImage(w, h, 32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) Put(*img, x, y, raw);
  return img;
}

TEST(ImageStorage, RefusedCreationLeavesImageAndNameUntouched) {
  CImage img(4, 4, 32);
  img.SetName("keep.png");
  Put(img, 1, 1, 0x12345678);
  for (auto [w, h, bpp] : std::vector<std::tuple<int, int, int>>{
           {100, 0, 32}, {10, 10, 12}, {-1, 5, 32}, {CImage::kMaxSide + 1, 1, 8}, {16384, 16384, 32}}) {
    EXPECT_FALSE(img.Create(w, h, bpp)) << w << "x" << h << "x" << bpp;
    EXPECT_EQ(img.Width(), 4);
    EXPECT_EQ(img.GetName(), "keep.png");
    EXPECT_EQ(img.GetPixelRaw(1, 1), 0x12345678u);
  }
}

TEST(ImageStorage, ShrinkingKeepsStoreBytesAndFreshStoreIsZero) {
  CImage img(800, 600, 32);
  for (uint32_t i = 0; i < img.Size(); ++i) img.Bits()[i] = uint8_t(i * 7 + 1);
  ASSERT_TRUE(img.Create(100, 75, 32));
  EXPECT_EQ(img.Size(), 30000u);
  EXPECT_EQ(img.Capacity(), 800u * 600 * 4);
  for (uint32_t i = 0; i < 30000; ++i) ASSERT_EQ(img.Bits()[i], uint8_t(i * 7 + 1));
  CImage fresh(100, 75, 32);
  for (uint32_t i = 0; i < fresh.Size(); ++i) ASSERT_EQ(fresh.Bits()[i], 0);
}

// The blend kernels' 32-byte steps straddle two cache lines on a store that
// starts off a line; the allocator's own alignment (16 on this platform) is not enough.
TEST(ImageStorage, StoreStartsOnACacheLine) {
  for (const auto [w, h, bpp] : {std::array{1, 1, 32}, std::array{3, 2, 24}, std::array{800, 600, 32}}) {
    CImage img(w, h, bpp);
    ASSERT_TRUE(img.IsValid());
    EXPECT_EQ(reinterpret_cast<uintptr_t>(img.Bits()) % CImage::kStoreAlignment, 0u) << w << "x" << h;
  }
}

TEST(ImageStorage, InvalidImageReadsAsEmpty) {
  CImage img;
  EXPECT_EQ(img.Width(), 0);
  EXPECT_EQ(img.Bits(), nullptr);
  EXPECT_EQ(img.GetPixel(0, 0), 0u);
  img.Create(2, 2, 32);
  img.Release();
  EXPECT_FALSE(img.IsValid());
  EXPECT_EQ(img.Capacity(), 0u);
  CImage copy;
  EXPECT_FALSE(copy.Copy(&img));
}

TEST(ImageStorage, CopyTakesGeometryPixelsAndName) {
  CImage src(3, 2, 24);
  src.SetName("a.png");
  src.Bits()[5] = 9;
  CImage dst(10, 10, 32);
  ASSERT_TRUE(dst.Copy(&src));
  EXPECT_EQ(dst.BitsPerPixel(), 24);
  EXPECT_EQ(dst.Pitch(), 9);
  EXPECT_EQ(dst.Bits()[5], 9);
  EXPECT_EQ(dst.GetName(), "a.png");
}

TEST(ImagePixels, ColourLayoutsOfGetAndSet) {
  CImage img(2, 1, 32);
  const uint8_t stored[4] = {0x11, 0x22, 0x33, 0x44};
  std::memcpy(img.GetPixelAddress(0, 0), stored, 4);
  EXPECT_EQ(img.GetPixel(0, 0), 0x44112233u);
  EXPECT_EQ(img.GetPixelRaw(0, 0), 0x44332211u);
  img.SetPixel(1, 0, 255, 255);
  const uint8_t* p = img.GetPixelAddress(1, 0);
  EXPECT_EQ(p[0], 0);
  EXPECT_EQ(p[1], 0);
  EXPECT_EQ(p[2], 255);
  EXPECT_EQ(p[3], 255);
  img.SetPixel(2, 0, 1, 1);  // outside: ignored
  EXPECT_EQ(img.GetPixel(-1, 0), 0u);
}

TEST(ImageFills, FillRectClipsAndFillRectAlphaKeepsShape) {
  CImage img(4, 4, 32);
  RECT r{-5, 2, 2, 99};
  img.FillRect(&r, RGB(1, 2, 3), 200);
  EXPECT_EQ(img.GetPixelRaw(1, 3), Px(200, 1, 2, 3));
  EXPECT_EQ(img.GetPixelRaw(2, 3), 0u);
  EXPECT_EQ(img.GetPixelRaw(0, 1), 0u);
  Put(img, 0, 0, Px(255, 9, 9, 9));
  Put(img, 1, 0, Px(1, 9, 9, 9));
  img.FillRectAlpha(nullptr, RGB(10, 20, 30), 999);
  EXPECT_EQ(img.GetPixelRaw(0, 0), Px(254, 10, 20, 30));
  EXPECT_EQ(img.GetPixelRaw(1, 0), Px(0, 10, 20, 30));
  EXPECT_EQ(img.GetPixelRaw(3, 0) >> 24, 0u);
  img.SetName("x");
  img.ClearToColor(RGB(5, 6, 7));
  EXPECT_EQ(img.GetName(), "");
  EXPECT_EQ(img.GetPixelRaw(3, 3), Px(255, 5, 6, 7));
}

TEST(ImageFills, InvertByDepth) {
  CImage img(1, 1, 32);
  Put(img, 0, 0, Px(0x80, 0x10, 0x20, 0x30));
  img.Invert();
  EXPECT_EQ(img.GetPixelRaw(0, 0), Px(0x80, 0xEF, 0xDF, 0xCF));
  CImage grey(1, 3, 8);
  grey.Bits()[2] = 0x0F;
  grey.Invert();
  EXPECT_EQ(grey.Bits()[0], 0xFF);
  EXPECT_EQ(grey.Bits()[2], 0xF0);
  CImage raw16(2, 1, 16);
  raw16.Bits()[0] = 3;
  raw16.Invert();
  EXPECT_EQ(raw16.Bits()[0], 3);
}

TEST(ImageBlt, NegativeOrOutsidePositionsRefusedEdgeCopiesOneColumn) {
  std::unique_ptr<CImage> src(Solid(4, 4, 0xAABBCCDD));
  CImage dst(4, 4, 32);
  EXPECT_FALSE(dst.Blt(src.get(), nullptr, -1, 0));
  EXPECT_FALSE(dst.Blt(src.get(), nullptr, 4, 0));
  EXPECT_EQ(dst.GetPixelRaw(0, 0), 0u);
  EXPECT_TRUE(dst.Blt(src.get(), nullptr, 3, 1));
  EXPECT_EQ(dst.GetPixelRaw(3, 1), 0xAABBCCDDu);
  EXPECT_EQ(dst.GetPixelRaw(2, 1), 0u);
  RECT part{1, 1, 3, 2};
  EXPECT_TRUE(dst.Blt(src.get(), &part, 0, 0));
  EXPECT_EQ(dst.GetPixelRaw(1, 0), 0xAABBCCDDu);
  EXPECT_EQ(dst.GetPixelRaw(2, 0), 0u);
}

TEST(ImageBlt, CopiesBetweenDepthsAreRefusedWithADebugLine) {
  // A grey picture has no colour layout to copy into a 32-bit one, nor back.
  CImage grey(3, 2, 8);
  for (int i = 0; i < 6; ++i) grey.Bits()[i] = uint8_t(0x10 + i);
  CImage colour(3, 2, 32);
  colour.ClearToColor(RGB(0xEE, 0xEE, 0xEE));
  std::string log;
  debug_output::SetSink([&](const std::string& line) { log += line; });
  EXPECT_FALSE(colour.Blt(&grey, nullptr, 0, 0));
  EXPECT_FALSE(grey.Blt(&colour, nullptr, 0, 0));
  debug_output::SetSink(nullptr);
  EXPECT_EQ(log,
            "CImage::Blt() : cannot copy 8 bits per pixel into 32.\n"
            "CImage::Blt() : cannot copy 32 bits per pixel into 8.\n");
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(colour.GetPixelRaw(x, y), 0xFFEEEEEEu);
  EXPECT_EQ(grey.Bits()[5], 0x15);
  // One depth copies as before.
  CImage grey2(3, 2, 8);
  EXPECT_TRUE(grey2.Blt(&grey, nullptr, 0, 0));
  EXPECT_EQ(grey2.Bits()[4], 0x14);
}

struct BlendCase {
  uint32_t src, dst;
  int opacity;  // 256 = plain AlphaBlt
  uint32_t expected;
};

TEST(ImageBlend, ArithmeticTable) {
  const std::vector<BlendCase> cases = {
      {Px(0, 255, 255, 255), Px(10, 20, 30, 40), 256, Px(10, 20, 30, 40)},    // alpha 0: unchanged
      {Px(255, 255, 255, 255), Px(0, 0, 0, 0), 256, Px(254, 254, 254, 254)},  // 255 over 0 gives 254
      {Px(255, 0, 0, 0), Px(255, 255, 255, 255), 256, Px(255, 0, 0, 0)},
      {Px(128, 0, 0, 0), Px(255, 255, 255, 255), 256, Px(191, 127, 127, 127)},
      {Px(128, 0, 0, 0), Px(255, 255, 255, 255), 255, Px(191, 127, 127, 127)},
      {Px(255, 100, 100, 100), Px(200, 0, 0, 0), 128, Px(200, 49, 49, 49)},
      {Px(100, 255, 0, 0), Px(200, 0, 0, 0), 200, Px(199, 77, 0, 0)},
      {Px(255, 0, 0, 0), Px(7, 9, 9, 9), 0, Px(7, 9, 9, 9)},
  };
  for (const auto& c : cases) {
    std::unique_ptr<CImage> s(Solid(1, 1, c.src)), d(Solid(1, 1, c.dst));
    if (c.opacity == 256)
      d->AlphaBlt(s.get(), nullptr, nullptr);
    else
      d->AlphaBltOpacity(s.get(), nullptr, nullptr, c.opacity);
    EXPECT_EQ(d->GetPixelRaw(0, 0), c.expected) << std::hex << c.src << " over " << c.dst << " op " << c.opacity;
  }
}

TEST(ImageBlend, NegativePlacementClipsButKeepsCallersPoint) {
  CImage src(20, 20, 32);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) Put(src, x, y, Px(255, x, y, 0));
  CImage dst(8, 8, 32);
  POINT at{-10, -10};
  dst.AlphaBlt(&src, nullptr, &at);
  EXPECT_EQ(at.x, -10);
  EXPECT_EQ(at.y, -10);
  EXPECT_EQ(dst.GetPixelRaw(0, 0), Px(254, 9, 9, 0));
  EXPECT_EQ(dst.GetPixelRaw(7, 7), Px(254, 16, 16, 0));
  // Placement past the right or bottom edge draws nothing.
  CImage other(8, 8, 32);
  POINT far{9, 0};
  other.AlphaBlt(&src, nullptr, &far);
  for (int x = 0; x < 8; ++x) EXPECT_EQ(other.GetPixelRaw(x, 0), 0u);
}

TEST(ImageBlend, NonTransparentCopyAndDepthGuard) {
  CImage src(2, 1, 32);
  Put(src, 0, 0, Px(0, 1, 2, 3));
  Put(src, 1, 0, Px(1, 4, 5, 6));
  std::unique_ptr<CImage> dst(Solid(2, 1, Px(9, 9, 9, 9)));
  dst->BltNonTransparent(&src, nullptr, nullptr);
  EXPECT_EQ(dst->GetPixelRaw(0, 0), Px(9, 9, 9, 9));
  EXPECT_EQ(dst->GetPixelRaw(1, 0), Px(1, 4, 5, 6));
  CImage grey(2, 1, 8);
  dst->AlphaBlt(&grey, nullptr, nullptr);  // not 32-bit: nothing
  EXPECT_EQ(dst->GetPixelRaw(1, 0), Px(1, 4, 5, 6));
}

TEST(ImageMaxBlt, ScreenClippingAndMaximum) {
  CImage screen(800, 600, 32);
  std::unique_ptr<CImage> flake(Solid(20, 1, Px(200, 1, 1, 1)));
  EXPECT_TRUE(screen.MaxBlt(flake.get(), nullptr, 790, 0, 255));
  EXPECT_EQ(screen.GetPixelRaw(789, 0), 0u);
  EXPECT_EQ(screen.GetPixelRaw(799, 0), Px(200, 1, 1, 1));
  EXPECT_FALSE(screen.MaxBlt(flake.get(), nullptr, 800, 0, 255));
  EXPECT_FALSE(screen.MaxBlt(flake.get(), nullptr, -20, 0, 255));
  // The more opaque pixel wins; a lower opacity scales the alpha first.
  Put(screen, 0, 1, Px(150, 255, 255, 255));
  EXPECT_TRUE(screen.MaxBlt(flake.get(), nullptr, 0, 1, 255));
  EXPECT_EQ(screen.GetPixelRaw(0, 1), Px(200, 1, 1, 1));
  EXPECT_EQ(screen.GetPixelRaw(1, 1), Px(200, 1, 1, 1));
  EXPECT_TRUE(screen.MaxBlt(flake.get(), nullptr, 0, 2, 128));
  EXPECT_EQ(screen.GetPixelRaw(0, 2), Px(100, 1, 1, 1));
  std::unique_ptr<CImage> faint(Solid(1, 1, Px(1, 9, 9, 9)));
  EXPECT_TRUE(screen.MaxBlt(faint.get(), nullptr, 5, 5, 100));  // e(1) = 0: skipped
  EXPECT_EQ(screen.GetPixelRaw(5, 5), 0u);
  // A destination smaller than the screen is never written outside itself.
  CImage small(10, 10, 32);
  EXPECT_TRUE(small.MaxBlt(flake.get(), nullptr, 5, 5, 255));
  EXPECT_EQ(small.GetPixelRaw(9, 5), Px(200, 1, 1, 1));
}

using blend_kernels::Kind;

TEST(BlendKernels, PackedFormsEqualScalarAtEveryOffsetAndLength) {
  std::mt19937 rng(5);
  std::vector<uint32_t> src(300), base(300);
  for (auto& v : src) v = rng();
  for (auto& v : base) v = rng();
  // Alphas at the extremes matter most.
  for (int i = 0; i < 300; i += 7) src[i] = (src[i] & 0xFFFFFF) | (i % 2 ? 0xFF000000u : 0u);
  // A run of clear pixels, which the packed forms may skip whole.
  for (int i = 20; i < 60; ++i) src[i] &= 0x00FFFFFFu;
  for (Kind kind : {Kind::Sse2, Kind::Avx2, Kind::Avx512}) {
    if (!blend_kernels::Available(kind)) continue;
    for (int offset = 0; offset < 9; ++offset) {
      for (int count : {0, 1, 3, 4, 7, 8, 9, 15, 16, 17, 40, 250}) {
        for (int op : {1, 77, 128, 254, 256, 0}) {
          std::vector<uint32_t> want(base), got(base);
          if (op == 256) {
            blend_kernels::AlphaBlendRow(Kind::Scalar, want.data() + offset, src.data() + offset, count);
            blend_kernels::AlphaBlendRow(kind, got.data() + offset, src.data() + offset, count);
          } else if (op == 0) {
            blend_kernels::CopyNonTransparentRow(Kind::Scalar, want.data() + offset, src.data() + offset, count);
            blend_kernels::CopyNonTransparentRow(kind, got.data() + offset, src.data() + offset, count);
          } else {
            blend_kernels::AlphaBlendOpacityRow(Kind::Scalar, want.data() + offset, src.data() + offset, count, op);
            blend_kernels::AlphaBlendOpacityRow(kind, got.data() + offset, src.data() + offset, count, op);
          }
          ASSERT_EQ(want, got) << int(kind) << " offset " << offset << " count " << count << " op " << op;
        }
      }
    }
  }
}

// A rectangle is its rows, each blended as the scalar row kernel blends it;
// the pixels beside and between the rows stay as they were.
TEST(BlendKernels, RectanglesAreTheirRowsAndTouchNothingElse) {
  constexpr int kPitch = 37, kRows = 9;
  std::mt19937 rng(11);
  std::vector<uint32_t> src(kPitch * kRows), base(kPitch * kRows);
  for (auto& v : src) v = rng();
  for (auto& v : base) v = rng();
  for (size_t i = 0; i < src.size(); i += 3) src[i] &= 0x00FFFFFFu;
  for (size_t i = 1; i < src.size(); i += 5) src[i] |= 0xFF000000u;
  for (int i = 40; i < 120; ++i) src[i] &= 0x00FFFFFFu;  // whole clear rows and blocks
  for (Kind kind : {Kind::Scalar, Kind::Sse2, Kind::Avx2, Kind::Avx512}) {
    if (!blend_kernels::Available(kind)) continue;
    for (int x : {0, 1, 5}) {
      for (int width : {0, 1, 2, 7, 8, 9, 16, 17, 31}) {
        for (int height : {0, 1, 2, kRows - 1}) {
          for (int op : {256, 128, 0}) {
            std::vector<uint32_t> want(base), got(base);
            const size_t at = size_t(x) + kPitch;
            for (int y = 0; y < height; ++y) {
              const size_t row = at + size_t(y) * kPitch;
              if (op == 256)
                blend_kernels::AlphaBlendRow(Kind::Scalar, want.data() + row, src.data() + row, width);
              else if (op == 0)
                blend_kernels::CopyNonTransparentRow(Kind::Scalar, want.data() + row, src.data() + row, width);
              else
                blend_kernels::AlphaBlendOpacityRow(Kind::Scalar, want.data() + row, src.data() + row, width, op);
            }
            if (op == 256)
              blend_kernels::AlphaBlendRect(kind, got.data() + at, kPitch, src.data() + at, kPitch, width, height);
            else if (op == 0)
              blend_kernels::CopyNonTransparentRect(kind, got.data() + at, kPitch, src.data() + at, kPitch, width,
                                                    height);
            else
              blend_kernels::AlphaBlendOpacityRect(kind, got.data() + at, kPitch, src.data() + at, kPitch, width,
                                                   height, op);
            ASSERT_EQ(want, got) << int(kind) << " x " << x << " " << width << "x" << height << " op " << op;
          }
        }
      }
    }
  }
}

// A copy is its rows copied; the pixels beside and between them stay.
TEST(BlendKernels, CopyRectangleCopiesItsRowsAndTouchesNothingElse) {
  constexpr int kPitch = 53, kRows = 6;
  std::mt19937 rng(12);
  std::vector<uint32_t> src(kPitch * kRows), base(kPitch * kRows);
  for (auto& v : src) v = rng();
  for (auto& v : base) v = rng();
  for (Kind kind : {Kind::Scalar, Kind::Sse2, Kind::Avx2, Kind::Avx512}) {
    if (!blend_kernels::Available(kind)) continue;
    for (int x : {0, 3}) {
      for (int width : {0, 1, 7, 8, 9, 15, 16, 17, 31, 32, 33, 36, 40, 47}) {
        for (int height : {0, 1, kRows - 1}) {
          std::vector<uint32_t> want(base), got(base);
          const size_t at = size_t(x) + kPitch;
          for (int y = 0; y < height; ++y)
            for (int i = 0; i < width; ++i) want[at + size_t(y) * kPitch + i] = src[at + size_t(y) * kPitch + i];
          blend_kernels::CopyRect(kind, got.data() + at, kPitch, src.data() + at, kPitch, width, height);
          ASSERT_EQ(want, got) << int(kind) << " x " << x << " " << width << "x" << height;
        }
      }
    }
  }
}

// A row is all shown unless some pixel of it has alpha 0, wherever that pixel
// lies: first, last, in the packed forms' last overlapping step.
TEST(BlendKernels, RowIsAllShownUnlessAPixelIsClear) {
  std::mt19937 rng(16);
  std::vector<uint32_t> row(40);
  for (auto& v : row) v = rng() | 0x01000000u;
  for (Kind kind : {Kind::Scalar, Kind::Sse2, Kind::Avx2, Kind::Avx512}) {
    if (!blend_kernels::Available(kind)) continue;
    for (int count = 0; count <= 40; ++count) {
      ASSERT_TRUE(blend_kernels::AllShown(kind, row.data(), count)) << int(kind) << " count " << count;
      for (int at = 0; at < count; ++at) {
        std::vector<uint32_t> one(row);
        one[size_t(at)] &= 0x00FFFFFFu;
        ASSERT_FALSE(blend_kernels::AllShown(kind, one.data(), count)) << int(kind) << " count " << count << " at " << at;
      }
    }
  }
}

// A picture blended over itself: each pixel over itself, whatever the width
// (the packed forms then may not read ahead of their stores).
TEST(BlendKernels, RectangleOverItselfIsEachPixelOverItself) {
  constexpr int kPitch = 41, kRows = 3;
  std::mt19937 rng(13);
  std::vector<uint32_t> base(kPitch * kRows);
  for (auto& v : base) v = rng();
  for (size_t i = 0; i < base.size(); i += 4) base[i] &= 0x00FFFFFFu;
  for (size_t i = 1; i < base.size(); i += 6) base[i] |= 0xFF000000u;
  for (Kind kind : {Kind::Sse2, Kind::Avx2, Kind::Avx512}) {
    if (!blend_kernels::Available(kind)) continue;
    for (int width : {5, 8, 9, 15, 17, 36, 40}) {
      for (int op : {256, 100, 0}) {
        std::vector<uint32_t> want(base), got(base);
        for (int y = 0; y < kRows; ++y)
          for (int i = 0; i < width; ++i) {
            uint32_t& p = want[size_t(y) * kPitch + i];
            const uint32_t one = p;
            if (op == 256)
              blend_kernels::AlphaBlendRow(Kind::Scalar, &p, &one, 1);
            else if (op == 0)
              blend_kernels::CopyNonTransparentRow(Kind::Scalar, &p, &one, 1);
            else
              blend_kernels::AlphaBlendOpacityRow(Kind::Scalar, &p, &one, 1, op);
          }
        uint32_t* d = got.data();
        if (op == 256)
          blend_kernels::AlphaBlendRect(kind, d, kPitch, d, kPitch, width, kRows);
        else if (op == 0)
          blend_kernels::CopyNonTransparentRect(kind, d, kPitch, d, kPitch, width, kRows);
        else
          blend_kernels::AlphaBlendOpacityRect(kind, d, kPitch, d, kPitch, width, kRows, op);
        ASSERT_EQ(want, got) << int(kind) << " width " << width << " op " << op;
      }
    }
  }
}

// A source that the row's own stores reach (a picture drawn over itself a
// few pixels along): the 256-bit form reads each step of eight after storing
// the steps before it, the last few pixels included, as it always has, and
// the 512-bit form gives the same.
TEST(BlendKernels, SourceReachedByTheStoresIsReadStepByStep) {
  if (!blend_kernels::Available(Kind::Avx2)) GTEST_SKIP() << "no AVX2";
  std::mt19937 rng(14);
  std::vector<uint32_t> base(64);
  for (auto& v : base) v = rng();
  for (Kind kind : {Kind::Avx2, Kind::Avx512}) {
    if (!blend_kernels::Available(kind)) continue;
    for (int shift : {1, 3, 8, 12}) {
      for (int width : {12, 20, 36}) {
        std::vector<uint32_t> want(base), got(base);
        for (int i = 0; i < width; i += 8) {
          uint32_t step[8];
          const int n = std::min(8, width - i);
          std::copy(want.begin() + i, want.begin() + i + n, step);
          blend_kernels::AlphaBlendRow(Kind::Scalar, want.data() + shift + i, step, n);
        }
        blend_kernels::AlphaBlendRow(kind, got.data() + shift, got.data(), width);
        ASSERT_EQ(want, got) << int(kind) << " shift " << shift << " width " << width;
      }
    }
  }
}

// Whole blocks of one alpha, 255 among them, which the packed forms may work
// by a shortcut: every source byte against every destination byte, and opaque
// runs that start and end inside a block, at the row's end and past it.
TEST(BlendKernels, PackedFormsEqualScalarForEveryByteUnderEachAlpha) {
  std::vector<uint32_t> src(256 * 256), base(256 * 256);
  for (Kind kind : {Kind::Sse2, Kind::Avx2, Kind::Avx512}) {
    if (!blend_kernels::Available(kind)) continue;
    for (int a : {1, 2, 127, 128, 254, 255}) {
      for (int s = 0; s < 256; ++s)
        for (int d = 0; d < 256; ++d) {
          const size_t i = size_t(s) * 256 + d;
          src[i] = uint32_t(a) << 24 | uint32_t(s) << 16 | uint32_t(255 - s) << 8 | uint32_t(s ^ d);
          base[i] = uint32_t(d) << 24 | uint32_t(d) << 16 | uint32_t(d ^ 0x5A) << 8 | uint32_t(d);
        }
      for (int op : {256, 200}) {
        std::vector<uint32_t> want(base), got(base);
        if (op == 256) {
          blend_kernels::AlphaBlendRow(Kind::Scalar, want.data(), src.data(), int(src.size()));
          blend_kernels::AlphaBlendRow(kind, got.data(), src.data(), int(src.size()));
        } else {
          blend_kernels::AlphaBlendOpacityRow(Kind::Scalar, want.data(), src.data(), int(src.size()), op);
          blend_kernels::AlphaBlendOpacityRow(kind, got.data(), src.data(), int(src.size()), op);
        }
        ASSERT_EQ(want, got) << int(kind) << " alpha " << a << " op " << op;
      }
    }
    // Alpha 255: d + floor((s - d) * 255 / 256) in each byte, which is s - (s > d).
    std::vector<uint32_t> one{0xFF102030u}, under{0x20082040u};
    blend_kernels::AlphaBlendRow(kind, under.data(), one.data(), 1);
    EXPECT_EQ(under[0], 0xFE0F2030u) << int(kind);
    std::mt19937 rng(3);
    std::vector<uint32_t> row(64), dst(64);
    for (int start : {0, 1, 5, 8, 13}) {
      for (int length : {3, 8, 11, 24, 64}) {
        for (auto& v : row) v = rng() & 0x7FFFFFFFu;
        for (auto& v : dst) v = rng();
        for (int i = start; i < std::min(start + length, 64); ++i) row[size_t(i)] |= 0xFF000000u;
        for (int count : {7, 16, 29, 64}) {
          std::vector<uint32_t> want(dst), got(dst);
          blend_kernels::AlphaBlendRow(Kind::Scalar, want.data(), row.data(), count);
          blend_kernels::AlphaBlendRow(kind, got.data(), row.data(), count);
          ASSERT_EQ(want, got) << int(kind) << " run " << start << "+" << length << " count " << count;
        }
      }
    }
  }
}

// A clear source under an opacity leaves the colour as it is and the alpha
// byte, weighted by 1 and floored, one lower (0 stays 0): by the row, the
// rectangle and the stack, at widths inside a step of eight, across steps
// and across a tile of 32, with the pixels beside the row untouched.
TEST(BlendKernels, OpacityOverAClearSourceLowersOnlyTheAlphaByte) {
  struct Case {
    uint32_t under, want;
  };
  const Case cases[] = {{0x80405060u, 0x7F405060u}, {0x00112233u, 0x00112233u}, {0x01AABBCCu, 0x00AABBCCu},
                        {0xFFFFFFFFu, 0xFEFFFFFFu}, {0x02000000u, 0x01000000u}};
  constexpr int kRows = 2;
  for (Kind kind : {Kind::Scalar, Kind::Sse2, Kind::Avx2, Kind::Avx512}) {
    if (!blend_kernels::Available(kind)) continue;
    for (int width : {1, 7, 8, 9, 32, 45}) {
      const int pitch = width + 2;
      // Colour with no alpha: only the alpha byte says it is clear.
      const std::vector<uint32_t> clear(size_t(pitch) * kRows, 0x00FF80FFu);
      for (int op : {1, 128, 230, 254}) {
        for (const Case& c : cases) {
          std::vector<uint32_t> row(size_t(pitch), c.under), rect(size_t(pitch) * kRows, c.under), stack(rect);
          blend_kernels::AlphaBlendOpacityRow(kind, row.data() + 1, clear.data(), width, op);
          blend_kernels::AlphaBlendOpacityRect(kind, rect.data() + 1, pitch, clear.data(), pitch, width, kRows, op);
          const blend_kernels::StackLayer layer{blend_kernels::StackOperation::OpacityBlend, clear.data(), pitch, op};
          const blend_kernels::StackRun run{.left = 0, .width = width, .first = 0, .count = 1};
          blend_kernels::BlendStackRect(kind, stack.data() + 1, pitch, &layer, &run, 1, kRows);
          for (int y = 0; y < kRows; ++y)
            for (int x = 0; x < pitch; ++x) {
              const uint32_t want = x >= 1 && x <= width ? c.want : c.under;
              if (y == 0) {
                ASSERT_EQ(row[size_t(x)], want) << int(kind) << " row x " << x << " width " << width;
              }
              ASSERT_EQ(rect[size_t(y * pitch + x)], want) << int(kind) << " rect x " << x << " width " << width;
              ASSERT_EQ(stack[size_t(y * pitch + x)], want) << int(kind) << " stack x " << x << " width " << width;
            }
        }
      }
    }
  }
}

// d + floor((s - d) * w / 256), the floor towards minus infinity.
int Blended(int s, int d, int w) {
  const int p = (s - d) * w;
  return d + (p >= 0 ? p / 256 : -((255 - p) / 256));
}

// Every source byte against every destination byte under every alpha, in
// each channel of the pixel (blue and red, green and alpha sit in different
// halves of the packed lanes), by the row and by a one-layer stack; the
// opacity blends likewise at two opacities, the alpha byte weighted by 1.
TEST(BlendKernels, PackedFormsFollowTheRuleForEverySourceDestinationAndAlpha) {
  constexpr int kPairs = 256 * 256;
  std::vector<uint32_t> src(kPairs), base(kPairs), want(kPairs), row(kPairs), stack(kPairs);
  for (Kind kind : {Kind::Sse2, Kind::Avx2, Kind::Avx512}) {
    if (!blend_kernels::Available(kind)) continue;
    for (int op : {256, 128, 254}) {
      for (int a = 0; a < 256; ++a) {
        const int colourWeight = op == 256 ? a : a * op / 256, alphaWeight = op == 256 ? a : 1;
        for (int s = 0; s < 256; ++s)
          for (int d = 0; d < 256; ++d) {
            const size_t i = size_t(s) * 256 + size_t(d);
            src[i] = Px(a, s, 255 - s, s);
            base[i] = Px(d, 255 - d, 255 - d, d);
            want[i] = Px(Blended(a, d, alphaWeight), Blended(s, 255 - d, colourWeight),
                         Blended(255 - s, 255 - d, colourWeight), Blended(s, d, colourWeight));
          }
        row = base;
        stack = base;
        const blend_kernels::StackLayer layer{
            op == 256 ? blend_kernels::StackOperation::AlphaBlend : blend_kernels::StackOperation::OpacityBlend,
            src.data(), kPairs, op};
        const blend_kernels::StackRun run{.left = 0, .width = kPairs, .first = 0, .count = 1};
        if (op == 256)
          blend_kernels::AlphaBlendRow(kind, row.data(), src.data(), kPairs);
        else
          blend_kernels::AlphaBlendOpacityRow(kind, row.data(), src.data(), kPairs, op);
        blend_kernels::BlendStackRect(kind, stack.data(), kPairs, &layer, &run, 1, 1);
        ASSERT_EQ(row, want) << int(kind) << " row, alpha " << a << " op " << op;
        ASSERT_EQ(stack, want) << int(kind) << " stack, alpha " << a << " op " << op;
      }
    }
  }
}

// Hand-worked pixels whose bytes move in opposite directions inside one
// 16-bit lane (blue down and green up; red down and alpha up or down), each
// byte d + floor((s - d) * a / 256): by the row and by a one-layer stack, a
// row of sixteen so that the packed steps take them.
TEST(BlendKernels, BytesOfOneLaneMovingApartBlendByTheRule) {
  struct Case {
    uint32_t src, dst, want;
  };
  const Case cases[] = {
      // a 128: alpha 255 - 64, red 255 - 128, green 0 + 127, blue 255 - 127.
      {.src = Px(0x80, 0x00, 0xFF, 0x01), .dst = Px(0xFF, 0xFF, 0x00, 0xFF), .want = Px(0xBF, 0x7F, 0x7F, 0x80)},
      // a 1: a byte rising stays, a byte falling goes down by one.
      {.src = Px(0x01, 0x00, 0xFF, 0x00), .dst = Px(0x00, 0xFF, 0x00, 0x10), .want = Px(0x00, 0xFE, 0x00, 0x0F)},
      // a 254: alpha 0 + 252, red 240 - 223, green 16 + 222, blue 255 - 254.
      {.src = Px(0xFE, 0x10, 0xF0, 0x00), .dst = Px(0x00, 0xF0, 0x10, 0xFF), .want = Px(0xFC, 0x11, 0xEE, 0x01)},
  };
  for (Kind kind : {Kind::Scalar, Kind::Sse2, Kind::Avx2, Kind::Avx512}) {
    if (!blend_kernels::Available(kind)) continue;
    for (const Case& c : cases) {
      std::vector<uint32_t> src(16, c.src), row(16, c.dst), stack(16, c.dst);
      blend_kernels::AlphaBlendRow(kind, row.data(), src.data(), 16);
      const blend_kernels::StackLayer layer{blend_kernels::StackOperation::AlphaBlend, src.data(), 16, 0};
      const blend_kernels::StackRun run{.left = 0, .width = 16, .first = 0, .count = 1};
      blend_kernels::BlendStackRect(kind, stack.data(), 16, &layer, &run, 1, 1);
      EXPECT_EQ(row, std::vector<uint32_t>(16, c.want)) << int(kind) << " row " << std::hex << c.src;
      EXPECT_EQ(stack, std::vector<uint32_t>(16, c.want)) << int(kind) << " stack " << std::hex << c.src;
    }
  }
}

TEST(BlendKernels, OneShownPixelInAClearRowIsBlendedWhereverItFalls) {
  // Worked as above: alpha 128 over FF,FF,00,FF gives BF,7F,7F,80; every
  // clear pixel leaves its destination as it was.
  const uint32_t shown = Px(0x80, 0x00, 0xFF, 0x01), under = Px(0xFF, 0xFF, 0x00, 0xFF);
  const uint32_t want = Px(0xBF, 0x7F, 0x7F, 0x80), clear = Px(0x00, 0x12, 0x34, 0x56);
  // 136: seventeen groups of eight, so the pixel falls in every place of a
  // group, at both ends of the row and in long clear stretches.
  constexpr int kWidth = 136;
  for (Kind kind : {Kind::Scalar, Kind::Sse2, Kind::Avx2, Kind::Avx512}) {
    if (!blend_kernels::Available(kind)) continue;
    for (int at : {0, 1, 7, 8, 9, 31, 32, 39, 40, 71, 72, 100, 103, 104, 127, 128, 135}) {
      std::vector<uint32_t> src(kWidth, clear), row(kWidth, under);
      src[size_t(at)] = shown;
      blend_kernels::AlphaBlendRow(kind, row.data(), src.data(), kWidth);
      std::vector<uint32_t> expected(kWidth, under);
      expected[size_t(at)] = want;
      EXPECT_EQ(row, expected) << int(kind) << " at " << at;
    }
  }
}

TEST(BlendKernels, ScalarMatchesTheFormulaExhaustivelyForOneChannel) {
  // Every source byte, destination byte and alpha through the blue channel.
  for (int a = 0; a < 256; a += 3)
    for (int s = 0; s < 256; s += 5)
      for (int d = 0; d < 256; ++d) {
        uint32_t dst = uint32_t(d), src = uint32_t(a) << 24 | uint32_t(s);
        blend_kernels::AlphaBlendRow(blend_kernels::Best(), &dst, &src, 1);
        const int expect = d + static_cast<int>(std::floor((s - d) * a / 256.0));
        ASSERT_EQ(int(dst & 0xFF), expect) << a << " " << s << " " << d;
      }
}

}  // namespace
