// The time from the start of the program to the first frame the title menu
// draws, as a whole (BM_StartToFirstTitleFrame: the program objects made,
// the settings and the global store read, the archives opened, the window,
// the sound and the presenter set up, the system report written, the title
// menu made, its pictures loaded, its music started and its first frame
// composed and presented), on the headless platform over the demo's
// archives, with the files an earlier run left; shutting down is not timed.
// Its counters split that run by the lines the start logs as it goes: the
// program objects (the fonts and the settings among them), the archives
// opened, the window to the report, and the title. The parts the start is
// made of are also timed alone (BM_StartPart_*): the fonts listed, the
// settings and the global store read, the ten archives opened, and the
// title's first frame composed and presented. No peer: a slower start shows here.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <time.h>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "menus/MenuHooks.h"
#include "menus/MenuSceneFade.h"
#include "platform/DebugOutput.h"
#include "platform/headless/HeadlessPlatform.h"
#include "runtime/archive/Archives.h"
#include "runtime/base/quillmoFDConstants.h"
#include "runtime/display/CDirectDraw.h"
#include "runtime/display/DirtyRectList.h"
#include "runtime/display/LayerList.h"
#include "runtime/frame/quillmoFD.h"
#include "runtime/scene/SceneDriver.h"
#include "runtime/stores/VariableStore.h"
#include "runtime/stores/quillmoFDParameters.h"
#include "runtime/text/FontList.h"
#include "story/stage/StoryPictureObjects.h"
#include "tests/support/MemorySurface.h"

namespace {

// Seconds on the monotonic clock.
double Now() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

// A program directory holding the demo's archives, and the user's data folder beside it.
struct ProgramFolder {
  std::filesystem::path root;
  bool ready = false;
  ProgramFolder() {
    root = std::filesystem::temp_directory_path() / ("quillmo-bench-start-" + std::to_string(::getpid()));
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "program");
    std::filesystem::create_directories(root / "data");
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(QUILLMO_BINARY_DIR, error))
      if (entry.path().extension() == ".paz") {
        std::filesystem::create_symlink(entry.path(), root / "program" / entry.path().filename());
        ready = true;
      }
    ::setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
  }
  ~ProgramFolder() { std::filesystem::remove_all(root); }
  std::string Program() const { return (root / "program").string() + "/"; }
};

ProgramFolder& Folder() {
  static ProgramFolder folder;
  return folder;
}

// The moments a start reaches, from the lines it logs: seconds since its start.
struct Marks {
  double start = 0;
  double objectsMade = -1, archivesOpened = -1, titleMade = -1, firstFrame = -1;
};

// Sees each line a start logs, with its time since the start.
void (*lineWatch)(double at, const std::string& line) = nullptr;

// One start up to the title's first frame, then a confirmed close. The
// title is made before the loop and fades in as its start (Init) over the
// first passes, each of which presents a frame.
bool StartOnce(Marks& marks) {
  platform::HeadlessPlatform& p = platform::InstallHeadless(Folder().Program());
  InstallMenuHooks();
  InstallStoryPictureObjects();
  const auto since = [&marks] { return Now() - marks.start; };
  // The presents before the title was made (the report draws some).
  int presentsBefore = -1;
  debug_output::SetSink([&](const std::string& line) {
    if (lineWatch) lineWatch(since(), line);
    // OpenArchives logs each archive it opens, the first and the last by name.
    if (marks.objectsMade < 0 && line.rfind("WinMain : SaveDirectory", 0) == 0) marks.objectsMade = since();
    if (line.rfind("archive file open succeed : 9 :", 0) == 0) marks.archivesOpened = since();
    if (marks.titleMade < 0 && line.rfind("Scene::Scene() is called", 0) == 0) {
      marks.titleMade = since();
      presentsBefore = p.TestSurface().presents;
    }
  });
  bool shown = false, closing = false;
  p.TestWindow().whenEmpty = [&](platform::HeadlessWindow& w) {
    // The first pass has presented the title's first frame, the first step of its fade.
    if (closing) return;
    closing = true;
    marks.firstFrame = since();
    shown = presentsBefore >= 0 && p.TestSurface().presents > presentsBefore &&
            (currentScene != nullptr || nextScene != nullptr);
    p.TestDialogs().answers.push_back(IDYES);
    w.Script(WM_CLOSE);
  };
  marks.start = Now();
  WinMain(SW_SHOWNORMAL);
  debug_output::SetSink(nullptr);
  ResetSceneDriver();
  makeMainMenuScene = nullptr;
  platform::Uninstall();
  return shown && marks.firstFrame >= 0;
}

