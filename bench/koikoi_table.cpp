// The card table's per-frame work while cards fly: one to four movers (the
// argument) stepping over a dealt table, composed and presented through the
// dirty rectangles they and the table mark, beside its floor (the same steps,
// each frame's dirty rectangles touched once: the layers under them read,
// the screen's pixels there written) and beside composing and presenting the
// whole frame, of which the pass is a share.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/DealtTablePicture.h"
#include "bench/InTurns.h"
#include "bench/TouchDirtyOnce.h"
#include "koikoi/game/KoikoiLayout.h"
#include "koikoi/view/CardMover.h"
#include "koikoi/view/KoikoiTable.h"
#include "runtime/display/CDirectDraw.h"
#include "runtime/display/DirtyRectList.h"
#include "runtime/display/LayerList.h"
#include "tests/koikoi/view/TableFixture.h"
#include "tests/support/MemorySurface.h"

namespace {

using table_fixture::EncodePng;
using table_fixture::Pixel;

// Noise pictures of the demo's sizes: 50 x 72 cards, 24 x 36 small cards.
std::map<std::string, std::vector<uint8_t>> TablePictures() {
  std::mt19937 rng(7);
  const auto noise = [&rng](int w, int h, bool opaque) {
    return EncodePng(w, h, [&rng, opaque](int, int) {
      const uint32_t v = rng();
      return Pixel(v, v >> 8, v >> 16, opaque ? 255 : int(v >> 24));
    });
  };
  std::map<std::string, std::vector<uint8_t>> p;
  p["card.png"] = noise(13 * 50, 4 * 72, true);
  p["cards.png"] = noise(12 * 24, 4 * 36, true);
  p["cardSelect.png"] = noise(50, 72, false);
  p["kpNumbers16.png"] = noise(16, 12 * 16, false);
  p["kpNumbers24.png"] = noise(24, 12 * 24, false);
  p["kpNames.png"] = noise(96, 12 * 16, false);
  p["koikoiBG.png"] = noise(800, 600, true);
  p["masknpc.png"] = noise(220, 112, false);
  p["maskplayer.png"] = noise(220, 112, false);
  p["oyaMark.png"] = noise(32, 32, false);
  return p;
}

// A dealt table on screen with a presenter that keeps the frame in memory.
struct DealtTable {
  table_fixture::SysArchive archive{TablePictures()};
  DirtyRectList dirty;
  CImage frame{800, 600, 32};
  MemorySurface surface;
  CDirectDraw presenter;
  std::unique_ptr<KoikoiTable> table;
  Clock clock{0};
  std::unique_ptr<CardMovers> movers;
  int next = 0;
  // How many cards are kept in flight.
  int flying = CardMovers::kSlots;

  explicit DealtTable(int cards = CardMovers::kSlots) : flying(cards) {
    layerList = new LayerList;
    layerList->SetDirtyRectList(&dirty);
    table = std::make_unique<KoikoiTable>();
    table->AddLayers(layerList);
    movers = std::make_unique<CardMovers>(*table, layerList, clock);
    DrawDealtTable(*table);
    for (int k = 0; k < 4; ++k) table->DrawSmallCardOnTable(koikoi_layout::kPile[0][k].x, 499, CFuda(k * 5));
    table->DrawScoreOnTable(776, 470, 12, true, true, 24);
    table->DrawOyaMark(24, 406, true);
    presenter.SetSurface(&surface);
    presenter.Init(nullptr, true, 800, 600, 32);
    presenter.SetDisplayList(layerList, &frame);
    presenter.Present(true, true);
    for (int i = 0; i < flying; ++i) StartOne();
    presenter.Present(true, true);
  }
  ~DealtTable() {
    movers.reset();
    table.reset();
    delete layerList;
    layerList = nullptr;
  }

  // A hand card flies to a field slot at full speed (six steps).
  void StartOne() {
    const int i = next++ % 8;
    const Point from = koikoi_layout::HandPoint(0, i), to = koikoi_layout::FieldPoint(8 + i % 8);
    movers->StartCardMove(from.x, from.y, to.x, to.y, CFuda(i * 4 + 3), false, KoikoiGameSpeed::kFull);
  }

