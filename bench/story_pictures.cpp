// The story's picture hot paths, each beside its yardstick in one run:
// - a cross-fade step and a rule-fade step at 800x600 against pixman
//   compositing the same two frames with a solid mask and with an 8-bit mask;
// - a pass of a stage with ten stands blinking and talking, where only eye
//   and mouth rectangles change, beside its floor (the same steps, each
//   pass's dirty rectangles touched once: the layers under them read, the
//   frame there written) and beside composing the whole frame, of which the
//   pass is a share.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <memory>
#include <string>
#include <vector>

#include "runtime/base/Clocks.h"
#include "runtime/display/DirtyRectList.h"
#include "runtime/display/LayerList.h"
#include "bench/InTurns.h"
#include "bench/NoisePicture.h"
#include "bench/TouchDirtyOnce.h"
#include "runtime/image/CImage.h"
#include "runtime/sound/SoundLevelMeter.h"
#include "story/stage/EyeAnimater.h"
#include "story/stage/MouthAnimater.h"
#include "story/stage/PartPicture.h"
#include "story/stage/TransitionKernels.h"

namespace {

constexpr int kW = 800, kH = 600;

using bench_pictures::Fill;

struct Frames {
  CImage source{kW, kH, 32}, target{kW, kH, 32}, output{kW, kH, 32}, rule{kW, kH, 8};
  Frames() {
    Fill(source, 1, 255);
    Fill(target, 2, 255);
    for (uint32_t i = 0; i < rule.Size(); ++i) rule.Bits()[i] = uint8_t((i % kW + i / kW) / 6);
  }
  uint32_t* Row(CImage& image, int y) { return reinterpret_cast<uint32_t*>(image.GetPixelAddress(0, y)); }
};

pixman_image_t* Wrap(CImage& image, pixman_format_code_t format) {
  return pixman_image_create_bits(format, image.Width(), image.Height(), reinterpret_cast<uint32_t*>(image.Bits()),
                                  image.Pitch());
}

void BM_CrossFadeStep(benchmark::State& state) {
  Frames f;
  int p = 0;
  for (auto _ : state) {
    for (int y = 0; y < kH; ++y)
      transition_kernels::CrossFadeRow(f.Row(f.output, y), f.Row(f.source, y), f.Row(f.target, y), kW, p);
    p = (p + 7) & 0xFF;
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kW * kH * 4);
}

void BM_CrossFadeStep_PixmanSolid(benchmark::State& state) {
  Frames f;
  pixman_image_t* target = Wrap(f.target, PIXMAN_a8r8g8b8);
  pixman_image_t* output = Wrap(f.output, PIXMAN_a8r8g8b8);
  int p = 0;
  for (auto _ : state) {
    // The old frame is already in the output; the new one goes over it.
    const pixman_color_t colour{0, 0, 0, uint16_t(p * 257)};
    pixman_image_t* solid = pixman_image_create_solid_fill(&colour);
    pixman_image_composite32(PIXMAN_OP_OVER, target, solid, output, 0, 0, 0, 0, 0, 0, kW, kH);
    pixman_image_unref(solid);
    p = (p + 7) & 0xFF;
    benchmark::ClobberMemory();
  }
  pixman_image_unref(target);
  pixman_image_unref(output);
  state.SetBytesProcessed(int64_t(state.iterations()) * kW * kH * 4);
}

void BM_RuleFadeStep(benchmark::State& state) {
  Frames f;
  int p = 0;
  for (auto _ : state) {
    for (int y = 0; y < kH; ++y)
      transition_kernels::RuleFadeRow(f.Row(f.output, y), f.Row(f.source, y), f.Row(f.target, y),
                                      f.rule.GetPixelAddress(0, y), kW, p);
    p = (p + 9) % 512;
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kW * kH * 4);
}

void BM_RuleFadeStep_PixmanMask(benchmark::State& state) {
  Frames f;
  pixman_image_t* target = Wrap(f.target, PIXMAN_a8r8g8b8);
  pixman_image_t* output = Wrap(f.output, PIXMAN_a8r8g8b8);
  pixman_image_t* mask = Wrap(f.rule, PIXMAN_a8);
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_OVER, target, mask, output, 0, 0, 0, 0, 0, 0, kW, kH);
    benchmark::ClobberMemory();
  }
  pixman_image_unref(mask);
  pixman_image_unref(target);
  pixman_image_unref(output);
  state.SetBytesProcessed(int64_t(state.iterations()) * kW * kH * 4);
}

