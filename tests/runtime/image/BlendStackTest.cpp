#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "runtime/image/BlendKernels.h"

namespace {

using blend_kernels::Kind;
using blend_kernels::StackLayer;
using blend_kernels::StackOperation;
using blend_kernels::StackRun;

// One byte of d + floor((s - d) * w / 256).
uint32_t Towards(uint32_t d, uint32_t s, int shift, int w) {
  const int sv = int(s >> shift & 0xFF), dv = int(d >> shift & 0xFF);
  return uint32_t(dv + int(std::floor((sv - dv) * w / 256.0))) << shift;
}

// A pixel of a layer over the one below it, by the blend rules.
uint32_t Over(StackOperation operation, int opacity, uint32_t d, uint32_t s) {
  const int a = int(s >> 24);
  switch (operation) {
    case StackOperation::Copy:
      return s;
    case StackOperation::NonTransparent:
      return a ? s : d;
    case StackOperation::AlphaBlend:
      return Towards(d, s, 0, a) | Towards(d, s, 8, a) | Towards(d, s, 16, a) | Towards(d, s, 24, a);
    case StackOperation::OpacityBlend: {
      const int e = a * opacity >> 8;
      return Towards(d, s, 0, e) | Towards(d, s, 8, e) | Towards(d, s, 16, e) | Towards(d, s, 24, 1);
    }
  }
  return d;
}

std::vector<Kind> Kinds() {
  std::vector<Kind> kinds;
  for (Kind kind : {Kind::Scalar, Kind::Sse2, Kind::Avx2, Kind::Avx512})
    if (blend_kernels::Available(kind)) kinds.push_back(kind);
  return kinds;
}

// A picture's row as real ones run: clear, soft, opaque and soft again in
// runs of every length around a tile of 32 pixels, then some pixels of
// random alpha (0 and 255 among them).
void Picture(std::vector<uint32_t>& p, std::mt19937& rng) {
  static constexpr int kRuns[] = {5, 32, 3, 40, 64, 1, 31, 33, 9, 96, 8, 7};
  size_t i = 0;
  for (int k = 0; i < p.size(); ++k) {
    const int length = kRuns[k % 12];
    for (int n = 0; n < length && i < p.size(); ++n, ++i) {
      const uint32_t colour = rng() & 0x00FFFFFFu;
      switch (k % 4) {
        case 0: p[i] = colour; break;
        case 1: p[i] = colour | uint32_t(1 + rng() % 254) << 24; break;
        case 2: p[i] = colour | 0xFF000000u; break;
        default: p[i] = rng(); if (n % 3 == 0) p[i] |= 0xFF000000u; if (n % 3 == 1) p[i] &= 0x00FFFFFFu;
      }
    }
  }
}

// Two hand-worked pixels: a half-clear red over an opaque background, then
// an opaque layer over that (every byte s - (s > d) under alpha 255).
TEST(BlendStack, WorkedPixels) {
  const uint32_t background = 0xFF102030u, red = 0x80FF0000u, opaque = 0xFF402010u;
  for (Kind kind : Kinds()) {
    std::vector<uint32_t> frame(16, 0x12345678u), bg(16, background), r(16, red), o(16, opaque);
    const StackLayer two[] = {{StackOperation::Copy, bg.data(), 16, 0}, {StackOperation::AlphaBlend, r.data(), 16, 0}};
    const StackRun run{.left = 0, .width = 16, .first = 0, .count = 2};
    blend_kernels::BlendStackRect(kind, frame.data(), 16, two, &run, 1, 1);
    EXPECT_EQ(frame[0], 0xBF871018u) << int(kind);
    EXPECT_EQ(frame[15], 0xBF871018u) << int(kind);
    const StackLayer three[] = {two[0], two[1], {StackOperation::AlphaBlend, o.data(), 16, 0}};
    const StackRun deeper{.left = 0, .width = 16, .first = 0, .count = 3};
    blend_kernels::BlendStackRect(kind, frame.data(), 16, three, &deeper, 1, 1);
    EXPECT_EQ(frame[7], 0xFE401F10u) << int(kind);
  }
}

// Stacks of every operation, in every order, at every width around the
// steps of eight and the tiles of 32, over several rows of pictures whose
// pitches differ, in runs side by side (one empty) of one rectangle:
// each pixel of each run is what its layers make of it in turn, and nothing
// beside the runs is touched.
TEST(BlendStack, EachPixelIsItsLayersInTurn) {
  struct Layer {
    StackOperation operation;
    int opacity;
  };
  const std::vector<std::vector<Layer>> stacks = {
      {{StackOperation::AlphaBlend, 0}},
      {{StackOperation::Copy, 0}, {StackOperation::AlphaBlend, 0}, {StackOperation::AlphaBlend, 0}},
      {{StackOperation::OpacityBlend, 77}, {StackOperation::NonTransparent, 0}, {StackOperation::AlphaBlend, 0}},
      {{StackOperation::AlphaBlend, 0}, {StackOperation::Copy, 0}, {StackOperation::OpacityBlend, 254}},
      {{StackOperation::NonTransparent, 0}, {StackOperation::OpacityBlend, 1}, {StackOperation::Copy, 0}},
      {{StackOperation::Copy, 0}, {StackOperation::OpacityBlend, 128}, {StackOperation::AlphaBlend, 0},
       {StackOperation::NonTransparent, 0}, {StackOperation::AlphaBlend, 0}},
      // Alpha blends alone, one to five of them, over a copy or over the frame.
      {{StackOperation::Copy, 0}, {StackOperation::AlphaBlend, 0}, {StackOperation::AlphaBlend, 0},
       {StackOperation::AlphaBlend, 0}},
      {{StackOperation::AlphaBlend, 0}, {StackOperation::AlphaBlend, 0}, {StackOperation::AlphaBlend, 0},
       {StackOperation::AlphaBlend, 0}},
      {{StackOperation::AlphaBlend, 0}, {StackOperation::AlphaBlend, 0}, {StackOperation::AlphaBlend, 0},
       {StackOperation::AlphaBlend, 0}, {StackOperation::AlphaBlend, 0}},
  };
  constexpr int kRows = 3, kPitch = 181, kFramePitch = 263;
  std::mt19937 rng(46);
  for (Kind kind : Kinds()) {
    for (size_t k = 0; k < stacks.size(); ++k) {
      for (int width : {1, 7, 8, 9, 15, 31, 32, 33, 39, 40, 63, 64, 65, 97, 120}) {
        // Three runs: the stack at column 3, nothing, the stack again past it.
        std::vector<std::vector<uint32_t>> pictures;
        std::vector<StackLayer> layers;
        for (int copy = 0; copy < 2; ++copy)
          for (size_t j = 0; j < stacks[k].size(); ++j) {
            pictures.emplace_back(size_t(kPitch + copy) * kRows + 8);
            Picture(pictures.back(), rng);
          }
        for (int copy = 0; copy < 2; ++copy)
          for (size_t j = 0; j < stacks[k].size(); ++j)
            layers.push_back(StackLayer{.operation = stacks[k][j].operation,
                                        .src = pictures[copy * stacks[k].size() + j].data() + 5,
                                        .pitch = kPitch + copy,
                                        .opacity = stacks[k][j].opacity});
        const int n = int(stacks[k].size());
        const StackRun runs[] = {{.left = 3, .width = width, .first = 0, .count = n},
                                 {.left = 3 + width, .width = 2, .first = n, .count = 0},
                                 {.left = 5 + width, .width = width, .first = n, .count = n}};
        std::vector<uint32_t> frame(size_t(kFramePitch) * (kRows + 1));
        for (auto& v : frame) v = rng();
        std::vector<uint32_t> want(frame);
        for (const StackRun& run : runs)
          for (int y = 0; y < kRows; ++y)
            for (int x = 0; x < run.width; ++x) {
              uint32_t& d = want[size_t(y) * kFramePitch + 1 + run.left + x];
              for (int j = run.first; j < run.first + run.count; ++j)
                d = Over(layers[j].operation, layers[j].opacity, d, layers[j].src[y * layers[j].pitch + x]);
            }
        blend_kernels::BlendStackRect(kind, frame.data() + 1, kFramePitch, layers.data(), runs, 3, kRows);
        ASSERT_EQ(frame, want) << "kind " << int(kind) << " stack " << k << " width " << width;
      }
    }
  }
}

// A deep stack (21 layers, more than the registers hold) blends every
// layer in turn; a copy high in it hides all below.
TEST(BlendStack, DeepStacksBlendEveryLayer) {
  constexpr int kWidth = 45, kDepth = 21;
  std::mt19937 rng(7);
  for (Kind kind : Kinds()) {
    for (int copyAt : {-1, 0, 17}) {
      std::vector<std::vector<uint32_t>> pictures(kDepth, std::vector<uint32_t>(kWidth));
      std::vector<StackLayer> layers;
      for (int j = 0; j < kDepth; ++j) {
        Picture(pictures[j], rng);
        const StackOperation operation = j == copyAt ? StackOperation::Copy
                                         : j % 3 == 1 ? StackOperation::OpacityBlend
                                                      : StackOperation::AlphaBlend;
        layers.push_back(StackLayer{.operation = operation, .src = pictures[j].data(), .pitch = kWidth, .opacity = 200});
      }
      std::vector<uint32_t> frame(kWidth);
      for (auto& v : frame) v = rng();
      std::vector<uint32_t> want(frame);
      for (int x = 0; x < kWidth; ++x)
        for (const StackLayer& l : layers) want[x] = Over(l.operation, l.opacity, want[x], l.src[x]);
      const StackRun run{.left = 0, .width = kWidth, .first = 0, .count = kDepth};
      blend_kernels::BlendStackRect(kind, frame.data(), kWidth, layers.data(), &run, 1, 1);
      ASSERT_EQ(frame, want) << "kind " << int(kind) << " copy at " << copyAt;
    }
  }
}

// Ten layers over three rows of 20 pixels, each layer's rows a different
// pitch apart: a copy of 0xFF204060, eight alpha blends that are clear but
// for the fourth of them, opaque black in every row, and a tenth whose rows
// are half-clear white, opaque 0xFF305070 and clear. Worked by hand, black
// over the copy being 0xFF000000 (each byte s - (s > d)):
//   row 0: half-clear white over black: colour 0 + floor(255 * 128 / 256)
//          = 0x7F, alpha 255 + floor((128 - 255) * 128 / 256) = 191 = 0xBF;
//   row 1: 0xFF305070 over black: each byte s - (s > d), 0xFF2F4F6F;
//   row 2: black as it was.
// Nothing beside the run is touched.
TEST(BlendStack, TenLayersOverSeveralRowsWorkedByHand) {
  constexpr int kWidth = 20, kRows = 3, kLayers = 10, kFramePitch = 23;
  const uint32_t tenth[kRows] = {0x80FFFFFFu, 0xFF305070u, 0x00FFFFFFu};
  const uint32_t want[kRows] = {0xBF7F7F7Fu, 0xFF2F4F6Fu, 0xFF000000u};
  for (Kind kind : Kinds()) {
    std::vector<std::vector<uint32_t>> pictures;
    std::vector<StackLayer> layers;
    for (int j = 0; j < kLayers; ++j) {
      const int pitch = kWidth + 3 + j;
      pictures.emplace_back(size_t(pitch) * kRows, 0x00123456u);
      for (int y = 0; y < kRows; ++y)
        for (int x = 0; x < kWidth; ++x) {
          uint32_t& p = pictures.back()[size_t(y) * pitch + x];
          if (j == 0) p = 0xFF204060u;
          if (j == 4) p = 0xFF000000u;
          if (j == kLayers - 1) p = tenth[y];
        }
      layers.push_back(StackLayer{.operation = j == 0 ? StackOperation::Copy : StackOperation::AlphaBlend,
                                  .src = pictures.back().data(),
                                  .pitch = pitch,
                                  .opacity = 0});
    }
    std::vector<uint32_t> frame(size_t(kFramePitch) * kRows, 0x99999999u);
    const StackRun run{.left = 1, .width = kWidth, .first = 0, .count = kLayers};
    blend_kernels::BlendStackRect(kind, frame.data(), kFramePitch, layers.data(), &run, 1, kRows);
    for (int y = 0; y < kRows; ++y) {
      EXPECT_EQ(frame[size_t(y) * kFramePitch], 0x99999999u) << int(kind);
      for (int x = 0; x < kWidth; ++x)
        ASSERT_EQ(frame[size_t(y) * kFramePitch + 1 + x], want[y]) << "kind " << int(kind) << " row " << y << " x " << x;
      EXPECT_EQ(frame[size_t(y) * kFramePitch + 1 + kWidth], 0x99999999u) << int(kind);
    }
  }
}

}  // namespace
