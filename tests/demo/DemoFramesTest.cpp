// The demo's message panel and settings screen as built: every picture the
// player places on them and every caption painted into them lies inside its
// frame and on its plate, at the places the player uses.
//
// A frame is a gilt ring of a plate: a connected run of gilt pixels at
// least 45 pixels wide and high (the tick boxes, chips, slider tracks and
// captions are smaller, and a caption that touches a ring becomes part of
// it). Captions are the bright lettering.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/Win32Types.h"
#include "runtime/image/CImage.h"
#include "runtime/io/SystemUtilities.h"

namespace {

const std::string kStage = std::string(QUILLMO_BINARY_DIR) + "/demo/stage/sys/";

bool Staged(const std::string& file) { return FileExists((kStage + file).c_str()); }

std::array<int, 3> Channels(uint32_t p) { return {int((p >> 16) & 0xFF), int((p >> 8) & 0xFF), int(p & 0xFF)}; }
int Alpha(uint32_t p) { return int(p >> 24); }

// Gilt, down to a faint inner ring: warm where the lacquer and the night
// behind are cool (their blue above their red).
bool IsGilt(uint32_t p) {
  const auto [r, g, b] = Channels(p);
  return Alpha(p) >= 0x80 && r >= 50 && r > b + 20 && g >= b;
}
// Lettering: bright, whatever its tint (cream, pale gold, white).
bool IsCaption(uint32_t p) {
  const auto [r, g, b] = Channels(p);
  return Alpha(p) >= 0x80 && r + g + b > 540;
}

bool Inside(const RECT& r, int x, int y) { return r.left <= x && x < r.right && r.top <= y && y < r.bottom; }

// The frames of a picture: the gilt pixels of every large gilt component.
class Frames {
 public:
  explicit Frames(const CImage& picture) : w_(picture.Width()), h_(picture.Height()), frame_(size_t(w_ * h_), 0) {
    std::vector<uint8_t> gilt(size_t(w_ * h_), 0), seen(size_t(w_ * h_), 0);
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x) gilt[size_t(y * w_ + x)] = IsGilt(picture.GetPixelRaw(x, y));
    std::vector<int> stack, component;
    for (int start = 0; start < w_ * h_; ++start) {
      if (!gilt[size_t(start)] || seen[size_t(start)]) continue;
      component.clear();
      stack.push_back(start);
      seen[size_t(start)] = 1;
      int l = w_, t = h_, r = -1, b = -1;
      while (!stack.empty()) {
        const int i = stack.back();
        stack.pop_back();
        component.push_back(i);
        const int x = i % w_, y = i / w_;
        l = std::min(l, x), r = std::max(r, x), t = std::min(t, y), b = std::max(b, y);
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) {
            const int nx = x + dx, ny = y + dy;
            if (nx < 0 || ny < 0 || nx >= w_ || ny >= h_) continue;
            const size_t n = size_t(ny * w_ + nx);
            if (gilt[n] && !seen[n]) seen[n] = 1, stack.push_back(int(n));
          }
      }
      if (r - l + 1 < kLeast || b - t + 1 < kLeast) continue;
      for (int i : component) frame_[size_t(i)] = 1;
      boxes_.push_back(RECT{l, t, r + 1, b + 1});
    }
  }
  bool At(int x, int y) const { return x >= 0 && y >= 0 && x < w_ && y < h_ && frame_[size_t(y * w_ + x)]; }
  // No frame pixel in the rectangle grown by margin.
  bool Clear(const RECT& r, int margin) const {
    for (int y = r.top - margin; y < r.bottom + margin; ++y)
      for (int x = r.left - margin; x < r.right + margin; ++x)
        if (At(x, y)) return false;
    return true;
  }
  // A frame to the left and right on the point's row, and above and below in its column.
  bool Enclosed(int x, int y) const {
    bool left = false, right = false, up = false, down = false;
    for (int i = x - 1; i >= 0 && !left; --i) left = At(i, y);
    for (int i = x + 1; i < w_ && !right; ++i) right = At(i, y);
    for (int j = y - 1; j >= 0 && !up; --j) up = At(x, j);
    for (int j = y + 1; j < h_ && !down; ++j) down = At(x, j);
    return left && right && up && down;
  }
  const std::vector<RECT>& Boxes() const { return boxes_; }

 private:
  static constexpr int kLeast = 45;
  int w_, h_;
  std::vector<uint8_t> frame_;
  std::vector<RECT> boxes_;
};

