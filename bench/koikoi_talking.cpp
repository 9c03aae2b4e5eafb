// The card table while the opponent talks: its face blinking on the fastest
// pattern, its mouth moving with a new voice level every frame, and a speech
// balloon opening over the dealt table, composed and presented through the
// dirty rectangles they mark, beside its floor (the same frames, each one's
// dirty rectangles touched once: the layers under them read, the screen's
// pixels there written) and beside composing and presenting the whole frame,
// of which the pass is a share. Frames come at 60 per second (2, 2 and 1 ticks).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/DealtTablePicture.h"
#include "bench/InTurns.h"
#include "bench/TouchDirtyOnce.h"
#include "koikoi/game/KoikoiLayout.h"
#include "koikoi/view/AnimationSprite.h"
#include "koikoi/view/KoikoiTable.h"
#include "koikoi/view/speechBaloon.h"
#include "runtime/base/Clocks.h"
#include "runtime/display/CDirectDraw.h"
#include "runtime/display/DirtyRectList.h"
#include "runtime/display/LayerList.h"
#include "tests/koikoi/view/TableFixture.h"
#include "tests/support/ByteSource.h"
#include "tests/support/MemorySurface.h"

namespace {

using table_fixture::EncodePng;
using table_fixture::Pixel;

constexpr int kFaceWidth = 300, kFaceHeight = 472;
constexpr int kBalloonWidth = 400, kBalloonHeight = 120;
constexpr uint32_t kFrameTicks[] = {2, 2, 1};

std::vector<uint8_t> Noise(std::mt19937& rng, int w, int h, bool opaque) {
  return EncodePng(w, h, [&rng, opaque](int, int) {
    const uint32_t v = rng();
    return Pixel(int(v & 0xFF), int(v >> 8 & 0xFF), int(v >> 16 & 0xFF), opaque ? 255 : int(v >> 24));
  });
}

// An animation file of one part: three eye frames (the steady pattern 5,
// a new frame every 3 ticks) and three mouth frames.
std::vector<uint8_t> FaceAni(std::mt19937& rng) {
  std::vector<uint8_t> out;
  const auto u16 = [&out](int v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
  };
  const auto frame = [&](const std::string& name, int w, int h, int x, int y) {
    out.insert(out.end(), name.begin(), name.end());
    out.push_back(0);
    u16(w);
    u16(h);
    u16(32);
    u16(x);
    u16(y);
    for (int i = 0; i < w * h * 4; ++i) out.push_back(uint8_t(rng() | (i % 4 == 3 ? 0xFF : 0)));
  };
  u16(0x0100);
  u16(6);
  u16(0);
  u16(0);
  frame("yu 開き目 5", 90, 24, 100, 120);
  frame("yu 中目", 90, 24, 100, 120);
  frame("yu 閉じ目", 90, 24, 100, 120);
  frame("yu 閉じ口", 40, 20, 125, 200);
  frame("yu 中口", 40, 20, 125, 200);
  frame("yu 開き口", 40, 20, 125, 200);
  return out;
}

ByteSource* faceArchive = nullptr;
ByteSource* sysArchive = nullptr;
DataSource* Lookup(int n) { return n == 3 ? faceArchive : n == 4 ? sysArchive : nullptr; }

struct TalkingTable {
  ByteSource faces, sys;
  DataSource* (*previousLookup)(int) = nullptr;
  DirtyRectList dirty;
  CImage frame{800, 600, 32};
  MemorySurface surface;
  CDirectDraw presenter;
  std::unique_ptr<KoikoiTable> table;
  std::unique_ptr<AnimationSprite> face;
  std::unique_ptr<speechBaloon> balloon;
  size_t frames = 0;
  int32_t level = 0;

  TalkingTable() {
    std::mt19937 rng(11);
    sys.entries["card.png"] = Noise(rng, 13 * 50, 4 * 72, true);
    sys.entries["cards.png"] = Noise(rng, 12 * 24, 4 * 36, true);
    sys.entries["koikoiBG.png"] = Noise(rng, 800, 600, true);
    sys.entries["masknpc.png"] = Noise(rng, 220, 112, false);
    sys.entries["maskplayer.png"] = Noise(rng, 220, 112, false);
    sys.entries["kpNames.png"] = Noise(rng, 96, 12 * 16, false);
    sys.entries["yu-fd_sys01-0105.png"] = Noise(rng, kBalloonWidth, kBalloonHeight, false);
    faces.entries["F_yu06.png"] = Noise(rng, kFaceWidth, kFaceHeight, false);
    faces.entries["F_yu06.ani"] = FaceAni(rng);
    faceArchive = &faces;
    sysArchive = &sys;
    previousLookup = archiveLookup;
    archiveLookup = Lookup;

    layerList = new LayerList;
    layerList->SetDirtyRectList(&dirty);
    table = std::make_unique<KoikoiTable>();
    table->AddLayers(layerList);
    DrawDealtTable(*table);
    face = std::make_unique<AnimationSprite>("F_yu06.png", 800, 128, 10101, 0x20001);
    NewBalloon();
    presenter.SetSurface(&surface);
    presenter.Init(nullptr, true, 800, 600, 32);
    presenter.SetDisplayList(layerList, &frame);
    presenter.Present(true, true);
  }
  ~TalkingTable() {
    balloon.reset();
    face.reset();
    table.reset();
    delete layerList;
    layerList = nullptr;
    archiveLookup = previousLookup;
    faceArchive = sysArchive = nullptr;
  }

