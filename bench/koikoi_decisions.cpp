// Each decision of the computer (hand card, field card, stop or koi-koi) at
// levels 1, 4 and 11, in a mid-month position reached by playing a seeded
// deal for four turns.
#include <benchmark/benchmark.h>

#include "koikoi/game/KoikoiComputer.h"
#include "koikoi/rules/CKoikoi.h"
#include "koikoi/rules/KoikoiLevels.h"
#include "koikoi/rules/KoikoiOptions.h"
#include "runtime/base/RandomGenerator.h"

namespace {

// The members' order matters: game is built with a pointer to random, so random has to come first.
// The seed is set before create and Deal, which gives every level the same deal, but the eight
// half turns are then played at that level, so the positions reached can differ.
struct MidMonth {
  RandomGenerator random;
  KoikoiOptions options{CKoikoiRule()};
  CKoikoi game{nullptr, &random};

  explicit MidMonth(int level) {
    // The levels are globals, so the newest MidMonth sets them for both seats.
    koikoiLevels[0] = koikoiLevels[1] = level;
    game.SetComputer(0, true);
    random.Seed(20240601);
    game.create(&options);
    game.Deal();
    for (int halfTurn = 0; halfTurn < 8; ++halfTurn) Play();
  }

  void Play() {
    KoikoiComputer computer(game, game.current);
    // The loop counter is the game's own phase field, so the calls inside see 0 for the hand card
    // and 1 for the card turned from the pile.
    for (game.phase = 0; game.phase < 2; ++game.phase) {
      int result;
      if (game.phase == 0) {
        computer.NpcPlayTefuda(nullptr);
        result = game.SearchTorifuda(game.chosenHandPosition, nullptr);
      } else {
        game.PullYamafuda();
        result = game.SearchTorifuda(0, nullptr);
      }
      // The computer chooses only when the low four bits are 2 and neither bit of 0xC000 is set:
      // 0x0002 asks it, 0x4002 takes candidate 0.
      game.chosenCandidate = (result & 0xF) == 2 && !(result & 0xC000) ? computer.NpcChooseBafuda() : 0;
      if (result == 0) {
        game.PutOnBafuda();
      } else {
        game.UpdateTorifuda();
      }
      if (game.phase == 0) game.RemoveTefuda(game.current, game.chosenHandPosition);
      // Stop or koi-koi is never asked here; play goes on after any capture.
      game.reach = 0;
    }
    game.phase = 0;
    game.NextPlayer();
  }
};

void HandCard(benchmark::State& state) {
  MidMonth position(static_cast<int>(state.range(0)));
  KoikoiComputer computer(position.game, position.game.current);
  for (auto _ : state) {
    position.game.AnalyseTefuda(position.game.current);
    // When NpcSearchCapture succeeds the choice is already in npcHandPosition; NpcChooseTefuda
    // runs only otherwise, so the time covers one or both.
    int chosen = computer.NpcSearchCapture() ? position.game.npcHandPosition : computer.NpcChooseTefuda();
    benchmark::DoNotOptimize(chosen);
  }
}

void FieldCard(benchmark::State& state) {
  MidMonth position(static_cast<int>(state.range(0)));
  CKoikoi& game = position.game;
  KoikoiComputer computer(game, game.current);
  // Two candidates of different point for the turned card.
  game.phase = 1;
  game.captureChosen = 0;
  game.turned = CFuda(3);
  game.field[15] = CFuda(0);
  game.field[16] = CFuda(2);
  for (auto _ : state) {
    // The search belongs to the timed work, as it precedes each choice.
    game.SearchBafuda(game.turned);
    benchmark::DoNotOptimize(computer.NpcChooseBafuda());
  }
}

void StopOrKoikoi(benchmark::State& state) {
  MidMonth position(static_cast<int>(state.range(0)));
  CKoikoi& game = position.game;
  KoikoiComputer computer(game, game.current);
  for (auto _ : state) {
    benchmark::DoNotOptimize(computer.NpcKoikoiDecision());
  }
}

BENCHMARK(HandCard)->Arg(1)->Arg(4)->Arg(11);
BENCHMARK(FieldCard)->Arg(1)->Arg(4)->Arg(11);
BENCHMARK(StopOrKoikoi)->Arg(1)->Arg(4)->Arg(11);

}  // namespace

BENCHMARK_MAIN();
