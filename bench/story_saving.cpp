// Saving and loading a story with 100, 1,000 and 10,000 backlog entries:
// the variables block and the backlog through the save-file streams to a
// file and back, beside zlib deflating the same body in memory (level 6, as
// the save's stream does) and libdeflate inflating it, the floors a save and
// a load pay. The lines alone (read, not
// parsed; written, not built) show the streams' share of a load and of a
// save, and the finished file written as it is, with and without its
// fsync, shows what the atomic write costs.
//
// A load (BM_LoadStory) opens the file, reads it whole, inflates it at once
// with libdeflate into a fresh body, reads the variables, and reads the
// backlog block, every entry looked over, checked against the caps and
// deferred (its texts and context read from the body only when shown),
// then drops the reader and the backlog. BM_LoadStoryReadingEveryEntry
// then reads every entry as well, as the first save after a load or a
// browse through the whole backlog does. Their peer (BM_LibdeflateInflateBody)
// inflates the file's own packed stream with libdeflate, the inflater the
// load uses, into a buffer of the known size, reused, with one decompressor
// made beforehand: the inflating alone, as an expert who knows the size
// would do it, with no file, no allocation and no parsing.
//
// A load's time also depends on the heap it finds. In a process that ran
// other cases before, glibc may give the top of the heap back to the system
// as each load ends and take it again at the next, whose body and blocks
// then fault in fresh pages: after BM_LoadStory/100 and
// BM_LibdeflateInflateBody/100 (five repetitions each), the 100-entry load
// in turns took 40 µs against 21 µs alone, with some 15,000 brk calls. A
// range far wider than the others' is that, not the load.
#include <benchmark/benchmark.h>
#include <libdeflate.h>
#include <zlib.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "bench/InTurns.h"
#include "runtime/io/FileWriter.h"
#include "runtime/stores/ScriptLoad.h"
#include "runtime/stores/ScriptSave.h"
#include "runtime/stores/VariableStore.h"
#include "story/engine/Backlog.h"
#include "story/script/ScriptEngineContext.h"

namespace {

const char kId[] = "Zavell/EMBERWICKLANTERN 1.00";

std::string Path() {
  static const std::string path = [] {
    const auto base = std::filesystem::is_directory("/dev/shm") ? std::filesystem::path("/dev/shm")
                                                                : std::filesystem::temp_directory_path();
    return (base / ("quillmo-bench-saving-" + std::to_string(::getpid()) + ".sav")).string();
  }();
  return path;
}

// A story of the demo's kind: some variables with the context's keys, and
// entries of a message each with the stage it was shown over; with
// newStageEachEntry, every entry's stage differs from the one before (a
// background of its own), so no entry repeats the last one's stage lines.
struct Story {
  explicit Story(int entries, bool newStageEachEntry = false) {
    ScriptEngineContext c;
    c.SetScriptFilename("fd_a01.sc");
    c.SetStage("", "bg_street.png", 0, 0, {"st_yu.png", "st_ak.png"}, {250, 560});
    c.SetBGM("BGM_03.ogg");
    for (int i = 0; i < 40; ++i) variables.Set("flag" + std::to_string(i), i);
    c.Save(&variables);
    for (int i = 0; i < entries; ++i) {
      if (newStageEachEntry)
        c.SetStage("", "bg_street" + std::to_string(i) + ".png", 0, 0, {"st_yu.png", "st_ak.png"}, {250, 560});
      c.SetScriptID(i);
      backlog.Add("yu" + std::to_string(i) + ".ogg", "灯里", "川辺に出ると、水の音だけが聞こえた。そう思いませんか？", i, 0, &c);
    }
  }
  bool Save() {
    ScriptSave save;
    if (!save.Open(Path(), kId, "クイックセーブ")) return false;
    if (!variables.WriteTo(save) || !backlog.Save(save, -1)) {
      save.Abandon();
      return false;
    }
    return save.Close();
  }
  bool Load(VariableStore& store, Backlog& into) {
    ScriptLoad load;
    std::string id;
    if (!load.Open(Path(), id)) return false;
    store.ReadFrom(load);
    into.Load(load);
    return load.Close();
  }
  VariableStore variables;
  Backlog backlog;
};

// The packed stream of the file the streams wrote: after the identifier,
// the comment and the four route bytes.
std::string PackedStream() {
  std::ifstream in(Path(), std::ios::binary);
  const std::string file((std::istreambuf_iterator<char>(in)), {});
  return file.substr(file.find('\0', file.find('\0') + 1) + 5);
}

// The inflated body of the file the streams wrote.
std::string Body() {
  const std::string packed = PackedStream();
  std::string body(64u << 20, '\0');
  uLongf size = body.size();
  uncompress(reinterpret_cast<Bytef*>(body.data()), &size, reinterpret_cast<const Bytef*>(packed.data()),
             packed.size());
  body.resize(size);
  return body;
}

void BM_SaveStory(benchmark::State& state) {
  Story story(static_cast<int>(state.range(0)));
  for (auto _ : state)
    if (!story.Save()) state.SkipWithError("save failed");
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Body().size()));
}

