// The card-game panels on their own: the ten archives in a temporary folder
// with small flat pictures in archive 4 (each cell, glyph and row its own
// colour, so that what was drawn where shows in a pixel), the display list,
// the card table over those pictures and a base state to read.
#pragma once
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "koikoi/rules/CHanafuda.h"
#include "koikoi/view/KoikoiTable.h"
#include "runtime/archive/Archives.h"
#include "runtime/archive/PazWriter.h"
#include "runtime/display/DirtyRectList.h"
#include "runtime/display/LayerList.h"
#include "runtime/image/CImage.h"
#include "tests/support/PixelChecks.h"
#include "tests/support/TestArchives.h"

namespace panel_world {

// Sizes of the fixture's pictures.
constexpr int kCardWidth = 50, kCardHeight = 72;
constexpr int kGlyph = 24;
constexpr int kNameWidth = 64, kNameHeight = 16;
constexpr int kTeyakuWidth = 96, kTeyakuRow = 20;
constexpr Point kKoikoiPanelSize{400, 380};
constexpr Point kTeyakuPanelSize{224, 160};
constexpr Point kSheetSize{336, 492};
constexpr Point kZoomSize{373, 185};

// Colours (COLORREF, opaque).
constexpr COLORREF kKoikoiPanel = RGB(40, 60, 80);
constexpr COLORREF kTeyakuPanel = RGB(60, 40, 80);
constexpr COLORREF kSheet12 = RGB(80, 70, 10);
constexpr COLORREF kSheet6 = RGB(10, 70, 80);
constexpr COLORREF kZoomPanel = RGB(70, 10, 80);
constexpr COLORREF kButtonLook = RGB(90, 90, 90);
constexpr COLORREF kButtonOver = RGB(160, 160, 160);
constexpr COLORREF kCardBack = RGB(5, 5, 5);
constexpr COLORREF kCardShadow = RGB(1, 1, 1);
constexpr COLORREF kTeyakuRows[2] = {RGB(250, 250, 0), RGB(0, 250, 250)};
constexpr COLORREF CardColour(int index) {
  return RGB(uint8_t(10 + (index / 4) * 15), uint8_t(20 + (index % 4) * 40), 200);
}
constexpr COLORREF GlyphColour(int glyph) { return RGB(200, uint8_t(10 + glyph * 20), 30); }
constexpr COLORREF NameColour(int row) { return RGB(30, 200, uint8_t(10 + row * 20)); }
constexpr COLORREF YakuNameColour(int row) { return RGB(120, uint8_t(10 + row * 20), 120); }

using pixel_checks::Alpha;
using pixel_checks::NearColour;
using pixel_checks::Rgb;
#define EXPECT_COLOUR(actual, expected) EXPECT_PRED2(panel_world::NearColour, actual, expected)

inline void FillArea(CImage& image, int x, int y, int w, int h, COLORREF colour) {
  const RECT r{x, y, x + w, y + h};
  image.FillRect(&r, colour, 255);
}

inline void Flat(CImage& image, int w, int h, COLORREF colour) {
  image.Create(w, h, 32);
  FillArea(image, 0, 0, w, h, colour);
}

// Every picture the fixture has.
inline const std::set<std::string>& AllPictureNames() {
  static const std::set<std::string> names = {
      "card.png",        "kpNumbers24.png",  "kpNumbers16.png", "kpNames.png",       "kpYakuNames.png",
      "koikoiPanel.png", "teyakuPanel.png",  "teyaku.png",      "tokutenhyou.png",   "tokutenhyou6.png",
      "panelZoom.png",   "kpKOI.png",        "kpKOIOver.png",   "kpSHOUBU.png",      "kpSHOUBUOver.png",
      "kpKAKUNIN.png",   "kpKAKUNINOver.png", "kpUP.png",       "kpUPOver.png",      "kpDOWN.png",
      "kpDOWNOver.png"};
  return names;
}

// Every picture the panels and the table read, less those named in omit.
inline std::vector<PazWriterEntry> Pictures(const std::filesystem::path& scratch, const std::set<std::string>& omit) {
  std::vector<PazWriterEntry> entries;
  auto add = [&](const std::string& name, const CImage& image) {
    if (omit.count(name) != 0) return;
    image.SavePNG(scratch.string());
    std::ifstream in(scratch, std::ios::binary);
    entries.push_back({name, std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {})});
  };
  CImage p;
  // 13 x 4 cells: month m - 1 across, rank down; column 12 back and shadow.
  p.Create(13 * kCardWidth, 4 * kCardHeight, 32);
  for (int index = 0; index < 48; ++index)
    FillArea(p, (index / 4) * kCardWidth, (index % 4) * kCardHeight, kCardWidth, kCardHeight, CardColour(index));
  FillArea(p, 12 * kCardWidth, 0, kCardWidth, kCardHeight, kCardBack);
  FillArea(p, 12 * kCardWidth, 3 * kCardHeight, kCardWidth, kCardHeight, kCardShadow);
  add("card.png", p);
  p.Create(kGlyph, 12 * kGlyph, 32);
  for (int g = 0; g < 12; ++g) FillArea(p, 0, g * kGlyph, kGlyph, kGlyph, GlyphColour(g));
  add("kpNumbers24.png", p);
  add("kpNumbers16.png", p);
  p.Create(kNameWidth, 12 * kNameHeight, 32);
  for (int r = 0; r < 12; ++r) FillArea(p, 0, r * kNameHeight, kNameWidth, kNameHeight, NameColour(r));
  add("kpNames.png", p);
  for (int r = 0; r < 12; ++r) FillArea(p, 0, r * kNameHeight, kNameWidth, kNameHeight, YakuNameColour(r));
  add("kpYakuNames.png", p);

