// The message panel's two hot steps. Typing: one glyph typed into the panel,
// composed and presented through its dirty rectangles, against composing and
// presenting the whole frame. The mode cross-fade: one fade step at 800x600
// composed by the display list, against pixman's masked composite of the
// same two frames.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "runtime/display/CDirectDraw.h"
#include "runtime/display/Layer.h"
#include "story/message/MessagePanel.h"
#include "tests/story/message/PanelFixture.h"
#include "tests/support/MemorySurface.h"

namespace {


// A story frame under the panel: an opaque background of noise.
struct Story {
  panel_fixture::World world{"bench"};
  panel_fixture::RecordingEngine engine;
  CImage background{800, 600, 32}, frame{800, 600, 32};
  Layer backgroundLayer{&background};
  MemorySurface surface;
  CDirectDraw presenter;
  MessagePanel panel;
  Story() {
    auto* p = reinterpret_cast<uint32_t*>(background.Bits());
    uint32_t x = 12345;
    for (size_t i = 0; i < size_t(800) * 600; ++i) p[i] = ((x = x * 1664525u + 1013904223u) >> 8) | 0xFF000000u;
    world.list.Add(&backgroundLayer);
    backgroundLayer.shown = true;
    presenter.SetSurface(&surface);
    presenter.Init(nullptr, true, 800, 600, 32);
    presenter.SetDisplayList(&world.list, &frame);
    panel.Setup(&engine, &engine, &world.gui);
  }
  ~Story() {
    panel.destroy();
    world.list.Remove(&backgroundLayer);
  }
  void Mode(PanelMode mode) {
    panel.SetMode(mode, -1);
    panel.CompleteModeChange();
    presenter.Present(true, true);
  }
};

std::string LongText() {
  std::string s;
  for (int i = 0; i < 120; ++i) s += "あ";
  return s;
}

// Range 0: the glyph's dirty rectangles only; 1: the whole frame each step.
void BM_TypingStep(benchmark::State& state) {
  Story story;
  story.Mode(PanelMode::kWindow);
  const std::string text = LongText();
  story.panel.SetMessage("灯里", text, true, true);
  for (auto _ : state) {
    if (!story.panel.Step(false, true)) {
      state.PauseTiming();
      story.panel.SetMessage("灯里", text, true, true);
      story.presenter.Present(true, true);
      state.ResumeTiming();
      story.panel.Step(false, true);
    }
    story.presenter.Present(state.range(0) == 1, true);
  }
}
BENCHMARK(BM_TypingStep)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// One cross-fade step from the small window to the full page: range 0
// composes the frame from the display list, 1 also presents it.
void BM_CrossFadeStep(benchmark::State& state) {
  Story story;
  story.Mode(PanelMode::kSmallWindow);
  story.panel.SetMode(PanelMode::kPage, -1);
  uint32_t t = 1;
  for (auto _ : state) {
    story.panel.FadeStep(t);
    if (state.range(0) == 1) {
      story.presenter.Present(false, true);
    } else {
      story.world.list.Compose(&story.frame, true);
      story.world.dirty.Reset();
    }
    benchmark::DoNotOptimize(story.frame.Bits());
    t = t % 15 + 1;
  }
}
BENCHMARK(BM_CrossFadeStep)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The same step as pixman does it: the old and the new frame, the new one
// laid over the old through a solid mask of the fade's opacity.
void BM_CrossFadeStep_PixmanMasked(benchmark::State& state) {
  Story story;
  story.Mode(PanelMode::kSmallWindow);
  CImage oldFrame(800, 600, 32), newFrame(800, 600, 32);
  story.world.list.DrawLayers(&oldFrame, true);
  story.Mode(PanelMode::kPage);
  story.world.list.DrawLayers(&newFrame, true);
  std::vector<uint32_t> out(800 * 600);
  pixman_image_t* a = pixman_image_create_bits(PIXMAN_a8r8g8b8, 800, 600, reinterpret_cast<uint32_t*>(oldFrame.Bits()), 3200);
  pixman_image_t* b = pixman_image_create_bits(PIXMAN_a8r8g8b8, 800, 600, reinterpret_cast<uint32_t*>(newFrame.Bits()), 3200);
  pixman_image_t* dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, 800, 600, out.data(), 3200);
  uint32_t t = 1;
  for (auto _ : state) {
    const pixman_color_t alpha{0, 0, 0, static_cast<uint16_t>(std::min<uint32_t>(255, 16 * t) * 257)};
    pixman_image_t* mask = pixman_image_create_solid_fill(&alpha);
    pixman_image_composite32(PIXMAN_OP_SRC, a, nullptr, dst, 0, 0, 0, 0, 0, 0, 800, 600);
    pixman_image_composite32(PIXMAN_OP_OVER, b, mask, dst, 0, 0, 0, 0, 0, 0, 800, 600);
    pixman_image_unref(mask);
    benchmark::DoNotOptimize(out.data());
    t = t % 15 + 1;
  }
  for (pixman_image_t* i : {a, b, dst}) pixman_image_unref(i);
}
BENCHMARK(BM_CrossFadeStep_PixmanMasked)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
