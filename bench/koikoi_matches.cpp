// Whole koi-koi matches on the headless host with every wait passed at once.
//
// With no arguments it runs the benchmark cases: whole 12-month matches
// between two level-5 computers, and one frame of the match (one control
// step with its wait check). With "--matches N --levels A,B [--months 6|12]
// [--seed S]" it plays a tournament instead, seats alternated, and prints
// win rates (ties apart), the mean margin per month, koi-koi calls and how
// often they paid, stops by Q band and the exhausted months. A player is a
// level 1..11, "random" (any legal choice) or "greedy" (the highest capture,
// always stop).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "koikoi/game/ComputerDecider.h"
#include "koikoi/host/BaselineDeciders.h"
#include "koikoi/host/KoikoiHeadlessMatch.h"
#include "platform/DebugOutput.h"

namespace {

// Both seats are given to the computer, nothing is recorded and waits pass at once, so a match
// runs without input. The seed alone tells apart two matches of equal length and levels.
KoikoiHeadlessMatch::Setup Quiet(uint32_t seed, int months, int level0, int level1) {
  KoikoiHeadlessMatch::Setup setup;
  setup.seed = seed;
  setup.months = months;
  setup.levels[0] = level0;
  setup.levels[1] = level1;
  setup.computerSeat0 = true;
  setup.host.waitsAtOnce = true;
  setup.host.record = false;
  return setup;
}

// Building the match is timed along with playing it. The seed grows by one each iteration, so the
// time is a mean over different deals, and frames/match is the mean length of those same matches.
void WholeMatch(benchmark::State& state) {
  uint32_t seed = 1;
  int64_t frames = 0;
  for (auto _ : state) {
    KoikoiHeadlessMatch match(Quiet(seed++, 12, 5, 5));
    match.Run();
    frames += match.Frames();
    benchmark::DoNotOptimize(match.Game().total[0]);
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["frames/match"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
}
BENCHMARK(WholeMatch)->Unit(benchmark::kMicrosecond);

// One iteration is one Frame call. When a match ends, the next is built with the timer paused, so
// setup stays out of the step's time; the call that reported the end still counts as an item.
void ControlStep(benchmark::State& state) {
  uint32_t seed = 1;
  auto match = std::make_unique<KoikoiHeadlessMatch>(Quiet(seed++, 12, 5, 5));
  for (auto _ : state) {
    if (!match->Frame()) {
      state.PauseTiming();
      match = std::make_unique<KoikoiHeadlessMatch>(Quiet(seed++, 12, 5, 5));
      state.ResumeTiming();
    }
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(ControlStep);

// --- the tournament ----------------------------------------------------------

constexpr int kRandom = -1;
// Baselines are negative so that they can't collide with levels 1..11 or with the 0 that
// ParsePlayer returns for a bad name.
constexpr int kGreedy = -2;

int ParsePlayer(const std::string& text) {
  if (text == "random") return kRandom;
  if (text == "greedy") return kGreedy;
  int level = std::atoi(text.c_str());
  return level >= 1 && level <= 11 ? level : 0;
}

std::string PlayerName(int player) {
  if (player == kRandom) return "random";
  if (player == kGreedy) return "greedy";
  return "level " + std::to_string(player);
}

// Q of a stop, by band; the last band holds stops without a Q: an empty
// hand, or a baseline player.
constexpr int kBands = 6;
const char* const kBandNames[kBands] = {"Q<=-150", "-150<Q<=-50", "-50<Q<=50", "50<Q<=150", "Q>150", "no Q"};
// Upper bounds are inclusive: -150 falls in band 0, -149 in band 1, 50 in band 2 and 51 in band 3.
// Band 5 is never returned, as it is kept for stops without a Q.
int BandOf(int q) {
  if (q <= -150) return 0;
  if (q <= -50) return 1;
  if (q <= 50) return 2;
  if (q <= 150) return 3;
  return 4;
}

// Kept per player, not per seat: index 0 is A and 1 is B wherever they sit. calls counts each
// decision to go on, while callMonths counts a month once however many calls it had.
struct PlayerStats {
  int wins = 0;
  int64_t margin = 0;
  int calls = 0;
  int callMonths = 0;
  int paidMonths = 0;
  int stops = 0;
  int stopBands[kBands] = {};
};

// Counts a seat's decisions around the decider that makes them.
class CountingDecider final : public KoikoiDecider {
 public:
  // Both references are only borrowed, so the inner decider and the stats must outlive this
  // object.
  CountingDecider(KoikoiDecider& inner, PlayerStats& stats) : inner_(inner), stats_(stats) {}
  int PlayTefuda(bool* wait) override { return inner_.PlayTefuda(wait); }
  int ChooseBafuda() override { return inner_.ChooseBafuda(); }
  // Q isn't part of the decider's interface, so it is read from the debug line the inner decider
  // prints while deciding. If several lines match, the last one counts.
  bool IsBreakGame() override {
    int q = 0;
    bool seen = false;
    debug_output::SetSink([&](const std::string& line) {
      if (std::sscanf(line.c_str(), "Q %d,", &q) == 1) seen = true;
    });
    bool stop = inner_.IsBreakGame();
    // The sink refers to locals of this call, so it has to go before they do. An empty sink is
    // set, not the one that was there before.
    debug_output::SetSink({});
    if (stop) {
      ++stats_.stops;
      ++stats_.stopBands[seen ? BandOf(q) : kBands - 1];
    } else {
      ++stats_.calls;
    }
    return stop;
  }

 private:
  KoikoiDecider& inner_;
  PlayerStats& stats_;
};

int Tournament(int matches, int playerA, int playerB, int months, uint32_t seed) {
  PlayerStats stats[2];
  int ties = 0;
  int exhausted = 0;
  int monthsPlayed = 0;
  for (int i = 0; i < matches; ++i) {
    // Player A sits in seat 0 in even matches, in seat 1 in odd ones.
    const int seatOfA = i % 2;
    // In match 1, seatOfA is 1 and players is {B, A}; stats go the other way, from seat back to
    // player.
    const int players[2] = {seatOfA == 0 ? playerA : playerB, seatOfA == 0 ? playerB : playerA};
    // The setup wants a level for each seat, so a baseline's negative number is replaced by 1; its
    // own decider takes the seat below. Seeds run seed, seed+1 and so on, so a tournament can be
    // repeated.
    KoikoiHeadlessMatch match(Quiet(seed + static_cast<uint32_t>(i), months, players[0] > 0 ? players[0] : 1,
                                    players[1] > 0 ? players[1] : 1));
    KoikoiGame& game = match.Game();
    // Declared after match and in this order, so the counting deciders are destroyed first, then
    // the baselines they refer to, then the match.
    std::unique_ptr<KoikoiDecider> own[2];
    std::unique_ptr<CountingDecider> counting[2];
    for (int seat = 0; seat < 2; ++seat) {
      PlayerStats& s = stats[seat == seatOfA ? 0 : 1];
      if (players[seat] == kRandom) {
        own[seat] = std::make_unique<RandomLegalDecider>(game, seat, seed * 7919u + static_cast<uint32_t>(i));
      } else if (players[seat] == kGreedy) {
        own[seat] = std::make_unique<GreedyDecider>(game, seat);
      }
      // A level player keeps the match's own decider, which must be fetched before SetDecider puts
      // the counting one in its place.
      KoikoiDecider& inner = own[seat] ? *own[seat] : match.Draw().Decider(seat);
      counting[seat] = std::make_unique<CountingDecider>(inner, s);
      match.Draw().SetDecider(seat, counting[seat].get());
    }
    int last = game.state;
    while (match.Frame()) {
      // The state can last several frames, so a month is counted only on the frame that enters the
      // score book.
      if (game.state != last && game.state == KOIKOI_DISPLAY_SCOREBOOK) {
        const int m = game.month;
        ++monthsPlayed;
        if (game.handsExhausted) ++exhausted;
        for (int seat = 0; seat < 2; ++seat) {
          if (!game.koikoiCalled[seat]) continue;
          PlayerStats& s = stats[seat == seatOfA ? 0 : 1];
          ++s.callMonths;
          // A call paid if the caller scored in that month, whatever the number of calls.
          if (game.monthScore[seat][m] > 0) ++s.paidMonths;
        }
      }
      last = game.state;
    }
    const int a = game.total[seatOfA];
    const int b = game.total[1 - seatOfA];
    if (a == b) {
      ++ties;
    } else {
      ++stats[a > b ? 0 : 1].wins;
    }
    // The margins mirror each other: a 30 to 18 match adds 12 to A and -12 to B.
    stats[0].margin += a - b;
    stats[1].margin += b - a;
  }

  std::printf("%s vs %s: %d matches of %d months, seats alternated, seed %u\n", PlayerName(playerA).c_str(),
              PlayerName(playerB).c_str(), matches, months, seed);
  std::printf("%-10s %7s %7s %13s %8s %12s %12s\n", "player", "wins", "win%", "margin/month", "koikoi",
              "calls/month", "paid%");
  for (int p = 0; p < 2; ++p) {
    const PlayerStats& s = stats[p];
    // Ties stay in the divisor of win%: 45 wins and 10 ties in 100 matches give 45.0%. The margin
    // is divided by matches times months, so 240 over 10 matches of 12 months prints +2.000, while
    // calls are divided by the months counted during play.
    std::printf("%-10s %7d %6.1f%% %+13.3f %8d %12.3f %11.1f%%\n", PlayerName(p == 0 ? playerA : playerB).c_str(),
                s.wins, 100.0 * s.wins / matches, static_cast<double>(s.margin) / (static_cast<double>(matches) * months),
                s.calls, static_cast<double>(s.calls) / monthsPlayed,
                s.callMonths ? 100.0 * s.paidMonths / s.callMonths : 0.0);
  }
  std::printf("ties: %d (%.1f%%)\n", ties, 100.0 * ties / matches);
  for (int p = 0; p < 2; ++p) {
    const PlayerStats& s = stats[p];
    std::printf("stops of %s (%d):", PlayerName(p == 0 ? playerA : playerB).c_str(), s.stops);
    for (int band = 0; band < kBands; ++band) std::printf("  %s %d", kBandNames[band], s.stopBands[band]);
    std::printf("\n");
  }
  std::printf("exhausted months: %d of %d (%.1f%%)\n", exhausted, monthsPlayed,
              monthsPlayed ? 100.0 * exhausted / monthsPlayed : 0.0);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  int matches = 0;
  std::string levels;
  int months = 12;
  uint32_t seed = 1;
  // Each option takes the argument after it, so the loop stops one short of the end and a final
  // option without a value is ignored. Months above 6 become 12, all else 6.
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--matches") == 0) matches = std::atoi(argv[++i]);
    else if (std::strcmp(argv[i], "--levels") == 0) levels = argv[++i];
    else if (std::strcmp(argv[i], "--months") == 0) months = std::atoi(argv[++i]) > 6 ? 12 : 6;
    else if (std::strcmp(argv[i], "--seed") == 0) seed = static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 10));
  }
  if (matches > 0) {
    size_t comma = levels.find(',');
    // Without a comma the whole text is A and B becomes 0, which is refused below; so is an empty
    // --levels.
    int a = ParsePlayer(levels.substr(0, comma));
    int b = comma == std::string::npos ? 0 : ParsePlayer(levels.substr(comma + 1));
    if (a == 0 || b == 0) {
      std::fprintf(stderr, "--levels takes two of 1..11, random, greedy: A,B\n");
      return 2;
    }
    return Tournament(matches, a, b, months, seed);
  }
  // Initialize takes out the flags it knows, and whatever is left ends the run with 1. That
  // includes tournament options given without a positive --matches.
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
