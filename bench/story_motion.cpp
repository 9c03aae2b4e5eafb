// The story's motion hot paths, each beside its yardstick in one run:
// - a pass of heavy snow (the blown form, 50 flakes) over a stage whose page
//   holds ten stands: the effect's step and the composition of the dirty
//   rectangles it leaves, against pixman redrawing the same dirty rectangles
//   of each step: the stage copied into each rectangle, then every flake that
//   meets it laid over it as an OVER sprite clipped to it; and the effect's
//   step of that pass alone, which the peer, replaying recorded steps, does
//   not pay;
// - one shake step of each kind against one full-frame copy.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <fstream>
#include <iterator>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "runtime/archive/Archives.h"
#include "runtime/archive/PazWriter.h"
#include "runtime/base/Clocks.h"
#include "runtime/base/RandomGenerator.h"
#include "runtime/display/DirtyRectList.h"
#include "runtime/display/InitGraphics.h"
#include "runtime/display/LayerList.h"
#include "bench/NoisePicture.h"
#include "runtime/image/CImage.h"
#include "runtime/stores/VariableStore.h"
#include "story/effects/SESnowH.h"
#include "story/engine/ScriptEngine.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestArchives.h"

namespace {

constexpr int kW = 800, kH = 600;

using bench_pictures::Fill;

// A soft round flake of the given size, white, alpha falling to the rim.
void Flake(CImage& image, int size) {
  image.Create(size, size, 32);
  auto* p = reinterpret_cast<uint32_t*>(image.Bits());
  const float r = size / 2.0f;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const float dx = x + 0.5f - r, dy = y + 0.5f - r, d = std::sqrt(dx * dx + dy * dy) / r;
      const int a = d >= 1 ? 0 : int(255 * (1 - d));
      p[y * size + x] = uint32_t(a) << 24 | 0xFFFFFF;
    }
}

// The flake pictures in every archive of a temporary program folder.
struct FlakeArchives {
  FlakeArchives() {
    CImage pictures[3];
    const int sizes[3] = {6, 10, 16};
    const char* names[3] = {"snowS.png", "snowM.png", "snowL.png"};
    std::vector<PazWriterEntry> entries;
    for (int i = 0; i < 3; ++i) {
      Flake(pictures[i], sizes[i]);
      const std::string path = dir.File("flake.png");
      pictures[i].SavePNG(path);
      std::ifstream in(path, std::ios::binary);
      entries.push_back({names[i], std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {})});
    }
    for (int n = 0; n < kArchiveCount; ++n) {
      std::string error;
      WritePazPart(dir.File(std::string(ArchiveName(n)) + ".paz"), entries, OptionsFor(n), &error);
    }
    CreateArchives(dir.Path());
    OpenArchives(dir.Path());
  }
  ~FlakeArchives() { DestroyArchives(); }
  TempDir dir;
};

// The stage page: a background with ten stands blended in, as a stage leaves it.
void StagePage(CImage& page) {
  page.Create(kW, kH, 32);
  Fill(page, 1, 255);
  CImage stand(180, 420, 32);
  Fill(stand, 2, -1);
  for (int i = 0; i < 10; ++i) {
    const POINT at{i * 62, kH - 420};
    page.AlphaBltAt(&stand, &at);
  }
}

// Heavy snow over the stage page, composed into the frame, already at full
// intensity with a steady stream of flakes.
struct HeavySnowScreen {
  FlakeArchives archives;
  DirtyRectList dirty;
  LayerList list;
  CImage page, frame{kW, kH, 32};
  Layer pageLayer{&page}, effect;
  SESnowH snow;
  uint32_t now = 0;

  HeavySnowScreen() {
    list.SetDirtyRectList(&dirty);
    StagePage(page);
    pageLayer.SetSourceRect(nullptr);  // the whole page, made after the layer
    pageLayer.shown = true;
    pageLayer.opaqueCopy = true;
    effect.priority = kEffectLayerPriority;
    list.Add(&pageLayer);
    list.Add(&effect);
    SeedProgramRand(1);
    snow.Attach(&list, &effect, nullptr);
    list.Compose(&frame, true);
    dirty.Reset();
    for (int i = 0; i < 200; ++i) Step(true);
  }
  void Step(bool compose) {
    snow.Update(now += 10);
    if (compose) list.Compose(&frame, true);
    dirty.Reset();
  }
};

void BM_HeavySnowPass(benchmark::State& state) {
  HeavySnowScreen screen;
  for (auto _ : state) {
    screen.Step(true);
    benchmark::ClobberMemory();
  }
}

// The effect's step of the same pass alone, without the compose: the part of
// the pass that the peer, replaying recorded steps, does not pay.
void BM_HeavySnowStepOnly(benchmark::State& state) {
  HeavySnowScreen screen;
  for (auto _ : state) {
    screen.Step(false);
    benchmark::ClobberMemory();
  }
}