// One load, the stores dropped after it; kept out of line so that a profile
// can count it alone. -1 when the load failed.
[[gnu::noinline]] int32_t LoadOnce(Story& story) {
  VariableStore store;
  Backlog backlog;
  if (!story.Load(store, backlog)) return -1;
  return backlog.Count();
}

void BM_LoadStory(benchmark::State& state) {
  Story story(static_cast<int>(state.range(0)));
  if (!story.Save()) state.SkipWithError("save failed");
  for (auto _ : state) {
    const int32_t count = LoadOnce(story);
    if (count < 0) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(count);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Body().size()));
}

// A load, then every entry read (its voice, speaker, text and context), as
// the first save after a load or a browse through every entry reads them;
// the stores dropped after it. -1 when the load failed.
[[gnu::noinline]] int32_t LoadAndReadOnce(Story& story) {
  VariableStore store;
  Backlog backlog;
  if (!story.Load(store, backlog)) return -1;
  size_t bytes = 0;
  for (int32_t i = 0; i < backlog.Count(); ++i) {
    const BacklogEntry* entry = backlog.Entry(i);
    bytes += entry->GetText().size() + entry->GetVoice().size() + entry->GetSpeaker().size();
    bytes += entry->GetContext() != nullptr;
  }
  benchmark::DoNotOptimize(bytes);
  return backlog.Count();
}

void BM_LoadStoryReadingEveryEntry(benchmark::State& state) {
  Story story(static_cast<int>(state.range(0)));
  if (!story.Save()) state.SkipWithError("save failed");
  for (auto _ : state) {
    const int32_t count = LoadAndReadOnce(story);
    if (count < 0) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(count);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Body().size()));
}

// What reading every entry would build, apart from the load, were each
// entry's context a whole record of its own: for each entry a context and
// its voice, speaker and text, here cloned from ones already made (no
// parsing, no lookup), then dropped. The entries of a scene share their
// stage instead, so a load-and-read-all may cost less than the load plus
// this.
void BM_BuildEveryEntrysContext(benchmark::State& state) {
  const int entries = static_cast<int>(state.range(0));
  Story story(entries);
  const BacklogEntry* entry = story.backlog.Entry(0);
  const std::unique_ptr<ScriptEngineContext> context = entry->GetContext()->Whole();
  const std::string voice(entry->GetVoice()), speaker(entry->GetSpeaker()), text(entry->GetText());
  struct Built {
    std::unique_ptr<ScriptEngineContext> context;
    std::string voice, speaker, text;
  };
  for (auto _ : state) {
    std::vector<Built> built(static_cast<size_t>(entries));
    for (Built& b : built) b = Built{context->Clone(), voice, speaker, text};
    benchmark::DoNotOptimize(built.data());
  }
}

// Only the streams' part of a load: every line of the file read, none parsed.
void BM_ReadStoryLines(benchmark::State& state) {
  Story story(static_cast<int>(state.range(0)));
  if (!story.Save()) state.SkipWithError("save failed");
  for (auto _ : state) {
    ScriptLoad load;
    std::string id, line;
    if (!load.Open(Path(), id)) state.SkipWithError("open failed");
    size_t lines = 0;
    while (load.ReadLine(line)) ++lines;
    benchmark::DoNotOptimize(lines);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Body().size()));
}

// Only the streams' part of a save: the body's lines written as they are.
void BM_WriteStoryLines(benchmark::State& state) {
  Story story(static_cast<int>(state.range(0)));
  story.Save();
  const std::string body = Body();
  std::vector<std::string> lines;
  for (size_t at = 0; at < body.size();) {
    const size_t end = body.find('\n', at);
    lines.push_back(body.substr(at, end - at));
    at = end + 1;
  }
  for (auto _ : state) {
    ScriptSave save;
    bool ok = save.Open(Path(), kId, "クイックセーブ");
    for (const std::string& line : lines) ok = ok && save.WriteLine(line);
    if (!save.Close() || !ok) state.SkipWithError("save failed");
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(body.size()));
}