::testing::AssertionResult InsideAFrame(const Frames& frames, const RECT& r, const char* what) {
  if (!frames.Clear(r, 1))
    return ::testing::AssertionFailure() << what << " (" << r.left << "," << r.top << ")-(" << r.right << ","
                                         << r.bottom << ") touches a frame line";
  for (const POINT p : {POINT{r.left, r.top}, POINT{r.right - 1, r.bottom - 1}, POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}})
    if (!frames.Enclosed(p.x, p.y))
      return ::testing::AssertionFailure() << what << " has its point " << p.x << "," << p.y << " outside every frame";
  return ::testing::AssertionSuccess();
}

std::unique_ptr<CImage> Load(const std::string& name) {
  auto picture = std::make_unique<CImage>();
  EXPECT_TRUE(picture->LoadFile(kStage + name, true)) << name;
  EXPECT_EQ(picture->BitsPerPixel(), 32) << name;
  return picture;
}

RECT At(int x, int y, const CImage& picture) { return RECT{x, y, x + picture.Width(), y + picture.Height()}; }

// --- the settings screen ------------------------------------------------------
// The marks blended over its picture, at their places (their top-left
// corners) and in their own sizes; the two text areas of the font.

struct MarkRow {
  const char* group;
  const char* mark;
  std::vector<POINT> at;
};

TEST(DemoSettingsScreen, EveryMarkAndTextAreaLiesInsideAFrameOnItsPlate) {
  if (!Staged("configBase.png")) GTEST_SKIP() << "built without the demo";
  const auto base = Load("configBase.png");
  ASSERT_EQ(base->Width(), 800);
  ASSERT_EQ(base->Height(), 600);
  const Frames frames(*base);
  // Sliders at both ends of their 215 positions (0 and 214).
  const std::vector<MarkRow> rows = {
      {"A", "knob.png", {{26, 94}, {26 + 214, 94}, {26, 164}, {26 + 214, 164}, {26, 238}, {26 + 214, 238}}},
      {"C", "checkmark.png", {{47, 536}, {158, 536}}},
      {"D", "checkmark.png", {{304, 46}, {304, 88}}},
      {"E", "checkmark.png", {{304, 180}, {304, 220}, {304, 265}, {304, 313}}},
      {"F", "checkmark.png", {{304, 405}, {304, 447}}},
      {"G", "checkmark.png", {{304, 536}}},
      {"H", "knob.png", {{550, 99}, {550 + 214, 99}, {550, 160}, {550 + 214, 160}, {550, 222}, {550 + 214, 222}}},
      {"H", "checkmark_small.png", {{715, 64}, {715, 123}, {715, 187}}},
      {"I", "checkmark.png", {{562, 312}, {562, 346}, {562, 379}, {562, 416}, {562, 450}, {562, 482},
                              {677, 312}, {677, 346}, {677, 379}, {677, 416}, {677, 450}, {677, 482}}},
  };
  for (const MarkRow& row : rows) {
    const auto mark = Load(row.mark);
    for (const POINT p : row.at) {
      const std::string what = std::string("group ") + row.group + " " + row.mark + " at " + std::to_string(p.x) +
                               "," + std::to_string(p.y);
      EXPECT_TRUE(InsideAFrame(frames, At(p.x, p.y, *mark), what.c_str()));
    }
  }
  // The font's face name and its sample, each inside a frame of its own.
  EXPECT_TRUE(InsideAFrame(frames, RECT{24, 350, 256, 398}, "the font name's area"));
  EXPECT_TRUE(InsideAFrame(frames, RECT{32, 410, 210, 474}, "the font sample's area"));
}

TEST(DemoSettingsScreen, EveryCaptionLiesOnAPlateClearOfItsFrame) {
  if (!Staged("configBase.png")) GTEST_SKIP() << "built without the demo";
  const auto base = Load("configBase.png");
  const Frames frames(*base);
  // OK and Cancel are chips of their own; the screen's title heads it from above.
  const RECT ok{558, 543, 661, 588}, cancel{672, 543, 781, 588};
  int captions = 0, astray = 0;
  std::string first;
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x) {
      if (!IsCaption(base->GetPixelRaw(x, y)) || Inside(ok, x, y) || Inside(cancel, x, y)) continue;
      const bool title = y < 26 && frames.Clear(RECT{x, y, x + 1, y + 1}, 3) && !frames.Enclosed(x, y);
      if (title) continue;
      ++captions;
      if (!frames.Clear(RECT{x, y, x + 1, y + 1}, 1) || !frames.Enclosed(x, y)) {
        if (astray++ == 0) first = std::to_string(x) + "," + std::to_string(y);
      }
    }
  EXPECT_GT(captions, 2000);  // the headings and the items' names are there
  EXPECT_EQ(astray, 0) << "lettering on or outside a frame, the first at " << first;
}