  // One frame of flight: the clock moves on by ticks (a whole 50-ms step:
  // every mover moves); a card that arrived is drawn at its place and another
  // one starts, as the drawing layer does.
  void FlightFrame(uint32_t ticks = CardMover::kTicksPerStep) {
    clock.store(clock.load() + ticks);
    movers->UpdateCardMovers();
    while (movers->InFlight() < flying) {
      const Point to = koikoi_layout::FieldPoint(8 + next % 8);
      table->DrawTableCard(false, CFuda(next % 48), to.x, to.y, false, false);
      StartOne();
    }
  }
};

void BM_CardsInFlightDirtyPresent(benchmark::State& state) {
  DealtTable t(int(state.range(0)));
  double pixels = 0, rects = 0, frames = 0;
  for (auto _ : state) {
    t.FlightFrame();
    for (int i = 0; i < t.dirty.Count(); ++i) {
      if (!t.dirty.IsValid(i)) continue;
      const RECT& r = t.dirty.Rect(i);
      pixels += double(r.right - r.left) * (r.bottom - r.top);
      ++rects;
    }
    ++frames;
    t.presenter.Present(false, true);
  }
  // The share of the screen recomposed per frame, and the rectangles it took.
  state.counters["screen_share"] = pixels / frames / (800.0 * 600.0);
  state.counters["rects"] = rects / frames;
  benchmark::DoNotOptimize(t.surface.pixels.data());
}
BENCHMARK(BM_CardsInFlightDirtyPresent)->DenseRange(1, 4)->Unit(benchmark::kMicrosecond);

// The floor of the pass: the same frames, their dirty rectangles touched
// once straight into the screen's pixels, then shown.
void BM_CardsInFlightTouchDirtyOnce(benchmark::State& state) {
  DealtTable t(int(state.range(0)));
  uint64_t folded = 0;
  for (auto _ : state) {
    t.FlightFrame();
    folded |= bench_pictures::TouchDirtyOnceAndShow(*layerList, t.dirty, t.surface);
  }
  benchmark::DoNotOptimize(folded);
  benchmark::DoNotOptimize(t.surface.pixels.data());
}
BENCHMARK(BM_CardsInFlightTouchDirtyOnce)->DenseRange(1, 4)->Unit(benchmark::kMicrosecond);

// The pass and its floor in turns on one table, for the ratio of the two.
void BM_CardsInFlightInTurns(benchmark::State& state) {
  DealtTable t(int(state.range(0)));
  uint64_t folded = 0;
  bench_turns::RunInTurns(
      state,
      [&t] {
        t.FlightFrame();
        t.presenter.Present(false, true);
      },
      [&t, &folded] {
        t.FlightFrame();
        folded |= bench_pictures::TouchDirtyOnceAndShow(*layerList, t.dirty, t.surface);
      });
  benchmark::DoNotOptimize(folded);
  benchmark::DoNotOptimize(t.surface.pixels.data());
}
BENCHMARK(BM_CardsInFlightInTurns)->DenseRange(1, 4)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_CardsInFlightWholeFrame(benchmark::State& state) {
  DealtTable t(int(state.range(0)));
  for (auto _ : state) {
    t.FlightFrame();
    t.presenter.Present(true, true);
  }
  benchmark::DoNotOptimize(t.surface.pixels.data());
}
BENCHMARK(BM_CardsInFlightWholeFrame)->DenseRange(1, 4)->Unit(benchmark::kMicrosecond);

// Frames at 60 per second (2, 2 and 1 ticks): the movers step on one frame
// in three, and the other frames recompose nothing.
void BM_FourCardsInFlightAt60Hz(benchmark::State& state) {
  DealtTable t;
  constexpr uint32_t kTicks[] = {2, 2, 1};
  size_t frame = 0;
  for (auto _ : state) {
    t.FlightFrame(kTicks[frame++ % 3]);
    t.presenter.Present(false, true);
  }
}
BENCHMARK(BM_FourCardsInFlightAt60Hz)->Unit(benchmark::kMicrosecond);

// The movers and the table alone, nothing composed: what both passes share.
void BM_FourCardsInFlightNoPresent(benchmark::State& state) {
  DealtTable t;
  for (auto _ : state) {
    t.FlightFrame();
    t.dirty.Reset();
  }
}
BENCHMARK(BM_FourCardsInFlightNoPresent)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