// The finished file's bytes put in place as a save does: a temporary file,
// flushed with fsync and renamed over the slot.
void BM_WriteFileDurably(benchmark::State& state) {
  Story story(static_cast<int>(state.range(0)));
  story.Save();
  std::ifstream in(Path(), std::ios::binary);
  const std::string file((std::istreambuf_iterator<char>(in)), {});
  for (auto _ : state) {
    FileWriter writer;
    if (!writer.Open(Path()) || writer.Write(file.data(), static_cast<uint32_t>(file.size())) < 0 ||
        !writer.Finish())
      state.SkipWithError("write failed");
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(file.size()));
}

// The same without the fsync: the difference is what durability costs here.
void BM_WriteFileUnsynced(benchmark::State& state) {
  Story story(static_cast<int>(state.range(0)));
  story.Save();
  std::ifstream in(Path(), std::ios::binary);
  const std::string file((std::istreambuf_iterator<char>(in)), {});
  const std::string temporary = Path() + ".unsynced";
  for (auto _ : state) {
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0 || ::write(fd, file.data(), file.size()) != static_cast<ssize_t>(file.size()) || ::close(fd) != 0 ||
        std::rename(temporary.c_str(), Path().c_str()) != 0)
      state.SkipWithError("write failed");
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(file.size()));
}

void BM_ZlibDeflateBody(benchmark::State& state) {
  Story story(static_cast<int>(state.range(0)));
  story.Save();
  const std::string body = Body();
  std::vector<Bytef> out(compressBound(body.size()));
  for (auto _ : state) {
    uLongf size = out.size();
    compress2(out.data(), &size, reinterpret_cast<const Bytef*>(body.data()), body.size(), Z_DEFAULT_COMPRESSION);
    benchmark::DoNotOptimize(size);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(body.size()));
}

// The load's peer: the file's own stream inflated by libdeflate, checksum
// and all, into a reused buffer of the body's known size.
struct BodyInflate {
  std::string packed = PackedStream();
  std::string out = std::string(Body().size(), '\0');
  libdeflate_decompressor* inflater = libdeflate_alloc_decompressor();

  BodyInflate() = default;
  BodyInflate(const BodyInflate&) = delete;
  BodyInflate& operator=(const BodyInflate&) = delete;
  ~BodyInflate() { libdeflate_free_decompressor(inflater); }
  // False when the stream does not inflate to the body.
  bool Inflate() {
    size_t made = 0;
    const bool whole = libdeflate_zlib_decompress(inflater, packed.data(), packed.size(), out.data(), out.size(),
                                                  &made) == LIBDEFLATE_SUCCESS &&
                       made == out.size();
    benchmark::DoNotOptimize(out.data());
    return whole;
  }
};

void BM_LibdeflateInflateBody(benchmark::State& state) {
  Story story(static_cast<int>(state.range(0)));
  story.Save();
  BodyInflate peer;
  for (auto _ : state)
    if (!peer.Inflate()) state.SkipWithError("inflate failed");
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(peer.out.size()));
}

// A load (or a load and every entry read) and the peer's inflate in turns
// on one file, for the ratio of the two.
template <int32_t (*kLoad)(Story&), bool kNewStageEachEntry = false>
void LoadInTurns(benchmark::State& state) {
  Story story(static_cast<int>(state.range(0)), kNewStageEachEntry);
  if (!story.Save()) {
    state.SkipWithError("save failed");
    return;
  }
  BodyInflate peer;
  bool whole = true;
  bench_turns::RunInTurns(
      state, [&] { whole &= kLoad(story) >= 0; }, [&] { whole &= peer.Inflate(); });
  if (!whole) state.SkipWithError("load or inflate failed");
}

void BM_LoadStory_InTurns(benchmark::State& state) { LoadInTurns<LoadOnce>(state); }
void BM_LoadStoryReadingEveryEntry_InTurns(benchmark::State& state) { LoadInTurns<LoadAndReadOnce>(state); }
// The same load where every entry's stage is new: no entry can be taken
// whole as a repeat of the last one, so this is the look-over's worst case.
void BM_LoadStoryNewStageEachEntry_InTurns(benchmark::State& state) { LoadInTurns<LoadOnce, true>(state); }

BENCHMARK(BM_SaveStory)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteStoryLines)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteFileDurably)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteFileUnsynced)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibDeflateBody)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadStory)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadStoryReadingEveryEntry)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildEveryEntrysContext)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadStoryLines)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibdeflateInflateBody)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadStory_InTurns)->Arg(100)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadStoryNewStageEachEntry_InTurns)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadStoryReadingEveryEntry_InTurns)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  std::filesystem::remove(Path());
  return 0;
}
