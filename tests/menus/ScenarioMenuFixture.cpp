/*
 * Writes the flat-coloured PNG pictures that scenario menu tests load, and makes a story scene
 * that logs its start script. Both writers create the folder first and send each picture through
 * Save, where the skip list is applied, so a skipped picture is still drawn but not stored. The
 * colours come from shared functions and constants, so a test can work out the pixel it expects
 * and turn it into the stored form with Stored.
 */
#include "tests/menus/ScenarioMenuFixture.h"

#include <algorithm>
#include <filesystem>

#include "runtime/image/CImage.h"
#include "runtime/scene/StartScriptName.h"

namespace menus_test {

std::vector<std::string> storiesStarted;

// A null startScriptName is logged as an empty script. The log keeps its own copy, so it outlives
// the scene, which the caller receives as a raw pointer.
Scene* MakeRecordedStory() {
  const std::string script = startScriptName ? *startScriptName : "";
  storiesStarted.push_back(script);
  return new RecordedStory(script);
}

// COLORREF keeps red in its low byte, while the result has red in bits 16 to 23 under full alpha:
// RGB(0x30, 0x28, 0x50) gives 0xFF302850.
uint32_t Stored(COLORREF c) { return 0xFF000000u | (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }

// For d from 0 to 9 the channels stay within a byte, ending at RGB(200, 85, 213), so no two
// descriptions share a colour.
COLORREF DescriptionColour(int d) { return RGB(20 + 20 * d, 220 - 15 * d, 60 + 17 * d); }
COLORREF StoryButtonColour(int i) { return RGB(200, 60 + 50 * i, 30); }
COLORREF TGColour(int i) { return RGB(230, 20 + 40 * i, 140); }

namespace {

bool Listed(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

void Save(CImage& image, const std::string& folder, const std::string& name, const std::vector<std::string>& skip) {
  if (!Listed(skip, name)) image.SavePNG(folder + "/" + name);
}

void Plain(const std::string& folder, const std::string& name, int w, int h, COLORREF c,
           const std::vector<std::string>& skip) {
  CImage image(w, h, 32);
  image.FillRect(nullptr, c, 255);
  Save(image, folder, name, skip);
}

}  // namespace

void WriteStoryMenuPictures(const std::string& folder, const std::vector<std::string>& skip,
                            const std::vector<std::string>& oversized) {
  std::filesystem::create_directories(folder);
  Plain(folder, "StoryMode.png", 800, 600, kStoryModeColour, skip);
  const RECT items[8] = {{120, 360, 288, 520}, {264, 80, 440, 280}, {128, 200, 288, 352}, {336, 376, 552, 576},
                         {600, 424, 728, 576}, {240, 352, 328, 456}, {288, 160, 416, 368}, {16, 392, 112, 552}};
  for (int i = 0; i < 8; ++i) {
    const RECT& r = items[i];
    const int w = r.right - r.left, h = r.bottom - r.top;
    CImage mask(w, h, 32);
    mask.FillRect(nullptr, RGB(255, 255, 255), 255);
    // Takes screen coordinates and shifts them by the item's corner, as the mask starts at 0,0.
    // For item 0, 240,360 to 288,520 becomes 120,0 to 168,160.
    auto clear = [&](int l, int t, int rr, int b, int alpha) {
      RECT area{l - r.left, t - r.top, rr - r.left, b - r.top};
      mask.FillRect(&area, RGB(255, 255, 255), alpha);
    };
    if (i == 0) clear(240, 360, 288, 520, 0);
    if (i == 1) clear(264, 160, 440, 280, 0);
    if (i == 2) {
      clear(128, 200, 208, 352, 0x80);
      clear(208, 200, 288, 352, 0x7F);
    }
    if (i == 6) clear(288, 352, 416, 368, 0);
    Save(mask, folder, "smm" + std::to_string(i) + ".png", skip);
  }
  const char* looks[3] = {"smStartOver.png", "smLoadOver.png", "smReturnOver.png"};
  const int heights[3] = {18, 18, 17};
  for (int i = 0; i < 3; ++i) Plain(folder, looks[i], 176, heights[i], StoryButtonColour(i), skip);
  const char* descriptions[10] = {"smo0.png", "smo1.png", "smo2.png", "smo3.png",      "smo4.png",
                                  "smo5.png", "smo6.png", "smo7.png", "smoSelect.png", "smoDisabled.png"};
  for (int d = 0; d < 10; ++d) {
    const bool big = Listed(oversized, descriptions[d]);
    Plain(folder, descriptions[d], big ? 800 : 264, big ? 600 : 176, DescriptionColour(d), skip);
  }
}

void WriteTGMenuPictures(const std::string& folder, const std::vector<std::string>& skip) {
  std::filesystem::create_directories(folder);
  Plain(folder, "TGMenu.png", 800, 600, kTGBackgroundColour, skip);
  CImage over(800, 600, 32);
  over.FillRect(nullptr, kTGOverColour, 255);
  const RECT places[4] = {{648, 56, 720, 124}, {648, 210, 720, 278}, {648, 363, 720, 432}, {32, 536, 192, 584}};
  for (int i = 0; i < 4; ++i) over.FillRect(&places[i], TGColour(i), 255);
  Save(over, folder, "TGMenuOver.png", skip);
}

}  // namespace menus_test