// --- the message panel ---------------------------------------------------------

TEST(DemoMessagePanel, EachModesPictureHasTheSizeItsPlaceLeaves) {
  if (!Staged("msgPanel.png")) GTEST_SKIP() << "built without the demo";
  const auto panel = Load("msgPanel.png");
  // The small window stands at (17, 412) and must end on the screen; the
  // window at the bottom writes up to x 764 of it and its rows from 144
  // above its lower edge, where the small window's text (44 down) starts.
  EXPECT_LE(17 + panel->Width(), 800);
  EXPECT_LE(412 + panel->Height(), 600);
  EXPECT_GE(panel->Width(), 764);
  EXPECT_EQ(panel->Height() - 144, 44);
  const auto page = Load("fullPanel.png");
  EXPECT_EQ(page->Width(), 800);
  EXPECT_EQ(page->Height(), 600);
  const auto band = Load("BLACK800x75.png");
  EXPECT_EQ(band->Width(), 800);
  EXPECT_EQ(band->Height(), 75);
}

TEST(DemoMessagePanel, TheTextOfEachModeLiesInsideItsFrame) {
  if (!Staged("msgPanel.png")) GTEST_SKIP() << "built without the demo";
  const auto panel = Load("msgPanel.png");
  const int h = panel->Height();
  // The window at the bottom: the name's row and the text's rows, 32 pixels
  // (22 + 10) each, the last that ends above the lower edge at h - 16.
  EXPECT_TRUE(InsideAFrame(Frames(*panel), RECT{38, h - 144, 764, h - 16}, "the window's text"));
  const auto page = Load("fullPanel.png");
  const Frames pageFrames(*page);
  EXPECT_TRUE(InsideAFrame(pageFrames, RECT{26, 12, 114, 588}, "the page's names"));
  EXPECT_TRUE(InsideAFrame(pageFrames, RECT{114, 12, 774, 588}, "the page's text"));
  // The bands, as wide as the screen, have a line along each edge: two rows
  // of text in the lower band of 75 lie between them.
  const auto band = Load("BLACK800x75.png");
  for (int y = 5; y < 5 + 2 * 32; ++y)
    for (int x = 114; x < 774; ++x)
      if (IsGilt(band->GetPixelRaw(x, y))) {
        ADD_FAILURE() << "the band's line runs through its text at " << x << "," << y;
        return;
      }
}

// The small window is the panel's shape in one colour: the buttons and the
// text lie on that plate, the buttons inside their 75 x 140 box at (700, 451)
// and clear of each other.
TEST(DemoMessagePanel, TheSmallWindowsButtonsAndTextLieOnItsPlate) {
  if (!Staged("msgPanel.png")) GTEST_SKIP() << "built without the demo";
  const auto panel = Load("msgPanel.png");
  const POINT origin{17, 412};
  const RECT box{700, 451, 775, 591};
  auto onPlate = [&](const RECT& screen, const std::string& what) {
    for (int y = screen.top; y < screen.bottom; ++y)
      for (int x = screen.left; x < screen.right; ++x) {
        const int px = x - origin.x, py = y - origin.y;
        if (px < 0 || py < 0 || px >= panel->Width() || py >= panel->Height() ||
            Alpha(panel->GetPixelRaw(px, py)) < 0xC0) {
          ADD_FAILURE() << what << ": " << x << "," << y << " is off the small window's plate";
          return;
        }
      }
  };
  onPlate(RECT{17 + 13, 412 + 44, 17 + 675, 412 + 174}, "the text");
  const int tops[5] = {451, 480, 508, 537, 565};
  RECT previous{0, 0, 0, 0};
  for (int i = 0; i < 5; ++i) {
    for (const char* suffix : {"", "s"}) {
      char name[16];
      std::snprintf(name, sizeof name, "btn%02d%s.png", i, suffix);
      const auto button = Load(name);
      const RECT r = At(700, tops[i], *button);
      SCOPED_TRACE(name);
      EXPECT_TRUE(r.left >= box.left && r.top >= box.top && r.right <= box.right && r.bottom <= box.bottom);
      EXPECT_LE(previous.bottom, r.top);
      onPlate(r, name);
    }
    previous = At(700, tops[i], *Load("btn0" + std::to_string(i) + ".png"));
  }
  for (const char* face : {"btn05.png", "btn05s.png"}) {
    const auto button = Load(face);
    onPlate(At(700, 537, *button), face);
  }
}

}  // namespace