  void NewBalloon() {
    balloon.reset();
    balloon = std::make_unique<speechBaloon>(385, 188, "yu-fd_sys01-0105.png", 0, false);
  }

  // One frame: the clocks move on, a voice segment arrives (loud and quiet
  // in turn, so the mouth changes every frame), the face and the balloon take
  // their step. True when the balloon has finished opening.
  bool Talk() {
    const uint32_t ticks = kFrameTicks[frames++ % 3];
    frameTick.store(frameTick.load() + ticks);
    balloonClocks[0].store(balloonClocks[0].load() + ticks);
    level = level == 3000 ? 200 : level == 200 ? 1500 : 3000;
    face->VoiceLevel().Publish(level, true);
    face->Update();
    balloon->Update();
    return balloon->GetState() == speechBaloon::State::kOpen;
  }
};

// The balloon opens again and again: a new one (its picture decoded) is made
// outside the timing once the last one stands open.
template <bool kWholeFrame>
void TalkingFrames(benchmark::State& state) {
  TalkingTable t;
  double pixels = 0, counted = 0;
  for (auto _ : state) {
    if (t.Talk()) {
      state.PauseTiming();
      t.NewBalloon();
      state.ResumeTiming();
    }
    if (!kWholeFrame) {
      for (int i = 0; i < t.dirty.Count(); ++i) {
        if (!t.dirty.IsValid(i)) continue;
        const RECT& r = t.dirty.Rect(i);
        pixels += double(r.right - r.left) * (r.bottom - r.top);
      }
      ++counted;
    }
    t.presenter.Present(kWholeFrame, true);
  }
  if (!kWholeFrame) state.counters["screen_share"] = pixels / counted / (800.0 * 600.0);
  benchmark::DoNotOptimize(t.surface.pixels.data());
}

void BM_TalkingDirtyPresent(benchmark::State& state) { TalkingFrames<false>(state); }
BENCHMARK(BM_TalkingDirtyPresent)->Unit(benchmark::kMicrosecond);

void BM_TalkingWholeFrame(benchmark::State& state) { TalkingFrames<true>(state); }
BENCHMARK(BM_TalkingWholeFrame)->Unit(benchmark::kMicrosecond);

// The floor of the pass: the same frames, their dirty rectangles touched
// once straight into the screen's pixels, then shown.
void BM_TalkingTouchDirtyOnce(benchmark::State& state) {
  TalkingTable t;
  uint64_t folded = 0;
  for (auto _ : state) {
    if (t.Talk()) {
      state.PauseTiming();
      t.NewBalloon();
      state.ResumeTiming();
    }
    folded |= bench_pictures::TouchDirtyOnceAndShow(*layerList, t.dirty, t.surface);
  }
  benchmark::DoNotOptimize(folded);
  benchmark::DoNotOptimize(t.surface.pixels.data());
}
BENCHMARK(BM_TalkingTouchDirtyOnce)->Unit(benchmark::kMicrosecond);

// The pass and its floor in turns on one table, for the ratio of the two.
void BM_TalkingInTurns(benchmark::State& state) {
  TalkingTable t;
  uint64_t folded = 0;
  // A frame's talk, and the seconds a new balloon took, which are not timed.
  const auto talk = [&t] {
    if (!t.Talk()) return 0.0;
    const double start = bench_turns::MonotonicSeconds();
    t.NewBalloon();
    return bench_turns::MonotonicSeconds() - start;
  };
  bench_turns::RunInTurns(
      state,
      [&t, &talk] {
        const double untimed = talk();
        t.presenter.Present(false, true);
        return untimed;
      },
      [&t, &talk, &folded] {
        const double untimed = talk();
        folded |= bench_pictures::TouchDirtyOnceAndShow(*layerList, t.dirty, t.surface);
        return untimed;
      });
  benchmark::DoNotOptimize(folded);
  benchmark::DoNotOptimize(t.surface.pixels.data());
}
BENCHMARK(BM_TalkingInTurns)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The face and the balloon alone, nothing composed: what both passes share.
void BM_TalkingNoPresent(benchmark::State& state) {
  TalkingTable t;
  for (auto _ : state) {
    if (t.Talk()) {
      state.PauseTiming();
      t.NewBalloon();
      state.ResumeTiming();
    }
    t.dirty.Reset();
  }
}
BENCHMARK(BM_TalkingNoPresent)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
