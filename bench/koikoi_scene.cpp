// The card-game scene headless over small flat pictures: one frame with the
// four card movers in flight (the scene's pass, then the frame composed from
// the dirty display list, as the presenter would), and a whole 12-month match
// played by clicks at the table's places, the clock advancing 40 ms a frame.
#include <benchmark/benchmark.h>

#include <memory>

#include "koikoi/view/SceneKoikoi.h"
#include "runtime/scene/SceneDriver.h"
#include "tests/koikoi/view/KoikoiSceneWorld.h"
#include "tests/koikoi/view/ScriptedPlayer.h"

namespace {

using koikoi_view_test::KoikoiSceneWorld;

std::unique_ptr<CImage> Flat(int w, int h, COLORREF colour) {
  auto image = std::make_unique<CImage>(w, h, 32);
  const RECT r{0, 0, w, h};
  image->FillRect(&r, colour, 255);
  return image;
}

void WriteTable(KoikoiSceneWorld& world) {
  world.WritePicture("card.png", *Flat(13 * 50, 4 * 72, RGB(200, 180, 90)));
  world.WritePicture("cards.png", *Flat(12 * 24, 4 * 36, RGB(200, 180, 90)));
  world.WritePicture("koikoiBG.png", *Flat(800, 600, RGB(0, 80, 0)));
  world.WritePicture("cardSelect.png", *Flat(50, 72, RGB(255, 255, 255)));
}

class StandInScene : public Scene {
 public:
  bool Exec() override { return true; }
};

void FourMoversFrame(benchmark::State& state) {
  KoikoiSceneWorld world;
  WriteTable(world);
  world.Settings().kkGameSpeed = 2;
  SceneKoikoi scene(1);
  CImage frame(800, 600, 32);
  CFuda card(12);
  int64_t frames = 0;
  for (auto _ : state) {
    if (scene.Movers()->InFlight() == 0) {
      state.PauseTiming();
      for (int i = 0; i < CardMovers::kSlots; ++i) scene.Movers()->StartCardMove(204, 258, 8 + 56 * i, 512 - 300 * (i % 2), card, false);
      state.ResumeTiming();
    }
    world.Advance(5);
    scene.Exec();
    world.Layers().Compose(&frame, true);
    world.Layers().GetDirtyRectList()->Reset();
    ++frames;
  }
  state.SetItemsProcessed(frames);
}
BENCHMARK(FourMoversFrame)->Unit(benchmark::kMicrosecond);

void WholeMatchByClicks(benchmark::State& state) {
  int64_t frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto world = std::make_unique<KoikoiSceneWorld>(static_cast<uint32_t>(frames + 1));
    WriteTable(*world);
    world->Settings().kkGameSpeed = 2;
    auto scene = std::make_unique<SceneKoikoi>(5);
    returnScene = new StandInScene();
    koikoi_view_test::ScriptedPlayer player(*scene);
    state.ResumeTiming();
    while (scene->Exec()) {
      player.Answer();
      world->Advance(4);
      ++frames;
    }
    state.PauseTiming();
    scene.reset();
    world.reset();
    state.ResumeTiming();
  }
  state.counters["frames/match"] =
      benchmark::Counter(static_cast<double>(frames) / static_cast<double>(state.iterations()));
}
BENCHMARK(WholeMatchByClicks)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