void BM_StartToFirstTitleFrame(benchmark::State& state) {
  if (!Folder().ready) {
    state.SkipWithError("built without the demo's archives");
    return;
  }
  // The files a first run leaves (settings, global store, report) are there for every timed start.
  Marks first;
  if (!StartOnce(first)) state.SkipWithError("the title did not show");
  double objects = 0, archives = 0, window = 0, title = 0;
  for (auto _ : state) {
    Marks marks;
    if (!StartOnce(marks) || marks.objectsMade < 0 || marks.archivesOpened < 0 || marks.titleMade < 0) {
      state.SkipWithError("the title did not show");
      break;
    }
    state.SetIterationTime(marks.firstFrame);
    objects += marks.objectsMade;
    archives += marks.archivesOpened - marks.objectsMade;
    window += marks.titleMade - marks.archivesOpened;
    title += marks.firstFrame - marks.titleMade;
  }
  const double n = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
  state.counters["objects_us"] = 1e6 * objects / n;
  state.counters["archives_us"] = 1e6 * archives / n;
  state.counters["window_report_us"] = 1e6 * window / n;
  state.counters["title_us"] = 1e6 * title / n;
}
BENCHMARK(BM_StartToFirstTitleFrame)->UseManualTime()->Iterations(8)->Unit(benchmark::kMillisecond);

// The parts alone, on an installed headless platform over the same folder,
// after a start has left its files there.
struct Installed {
  Installed() {
    Marks first;
    ready = Folder().ready && StartOnce(first);
    platform::InstallHeadless(Folder().Program());
    constants = std::make_unique<quillmoFDConstants>();
  }
  ~Installed() {
    constants.reset();
    platform::Uninstall();
  }
  bool ready = false;
  std::unique_ptr<quillmoFDConstants> constants;
};

void BM_StartPart_Fonts(benchmark::State& state) {
  Installed installed;
  for (auto _ : state) {
    FontList faces(true);
    benchmark::DoNotOptimize(faces.Count());
  }
}
BENCHMARK(BM_StartPart_Fonts)->Unit(benchmark::kMillisecond);

// The settings from "sysparams.txt" and the global store from "system.dat",
// as the program reads them; writing them back at the end is not timed.
void BM_StartPart_ReadSettings(benchmark::State& state) {
  Installed installed;
  if (!installed.ready) state.SkipWithError("no start to leave the files");
  LoadProgramKeys(quillmoFDConstants::ProgramDirectory);
  for (auto _ : state) {
    const double start = Now();
    auto settings = std::make_unique<quillmoFDParameters>(quillmoFDConstants::SaveDirectory);
    auto store = std::make_unique<VariableStore>();
    store->SetFileBacked(true);
    store->SetEncrypted(true);
    store->SetFile(quillmoFDConstants::SaveDirectory, "system.dat");
    store->Load();
    state.SetIterationTime(Now() - start);
    benchmark::DoNotOptimize(settings->GetScreenMode());
  }
  ReleaseProgramKeys();
}
BENCHMARK(BM_StartPart_ReadSettings)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_StartPart_OpenArchives(benchmark::State& state) {
  Installed installed;
  if (!installed.ready) state.SkipWithError("built without the demo's archives");
  LoadProgramKeys(quillmoFDConstants::ProgramDirectory);
  for (auto _ : state) {
    CreateArchives(quillmoFDConstants::ProgramDirectory);
    const double start = Now();
    const bool opened = OpenArchives(quillmoFDConstants::ProgramDirectory);
    state.SetIterationTime(Now() - start);
    DestroyArchives();
    if (!opened) state.SkipWithError("an archive did not open");
  }
  ReleaseProgramKeys();
}
BENCHMARK(BM_StartPart_OpenArchives)->UseManualTime()->Unit(benchmark::kMillisecond);

// The title's first frame: its background, not yet faded in, and its
// lit-look layer over the frame, composed whole and presented.
void BM_StartPart_FirstCompose(benchmark::State& state) {
  Installed installed;
  if (!installed.ready) state.SkipWithError("built without the demo's archives");
  LoadProgramKeys(quillmoFDConstants::ProgramDirectory);
  CreateArchives(quillmoFDConstants::ProgramDirectory);
  OpenArchives(quillmoFDConstants::ProgramDirectory);
  {
    DirtyRectList dirty;
    LayerList list;
    list.SetDirtyRectList(&dirty);
    layerList = &list;
    CImage frame(800, 600, 32);
    MemorySurface surface;
    CDirectDraw presenter;
    presenter.SetSurface(&surface);
    presenter.Init(nullptr, true, 800, 600, 32);
    presenter.SetDisplayList(&list, &frame);
    MenuSceneFade fade;
    if (!fade.background.Load(ArchiveId::kSystem, "mainmenu.png", false)) state.SkipWithError("no title picture");
    fade.AddLayers();
    for (auto _ : state) presenter.Present(true, true);
    benchmark::DoNotOptimize(surface.pixels.data());
    layerList = nullptr;
  }
  DestroyArchives();
  ReleaseProgramKeys();
}
BENCHMARK(BM_StartPart_FirstCompose)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (std::getenv("QUILLMO_BENCH_START_LINES")) {
    // The lines of a second start with their times, to see where the time goes.
    Marks first;
    StartOnce(first);
    lineWatch = [](double at, const std::string& line) { std::fprintf(stderr, "%9.1f us  %s", 1e6 * at, line.c_str()); };
    Marks marks;
    StartOnce(marks);
    std::fprintf(stderr, "%9.1f us  (first pass done)\n", 1e6 * marks.firstFrame);
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
