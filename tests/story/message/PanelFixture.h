// A message panel on its own: the ten archives in a temporary folder with
// small flat pictures of the panel's sizes in archive 4, a display list, a
// GUI manager, and an engine that records the speaker and the hooks.
// Header only, for the tests, the benchmark and the fuzz target.
#pragma once
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "runtime/archive/ArchiveKeys.h"
#include "runtime/archive/Archives.h"
#include "runtime/archive/PazWriter.h"
#include "runtime/display/DirtyRectList.h"
#include "runtime/display/LayerList.h"
#include "runtime/gui/GUIManager.h"
#include "runtime/image/CImage.h"
#include "runtime/sound/SoundLevelMeter.h"
#include "runtime/text/TextDrawerHooks.h"
#include "story/message/MessagePanel.h"
#include "story/stage/ScriptEngineQuery.h"
#include "tests/support/TestArchives.h"

namespace panel_fixture {

struct RecordingEngine : ScriptEngineQuery, TextDrawerHooks {
  bool flag = false;
  std::string speakerKey = "unset";
  SoundLevelMeter meter;
  std::vector<std::string> hooks;
  int lipSyncStops = 0;
  bool GetFlag() const override { return flag; }
  SoundLevelMeter* GetVoiceLevel() override { return &meter; }
  const std::string* GetSpeakerKey() override { return &speakerKey; }
  void SetSpeakerKey(const std::string& name) override { speakerKey = name; }
  void tdif_SetInlineFlag() override { hooks.push_back("inline"); }
  void tdif_WaitVoice() override { hooks.push_back("voice"); }
  void tdif_InlineWait() override { hooks.push_back("wait"); }
  void tdif_InlinePause() override { hooks.push_back("pause"); }
};

// Colours of the flat pictures (COLORREF) and their alpha.
constexpr uint32_t kWindowColour = 0x603020, kPageColour = 0x401810, kBandColour = 0x000000;
constexpr int kWindowAlpha = 200, kPageAlpha = 160;
constexpr int kWindowHeight = 175;
constexpr int kMarkSize = 16, kMarkFrames = 4;
constexpr int kButtonWidth = 75, kButtonHeight = 28;

inline std::vector<uint8_t> PngBytes(const CImage& image, const std::filesystem::path& scratch) {
  image.SavePNG(scratch.string());
  std::ifstream in(scratch, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// A picture of one colour with a frame of another, so that places show.
inline void Flat(CImage& image, int w, int h, uint32_t colour, int alpha, uint32_t frame = 0xFFFFFF) {
  image.Create(w, h, 32);
  const RECT all{0, 0, w, h}, inner{2, 2, w - 2, h - 2};
  image.FillRect(&all, frame, 255);
  image.FillRect(&inner, colour, alpha);
}

inline std::vector<PazWriterEntry> PanelPictures(const std::filesystem::path& scratch) {
  std::vector<PazWriterEntry> entries;
  auto add = [&](const std::string& name, const CImage& image) { entries.push_back({name, PngBytes(image, scratch)}); };
  CImage p;
  Flat(p, 800, kWindowHeight, kWindowColour, kWindowAlpha);
  add("msgPanel.png", p);
  Flat(p, 800, 600, kPageColour, kPageAlpha);
  add("fullPanel.png", p);
  Flat(p, 800, 75, kBandColour, 255, 0x808080);
  add("BLACK800x75.png", p);
  // Three special glyphs of 22 x 22: solid, left half, top half.
  p.Create(66, 22, 32);
  p.Clear();
  const RECT g0{0, 0, 22, 22}, g1{22, 0, 33, 22}, g2{44, 0, 66, 11};
  for (const RECT& r : {g0, g1, g2}) p.FillRect(&r, 0xFFFFFF, 255);
  add("gaiji.png", p);
  // Marks: each frame a square that grows, yellow for the pause, cyan for the page.
  for (int kind = 0; kind < 2; ++kind) {
    p.Create(kMarkSize * kMarkFrames, kMarkSize, 32);
    p.Clear();
    for (int f = 0; f < kMarkFrames; ++f) {
      const int d = 6 - 2 * f;
      const RECT r{f * kMarkSize + d, d, (f + 1) * kMarkSize - d, kMarkSize - d};
      p.FillRect(&r, kind == 0 ? 0x00FFFF : 0xFFFF00, 255);
    }
    add(kind == 0 ? "pauseAnime.png" : "pauseAnimeNextPage.png", p);
  }
  // Two speaker cells of 96 x 32.
  p.Create(96, 64, 32);
  const RECT c0{0, 0, 96, 32}, c1{0, 32, 96, 64};
  p.FillRect(&c0, 0x0000FF, 255);
  p.FillRect(&c1, 0x00FF00, 255);
  add("charnames.png", p);
  for (int i = 0; i <= 5; ++i) {
    char name[16];
    Flat(p, kButtonWidth, kButtonHeight, 0x101010 * static_cast<uint32_t>(i + 1), 255);
    std::snprintf(name, sizeof name, "btn%02d.png", i);
    add(name, p);
    Flat(p, kButtonWidth, kButtonHeight, 0x0080FF, 255);
    std::snprintf(name, sizeof name, "btn%02ds.png", i);
    add(name, p);
  }
  return entries;
}

// The archives, the display list and the GUI manager; the panel is made by the user.
class World {
 public:
  explicit World(const std::string& tag) {
    dir_ = std::filesystem::temp_directory_path() / ("quillmo-panel-" + tag + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    const std::vector<PazWriterEntry> entries = PanelPictures(dir_ / "scratch.png");
    for (int n = 0; n < kArchiveCount; ++n) {
      const PazWriterOptions o = OptionsFor(n);
      std::string error;
      WritePazPart((dir_ / (std::string(ArchiveName(n)) + ".paz")).string(), n == 4 ? entries : std::vector<PazWriterEntry>{},
                   o, &error);
    }
    CreateArchives(dir_.string() + "/");
    ok_ = OpenArchives(dir_.string() + "/");
    list.SetDirtyRectList(&dirty);
    previousList_ = layerList;
    layerList = &list;
    gui.SetLayerList(&list);
  }
  ~World() {
    layerList = previousList_;
    DestroyArchives();
    std::filesystem::remove_all(dir_);
  }
  bool Ready() const { return ok_; }
  const std::filesystem::path& Dir() const { return dir_; }

  DirtyRectList dirty;
  LayerList list;
  GUIManager gui;

 private:
  std::filesystem::path dir_;
  LayerList* previousList_ = nullptr;
  bool ok_ = false;
};

}  // namespace panel_fixture
