// Drawing a backlog entry while browsing: each iteration moves to the other
// of two messages shown over different backgrounds, so the pass puts that
// entry's stage back and prints its text. Range 0: the background cache
// holds both pictures (the browsing case); range 1: a cache of one, so
// every move decodes its background afresh from the archive.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/Win32Types.h"
#include "runtime/base/CMultimediaTimer.h"
#include "runtime/base/Clocks.h"
#include "runtime/display/InitGraphics.h"
#include "runtime/display/ScreenPages.h"
#include "runtime/scene/SceneDriver.h"
#include "runtime/stores/Parameters.h"
#include "runtime/stores/VariableStore.h"
#include "runtime/stores/quillmoFDParameters.h"
#include "story/engine/ScriptEngine.h"
#include "tests/story/message/PanelFixture.h"

namespace {

// Two noisy backgrounds (PNG decodes of real work) and a script of two messages.
class Browsing {
 public:
  // The process id in the folder name keeps concurrent runs apart, and clearing the folder first
  // drops files left by an earlier process with the same id.
  explicit Browsing(int cacheCount) : dir_(std::filesystem::temp_directory_path() / ("quillmo-backlog-bench-" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    std::vector<std::vector<PazWriterEntry>> parts(kArchiveCount);
    // The pictures go in archive 4, the backgrounds in 2 and the script in 0; the other archives
    // are still written below, just without entries.
    parts[4] = panel_fixture::PanelPictures(dir_ / "scratch.png");
    for (int b = 0; b < 2; ++b) {
      CImage p(800, 600, 32);
      auto* px = reinterpret_cast<uint32_t*>(p.Bits());
      // Seeds 12345 and 12346 give the two backgrounds different noise.
      uint32_t x = 12345u + static_cast<uint32_t>(b);
      // The shift drops the generator's low 8 bits and leaves 24 bits of colour; the OR then makes
      // the pixel opaque.
      for (size_t i = 0; i < size_t(800) * 600; ++i) px[i] = ((x = x * 1664525u + 1013904223u) >> 8) | 0xFF000000u;
      parts[2].push_back({"bg" + std::to_string(b) + ".png", panel_fixture::PngBytes(p, dir_ / "scratch.png")});
    }
    // Each message follows its own stage command, so moving between the two entries also changes
    // the background.
    const std::string script =
        ".panel 1 255\n.transition 99 * 0\n.stage * bg0.png 0 0\n.message 1 * 灯里 ひとつめの灯がともる。\n"
        ".stage * bg1.png 0 0\n.message 2 * 楓 ふたつめの灯がともる。\n.end\n";
    parts[0].push_back({"b.sc", std::vector<uint8_t>(script.begin(), script.end())});
    for (int n = 0; n < kArchiveCount; ++n) {
      std::string error;
      WritePazPart((dir_ / (std::string(ArchiveName(n)) + ".paz")).string(), parts[n], OptionsFor(n), &error);
    }
    CreateArchives(dir_.string() + "/");
    OpenArchives(dir_.string() + "/");
    list_.SetDirtyRectList(&dirty_);
    layerList = &list_;
    gui_.SetLayerList(&list_);
    for (CImage* image : {&frame_, &from_, &to_}) image->Create(800, 600, 32);
    frameImage = &frame_;
    transitionWorkImages[0] = &from_;
    transitionWorkImages[1] = &to_;
    pages_ = std::make_unique<ScreenPages>(&list_);
    screenPages = pages_.get();
    settings_ = std::make_unique<quillmoFDParameters>(dir_.string() + "/");
    settings_->messageSpeedTBR = settings_->messageSpeedRead = 0;
    settings_->backlogVoicePlayback = false;
    settings_->bgCacheCount = cacheCount;
    parameters = settings_.get();
    engine_ = std::make_unique<ScriptEngine>(&global_, &local_, nullptr, &gui_, false);
    engine_->LoadScript("b.sc");
    // To the second message's click wait, then into the backlog on it.
    for (int i = 0; i < 50 && engine_->GetMessageNumber() < 2; ++i) Pass(), engine_->OnKeyDown(VK_RETURN, 0);
    // The pass limits here and below keep a script that stalls from hanging the benchmark; Ready()
    // reports the failure instead.
    for (int i = 0; i < 50 && engine_->GetState() != SEST_WAITCLICK; ++i) Pass();
    // 120 is one wheel notch away from the user.
    engine_->OnMouseWheel(0, 0, 120);
    for (int i = 0; i < 5 && engine_->GetState() != SEST_BACKLOG; ++i) Pass();
  }
  // The engine goes first, while the globals still point at live objects. The globals are then
  // cleared because the members they point to die after this body, and the archives are closed
  // before their folder is deleted.
  ~Browsing() {
    engine_.reset();
    parameters = nullptr;
    screenPages = nullptr;
    pages_.reset();
    frameImage = nullptr;
    transitionWorkImages[0] = transitionWorkImages[1] = nullptr;
    layerList = nullptr;
    DestroyArchives();
    std::filesystem::remove_all(dir_);
  }
  // Both entries must be there, or the up and down keys would have nothing to alternate between.
  bool Ready() const { return engine_ && engine_->GetState() == SEST_BACKLOG && engine_->GetBacklog().Count() == 2; }
  void Pass() {
    engine_->Exec(-1);
    timer_.Advance(10);
  }
  ScriptEngine& Engine() { return *engine_; }

 private:
  std::filesystem::path dir_;
  // Declared before the list that holds its address, so it is destroyed after it.
  DirtyRectList dirty_;
  LayerList list_;
  GUIManager gui_;
  CImage frame_, from_, to_;
  std::unique_ptr<ScreenPages> pages_;
  std::unique_ptr<quillmoFDParameters> settings_;
  CMultimediaTimer timer_{10, false};
  VariableStore global_, local_;
  std::unique_ptr<ScriptEngine> engine_;
};

void BM_BacklogEntryDraw(benchmark::State& state) {
  // A cache of 4 has room for both backgrounds; with 1, showing either picture pushes out the
  // other.
  Browsing b(state.range(0) == 0 ? 4 : 1);
  if (!b.Ready()) {
    state.SkipWithError("the backlog did not open");
    return;
  }
  // The backlog opens on the second message, so the first move has to be up.
  bool up = true;
  for (auto _ : state) {
    b.Engine().OnKeyDown(up ? VK_UP : VK_DOWN, 0);
    b.Pass();
    up = !up;
  }
  // Had a key closed the backlog midway, the passes after it would have timed something else.
  if (b.Engine().GetState() != SEST_BACKLOG) state.SkipWithError("the backlog closed");
}
BENCHMARK(BM_BacklogEntryDraw)->ArgName("afresh")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
