// Parsing a script against only cutting the same bytes into lines (the
// floor any parser pays: memchr for each line end, a view of each line kept,
// no copies), and one pass of the engine while it waits.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/base/Clocks.h"
#include "runtime/stores/VariableStore.h"
#include "story/commands/KeywordTable.h"
#include "story/engine/ScriptEngine.h"

namespace {

// 10,000 lines in the mix of a real story: mostly messages, some flow.
std::string TenThousandLines() {
  static const char* const kLines[] = {
      ".message 12 yu0012.ogg Yu 今日はいい天気ですね。\\pそう思いませんか？",
      ".set a = a + 1",
      ".if a == 3 L_next",
      ".label L_next",
      ".stage * bg01.png 0 0 st_a.png 100 st_b.png 500",
      ".playSE door.ogg",
      "; a comment line",
      ".wait 50",
  };
  std::string text;
  for (int i = 0; i < 10000; ++i) {
    text += kLines[i % 8];
    text += "\r\n";
  }
  return text;
}

void BM_ParseScript(benchmark::State& state) {
  const std::string text = TenThousandLines();
  VariableStore g, l;
  ScriptEngine engine(&g, &l, nullptr, nullptr, false);
  for (auto _ : state) {
    ScriptPool pool(&engine);
    pool.ParseBuffer(text.data(), text.size());
    benchmark::DoNotOptimize(pool.CommandCount());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_ParseScript)->Unit(benchmark::kMicrosecond);

void BM_SplitLinesOnly(benchmark::State& state) {
  const std::string text = TenThousandLines();
  std::vector<std::string_view> lines;
  for (auto _ : state) {
    lines.clear();
    const char* at = text.data();
    const char* const end = at + text.size();
    while (at < end) {
      const char* eol = static_cast<const char*>(std::memchr(at, '\n', size_t(end - at)));
      if (!eol) eol = end;
      lines.emplace_back(at, size_t(eol - at));
      at = eol + 1;
    }
    benchmark::DoNotOptimize(lines.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_SplitLinesOnly)->Unit(benchmark::kMicrosecond);

// A pass that finds the engine waiting on ".wait": the cost of the main loop
// while the player reads.
void BM_WaitingPass(benchmark::State& state) {
  VariableStore g, l;
  ScriptEngine engine(&g, &l, nullptr, nullptr, false);
  engine.cmdif_Wait(1u << 30);
  for (auto _ : state) benchmark::DoNotOptimize(engine.Exec(-1));
}
BENCHMARK(BM_WaitingPass)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