// Ten stands over a page, each with blinking eyes (the steady pattern, so
// every pass changes them) and a mouth fed a new level every pass.
struct TalkingStage {
  CImage page{kW, kH, 32}, frame{kW, kH, 32};
  DirtyRectList dirty;
  LayerList list;
  Layer pageLayer{&page};
  CImage stands[10];
  std::unique_ptr<Layer> standLayers[10];
  PartPicture parts[10][6];
  std::vector<std::unique_ptr<EyeAnimater>> eyes;
  std::vector<std::unique_ptr<MouthAnimater>> mouths;
  SoundLevelMeter meter;
  uint32_t tick = 0;

  TalkingStage() {
    list.SetDirtyRectList(&dirty);
    Fill(page, 3, 255);
    list.Add(&pageLayer);
    for (int i = 0; i < 10; ++i) {
      stands[i].Create(160, 420, 32);
      Fill(stands[i], 10 + i, -1);
      standLayers[i] = std::make_unique<Layer>(&stands[i]);
      standLayers[i]->blend = true;
      standLayers[i]->position = POINT{i * 64, 180};
      list.Add(standLayers[i].get());
      for (int k = 0; k < 6; ++k) {
        parts[i][k].Create(k < 3 ? 40 : 24, k < 3 ? 12 : 10, 32);
        Fill(parts[i][k], 100 + i * 6 + k, -1);
        parts[i][k].offsetX = k < 3 ? 60 : 68;
        parts[i][k].offsetY = k < 3 ? 80 : 120;
      }
      const std::string name = "c" + std::to_string(i);
      eyes.push_back(std::make_unique<EyeAnimater>(name, &list, false));
      mouths.push_back(std::make_unique<MouthAnimater>(name, &list, false));
      eyes.back()->AddFrame("開き目 5", &parts[i][0]);
      eyes.back()->AddFrame("中目", &parts[i][1]);
      eyes.back()->AddFrame("閉じ目", &parts[i][2]);
      mouths.back()->AddFrame("閉じ口", &parts[i][3]);
      mouths.back()->AddFrame("中口", &parts[i][4]);
      mouths.back()->AddFrame("開き口", &parts[i][5]);
      eyes.back()->SetPosition(i * 64, 180);
      mouths.back()->SetPosition(i * 64, 180);
      eyes.back()->Reset();
      mouths.back()->Reset();
    }
    dirty.MarkFull();
    list.Compose(&frame, true);
    dirty.Reset();
  }
  // One pass: the eyes step on the clock, the mouths on a new level.
  void Step() {
    tick += 3;
    for (auto& e : eyes) e->Update(tick);
    meter.level.store(tick % 2 ? 1200 : 300);
    meter.updated.store(true);
    meter.segments.fetch_add(1);
    for (auto& m : mouths) m->UpdateLevel(meter);
  }
};

void BM_TalkingStagePass(benchmark::State& state) {
  TalkingStage s;
  for (auto _ : state) {
    s.Step();
    s.list.Compose(&s.frame, true);
    s.dirty.Reset();
    benchmark::ClobberMemory();
  }
}

void BM_TalkingStagePass_TouchDirtyOnce(benchmark::State& state) {
  TalkingStage s;
  uint64_t folded = 0;
  for (auto _ : state) {
    s.Step();
    folded |= bench_pictures::TouchDirtyOnce(s.list, s.dirty, reinterpret_cast<uint32_t*>(s.frame.Bits()), kW);
    s.dirty.Reset();
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(folded);
}

// The pass and its floor in turns on one stage, for the ratio of the two.
void BM_TalkingStagePass_InTurns(benchmark::State& state) {
  TalkingStage s;
  uint64_t folded = 0;
  bench_turns::RunInTurns(
      state,
      [&s] {
        s.Step();
        s.list.Compose(&s.frame, true);
        s.dirty.Reset();
        benchmark::ClobberMemory();
      },
      [&s, &folded] {
        s.Step();
        folded |= bench_pictures::TouchDirtyOnce(s.list, s.dirty, reinterpret_cast<uint32_t*>(s.frame.Bits()), kW);
        s.dirty.Reset();
        benchmark::ClobberMemory();
      });
  benchmark::DoNotOptimize(folded);
}

void BM_TalkingStagePass_FullCompose(benchmark::State& state) {
  TalkingStage s;
  for (auto _ : state) {
    s.Step();
    s.dirty.MarkFull();
    s.list.Compose(&s.frame, true);
    s.dirty.Reset();
    benchmark::ClobberMemory();
  }
}

}  // namespace

BENCHMARK(BM_CrossFadeStep);
BENCHMARK(BM_CrossFadeStep_PixmanSolid);
BENCHMARK(BM_RuleFadeStep);
BENCHMARK(BM_RuleFadeStep_PixmanMask);
BENCHMARK(BM_TalkingStagePass);
BENCHMARK(BM_TalkingStagePass_TouchDirtyOnce);
BENCHMARK(BM_TalkingStagePass_InTurns)->UseManualTime();
BENCHMARK(BM_TalkingStagePass_FullCompose);
BENCHMARK_MAIN();