  Flat(p, kKoikoiPanelSize.x, kKoikoiPanelSize.y, kKoikoiPanel);
  add("koikoiPanel.png", p);
  Flat(p, kTeyakuPanelSize.x, kTeyakuPanelSize.y, kTeyakuPanel);
  add("teyakuPanel.png", p);
  p.Create(kTeyakuWidth, 2 * kTeyakuRow, 32);
  FillArea(p, 0, 0, kTeyakuWidth, kTeyakuRow, kTeyakuRows[0]);
  FillArea(p, 0, kTeyakuRow, kTeyakuWidth, kTeyakuRow, kTeyakuRows[1]);
  add("teyaku.png", p);
  Flat(p, kSheetSize.x, kSheetSize.y, kSheet12);
  add("tokutenhyou.png", p);
  Flat(p, kSheetSize.x, kSheetSize.y, kSheet6);
  add("tokutenhyou6.png", p);
  Flat(p, kZoomSize.x, kZoomSize.y, kZoomPanel);
  add("panelZoom.png", p);
  for (const char* button : {"kpKOI", "kpSHOUBU", "kpKAKUNIN", "kpUP", "kpDOWN"}) {
    const bool arrow = button[2] == 'U' || button[2] == 'D';
    Flat(p, arrow ? 17 : 50, arrow ? 17 : 23, kButtonLook);
    add(std::string(button) + ".png", p);
    Flat(p, arrow ? 17 : 50, arrow ? 17 : 23, kButtonOver);
    add(std::string(button) + "Over.png", p);
  }
  return entries;
}

// The archives, the display list, the table and a base state; the panel is
// made by the test.
class World {
 public:
  // Entries named in omit are left out; those in extra are added (an omitted
  // name given again in extra takes the new bytes).
  explicit World(const std::set<std::string>& omit = {},
                 const std::vector<PazWriterEntry>& extra = {}) {
    static std::atomic<int> serial{0};
    dir_ = std::filesystem::temp_directory_path() /
           ("quillmo-kkpanel-" + std::to_string(::getpid()) + "-" + std::to_string(serial++));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    std::vector<PazWriterEntry> entries = Pictures(dir_ / "scratch.png", omit);
    entries.insert(entries.end(), extra.begin(), extra.end());
    for (int n = 0; n < kArchiveCount; ++n) {
      std::string error;
      WritePazPart((dir_ / (std::string(ArchiveName(n)) + ".paz")).string(),
                   n == KoikoiTable::kArchive ? entries : std::vector<PazWriterEntry>{}, OptionsFor(n), &error);
    }
    CreateArchives(dir_.string() + "/");
    ok_ = OpenArchives(dir_.string() + "/");
    list.SetDirtyRectList(&dirty);
    previousList_ = layerList;
    layerList = &list;
    table = std::make_unique<KoikoiTable>();
  }
  ~World() {
    table.reset();
    layerList = previousList_;
    DestroyArchives();
    std::filesystem::remove_all(dir_);
  }
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  bool Ready() const { return ok_; }
  bool Shown(const Layer& layer) const { return list.Find(&layer) != list.Count() && layer.shown; }
  // The registered layer of that priority (a panel's overlay: its priority + 1), or null.
  Layer* LayerAt(int32_t priority) const {
    for (size_t i = 0; i < list.Count(); ++i)
      if (list.At(i)->priority == priority) return list.At(i);
    return nullptr;
  }

  DirtyRectList dirty;
  LayerList list;
  std::unique_ptr<KoikoiTable> table;
  CHanafuda game{nullptr, nullptr};

 private:
  std::filesystem::path dir_;
  LayerList* previousList_ = nullptr;
  bool ok_ = false;
};

// A press and a release at one screen point.
template <typename Panel>
void Click(Panel& panel, int x, int y) {
  panel.OnMouseAction(x, y, 1, false);
  panel.OnMouseAction(x, y, 0, false);
}

}  // namespace panel_world
