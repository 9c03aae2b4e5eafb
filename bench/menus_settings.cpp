// The settings overlay's redraws: one step of a slider drag (the group
// restored from the clean copy, its marks blended, the region presented)
// against presenting the whole frame; a font change redrawing the name and
// the sample against the text drawer printing the same sample alone.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "menus/overlays/SystemMenuConfig.h"
#include "runtime/base/Clocks.h"
#include "runtime/display/CDirectDraw.h"
#include "runtime/display/DirtyRectList.h"
#include "runtime/display/LayerList.h"
#include "runtime/image/CPNG.h"
#include "runtime/io/FileStream.h"
#include "runtime/stores/quillmoFDParameters.h"
#include "runtime/text/CTextDrawer.h"
#include "runtime/text/FontList.h"
#include "tests/support/MemorySurface.h"
#include "tests/support/TempDir.h"

namespace {

// SystemLookup is a plain function and carries no state, so it finds the folder through this
// pointer. OpenSettings sets it before the overlay is made and clears it at the end, which means
// one OpenSettings at a time.
FileStream* systemFolder = nullptr;
DataSource* SystemLookup(int index) { return index == 4 ? systemFolder : nullptr; }

void SavePicture(const std::string& path, int w, int h, COLORREF colour) {
  CImage image(w, h, 32);
  image.FillRect(nullptr, colour, 255);
  image.SavePNG(path);
}

// The settings overlay open over an empty screen, on a presenter that keeps the frame in memory.
struct OpenSettings {
  // Declared first and so destroyed last: the folder stream and the settings, both made on paths
  // inside it, are gone before the directory object is.
  TempDir dir;
  std::unique_ptr<FileStream> folder;
  DirtyRectList dirty;
  CImage frame{800, 600, 32};
  MemorySurface surface;
  CDirectDraw presenter;
  std::unique_ptr<quillmoFDParameters> settings;
  std::unique_ptr<FontList> fonts;
  std::unique_ptr<SystemMenuConfig> menu;

  OpenSettings() {
    const std::string sys = dir.File("sys");
    std::filesystem::create_directories(sys);
    SavePicture(sys + "/configBase.png", 800, 600, RGB(20, 30, 60));
    SavePicture(sys + "/knob.png", 12, 20, RGB(250, 200, 40));
    SavePicture(sys + "/checkmark.png", 24, 24, RGB(220, 40, 40));
    SavePicture(sys + "/checkmark_small.png", 16, 16, RGB(40, 220, 40));
    SavePicture(sys + "/circle.png", 96, 38, RGB(240, 240, 240));
    folder = std::make_unique<FileStream>(sys.c_str());
    // The lookup, the layer list, the settings and the font list are all globals, and all are in
    // place before the overlay is constructed further down. Keep that order when adding to the
    // setup.
    systemFolder = folder.get();
    archiveLookup = SystemLookup;
    layerList = new LayerList;
    layerList->SetDirtyRectList(&dirty);
    settings = std::make_unique<quillmoFDParameters>(dir.Path());
    parameters = settings.get();
    fonts = std::make_unique<FontList>(true);
    fontList = fonts.get();
    presenter.SetSurface(&surface);
    presenter.Init(nullptr, true, 800, 600, 32);
    presenter.SetDisplayList(layerList, &frame);
    menu = std::make_unique<SystemMenuConfig>();
    menu->Update();
    // The clock is set to 64 between two updates, so the second update runs at that time before
    // the whole frame is presented and the timing begins.
    SetClock(SystemMenuClock, 64);
    menu->Update();
    presenter.Present(true, true);
  }
  ~OpenSettings() {
    // The overlay goes first, while the globals it was made under still stand. The pointers are
    // cleared before the members they point to are destroyed, which happens only after this body
    // ends.
    menu.reset();
    fontList = nullptr;
    parameters = nullptr;
    delete layerList;
    layerList = nullptr;
    archiveLookup = nullptr;
    systemFolder = nullptr;
  }
};

void BM_SliderDragStep(benchmark::State& state) {
  OpenSettings s;
  s.menu->OnMouseAction(600, 100, 1, false);
  int x = 600;
  for (auto _ : state) {
    // The press was at 600, so the first step goes to 700, the next back to 600, and so on: no
    // step repeats the position before it.
    x = x == 600 ? 700 : 600;
    s.menu->OnMouseAction(x, 100, 0, true);
    s.presenter.Present(false, true);
  }
  s.menu->OnMouseAction(x, 100, 0, false);
}
BENCHMARK(BM_SliderDragStep)->Unit(benchmark::kMicrosecond);

void BM_PresentWholeFrame(benchmark::State& state) {
  OpenSettings s;
  for (auto _ : state) s.presenter.Present(true, true);
}
BENCHMARK(BM_PresentWholeFrame)->Unit(benchmark::kMicrosecond);

void BM_FontChange(benchmark::State& state) {
  OpenSettings s;
  for (auto _ : state) {
    // Press and release at one point make up a pass, and both are timed. Nothing is presented
    // here, so the figure holds the overlay's own work only.
    s.menu->OnMouseAction(228, 458, 1, false);
    s.menu->OnMouseAction(228, 458, 0, false);
  }
  state.counters["fonts"] = static_cast<double>(s.fonts->Count());
}
BENCHMARK(BM_FontChange)->Unit(benchmark::kMicrosecond);

void BM_SampleByTheTextDrawerAlone(benchmark::State& state) {
  OpenSettings s;
  CImage canvas(800, 600, 32);
  // An area 178 wide and 64 high, on a canvas of its own, so the overlay's picture is left alone.
  const RECT area{32, 410, 210, 474};
  CTextDrawer drawer;
  drawer.SetFontSize(22, 10);
  drawer.SetImages(&canvas, nullptr, false);
  drawer.SetDestination(&canvas, &area);
  // The face comes from the open overlay; that is why a whole OpenSettings is built for a
  // benchmark that times only the drawer.
  drawer.SetFontName(s.menu->ShownFace().c_str(), nullptr);
  for (auto _ : state) {
    drawer.Home();
    drawer.SetText(SystemMenuConfig::kSampleText);
    drawer.Print(true, false, nullptr, false);
  }
}
BENCHMARK(BM_SampleByTheTextDrawerAlone)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