// pixman on the same dirty rectangles: each one refilled from the stage, then
// every live flake that meets it laid over it, clipped to it.
void BM_HeavySnowPassPixman(benchmark::State& state) {
  FlakeArchives archives;
  DirtyRectList dirty;
  LayerList list;
  list.SetDirtyRectList(&dirty);
  CImage page, frame(kW, kH, 32);
  StagePage(page);
  Layer effect;
  effect.priority = kEffectLayerPriority;
  list.Add(&effect);
  SeedProgramRand(1);
  SESnowH snow;
  snow.Attach(&list, &effect, nullptr);
  uint32_t now = 0;
  for (int i = 0; i < 200; ++i) {
    snow.Update(now += 10);
    dirty.Reset();
  }
  // Where the snow puts its flakes and which rectangles it leaves dirty over
  // 256 steps, replayed: only the composing is timed. The rectangles are
  // widened to even edges as the compose widens them.
  struct Sprite {
    int size, x, y;
  };
  struct Step {
    std::vector<Sprite> flakes;
    std::vector<RECT> rects;
  };
  std::vector<Step> steps(256);
  size_t rectCount = 0;
  for (auto& step : steps) {
    snow.Update(now += 10);
    if (dirty.IsFull()) {
      step.rects.push_back(RECT{0, 0, kW, kH});
    } else {
      for (int i = 0; i < dirty.Count(); ++i) {
        if (!dirty.IsValid(i)) continue;
        RECT r = dirty.Rect(i);
        r.left &= ~1;
        r.right = (r.right + 1) & ~1;
        r.left = std::max<int32_t>(r.left, 0);
        r.top = std::max<int32_t>(r.top, 0);
        r.right = std::min<int32_t>(r.right, kW);
        r.bottom = std::min<int32_t>(r.bottom, kH);
        if (r.left < r.right && r.top < r.bottom) step.rects.push_back(r);
      }
    }
    rectCount += step.rects.size();
    dirty.Reset();
    for (int i = 0; i < SESnow::kFlakes; ++i)
      if (snow.Flake(i).alive) step.flakes.push_back({snow.Flake(i).size, snow.Flake(i).x, snow.Flake(i).y});
  }
  CImage flakes[3];
  const int sizes[3] = {6, 10, 16};
  for (int i = 0; i < 3; ++i) Flake(flakes[i], sizes[i]);
  auto wrap = [](CImage& image) {
    return pixman_image_create_bits(PIXMAN_a8r8g8b8, image.Width(), image.Height(),
                                    reinterpret_cast<uint32_t*>(image.Bits()), image.Pitch());
  };
  pixman_image_t* src = wrap(page);
  pixman_image_t* dst = wrap(frame);
  pixman_image_t* sprites[3] = {wrap(flakes[0]), wrap(flakes[1]), wrap(flakes[2])};
  size_t k = 0;
  for (auto _ : state) {
    const Step& step = steps[k++ & 255];
    for (const RECT& r : step.rects) {
      pixman_image_composite32(PIXMAN_OP_SRC, src, nullptr, dst, r.left, r.top, 0, 0, r.left, r.top,
                               r.right - r.left, r.bottom - r.top);
      for (const Sprite& f : step.flakes) {
        const int side = sizes[f.size];
        const int left = std::max<int>(f.x, r.left), top = std::max<int>(f.y, r.top);
        const int right = std::min<int>(f.x + side, r.right), bottom = std::min<int>(f.y + side, r.bottom);
        if (left >= right || top >= bottom) continue;
        pixman_image_composite32(PIXMAN_OP_OVER, sprites[f.size], nullptr, dst, left - f.x, top - f.y, 0, 0, left,
                                 top, right - left, bottom - top);
      }
    }
    benchmark::ClobberMemory();
  }
  state.counters["rects"] = double(rectCount) / 256;
  // The composite calls a pass makes: one per rectangle, one per flake on it.
  size_t calls = 0;
  for (const Step& step : steps)
    for (const RECT& r : step.rects) {
      ++calls;
      for (const Sprite& f : step.flakes)
        calls += f.x < r.right && r.left < f.x + sizes[f.size] && f.y < r.bottom && r.top < f.y + sizes[f.size];
    }
  state.counters["composites"] = double(calls) / 256;
  for (pixman_image_t* image : {src, dst, sprites[0], sprites[1], sprites[2]}) pixman_image_unref(image);
}

void BM_ShakeStep(benchmark::State& state, const char* kind, int amplitude) {
  CImage frame(kW, kH, 32), from(kW, kH, 32), to(kW, kH, 32);
  Fill(frame, 3, 255);
  frameImage = &frame;
  transitionWorkImages[0] = &from;
  transitionWorkImages[1] = &to;
  VariableStore global, local;
  ScriptEngine engine(&global, &local, nullptr, nullptr, false);
  engine.cmdif_ShakeScreen(kind, amplitude, INT32_MAX);
  uint32_t left = INT32_MAX, clock = 0;
  for (auto _ : state) {
    // Each step is due: the counter has moved by the draw interval.
    SetClock(waitCounter, left -= 2);
    SetClock(scrollClock, clock += 2);
    engine.StepPictureMotion();
    benchmark::ClobberMemory();
  }
  frameImage = nullptr;
  transitionWorkImages[0] = transitionWorkImages[1] = nullptr;
}

void BM_FullFrameCopy(benchmark::State& state) {
  CImage a(kW, kH, 32), b(kW, kH, 32);
  Fill(a, 4, 255);
  for (auto _ : state) {
    std::memcpy(b.Bits(), a.Bits(), a.Size());
    benchmark::ClobberMemory();
  }
}

}  // namespace

BENCHMARK(BM_HeavySnowPass);
BENCHMARK(BM_HeavySnowPassPixman);
BENCHMARK(BM_HeavySnowStepOnly);
BENCHMARK_CAPTURE(BM_ShakeStep, zoom, "Z", 8);
BENCHMARK_CAPTURE(BM_ShakeStep, vertical, "V", 8);
BENCHMARK_CAPTURE(BM_ShakeStep, horizontal, "H", 8);
BENCHMARK_CAPTURE(BM_ShakeStep, random, "R", 8);
BENCHMARK_CAPTURE(BM_ShakeStep, wobble, "O", 5);
// An angle it never reaches, so that every step turns the picture.
BENCHMARK_CAPTURE(BM_ShakeStep, tilt, "T", INT_MAX);
BENCHMARK(BM_FullFrameCopy);
BENCHMARK_MAIN();
