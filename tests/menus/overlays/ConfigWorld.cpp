/*
 * Sets up a headless world in which a test can open, click, drag and close the settings overlay.
 * The constructor writes pictures and sound clips, then points globals such as mainWindow,
 * screenModeObject, fontList and currentScene at objects it made; the destructor takes them back
 * before the members die. Open has to come before Click, Drag and CanvasAt, which go through
 * menu_. FadeOut runs the scene driver until the overlay has left systemMenu, then clears menu_.
 */
#include "tests/menus/overlays/ConfigWorld.h"

#include <cmath>
#include <filesystem>
#include <fstream>

#include "platform/FrameSize.h"
#include "runtime/base/Clocks.h"
#include "runtime/display/MainWindow.h"
#include "runtime/frame/quillmoFD.h"
#include "runtime/scene/SceneDriver.h"

namespace menus_test {

namespace {

void SavePicture(const std::string& path, int w, int h, COLORREF colour) {
  CImage image(w, h, 32);
  image.FillRect(nullptr, colour, 255);
  image.SavePNG(path);
}

void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

}  // namespace

// The sine advances 0.1 radian a sample, about 351 Hz. Three seconds give 66150 samples, so 132300
// data bytes and a RIFF size of 132336, because 36 header bytes lie between that size field and
// the samples.
std::vector<uint8_t> ToneWave(double seconds, double amplitude) {
  const uint32_t count = static_cast<uint32_t>(seconds * 22050);
  std::vector<uint8_t> out = {'R', 'I', 'F', 'F'};
  Put32(out, 36 + count * 2);
  out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  Put32(out, 16);
  Put16(out, 1);
  Put16(out, 1);
  Put32(out, 22050);
  Put32(out, 44100);
  Put16(out, 2);
  Put16(out, 16);
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  Put32(out, count * 2);
  for (uint32_t i = 0; i < count; ++i)
    Put16(out, static_cast<uint16_t>(static_cast<int16_t>(std::lround(amplitude * 32767 * std::sin(i * 0.1)))));
  return out;
}

ConfigWorld::ConfigWorld(const std::string& skip, std::vector<std::string> fonts,
                         std::vector<std::string> withoutLatin) {
  const std::string sys = world_.SystemFolder();
  struct Picture {
    const char* name;
    int w, h;
    COLORREF colour;
  };
  const Picture pictures[] = {{"configBase.png", 800, 600, kBaseColour},  {"knob.png", 12, 20, kKnobColour},
                              {"checkmark.png", 24, 24, kCheckColour},   {"checkmark_small.png", 16, 16, kSmallCheckColour},
                              {"circle.png", 96, 38, kCircleColour}};
  for (const Picture& p : pictures)
    if (skip != p.name) SavePicture(sys + "/" + p.name, p.w, p.h, p.colour);
  for (const char* clip : {"BGMtest.wav", "SEtest.wav", "VOICEtest.wav"}) {
    if (skip == clip) continue;
    const std::vector<uint8_t> bytes = ToneWave(3.0, 0.5);
    std::ofstream(sys + "/" + clip, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }

  Window().Create("class", "title", kFrameWidth, kFrameHeight);
  mainWindow = world_.Platform().window.get();
  windowActive = true;
  forcedFullScreen = false;
  screenMode_ = std::make_unique<ScreenMode>();
  screenModeObject = screenMode_.get();
  // Wraps the source current at this moment, so it must be built before it is installed itself.
  faces_ = std::make_unique<ListedFaces>(platform::CurrentGlyphSource(), std::move(fonts), std::move(withoutLatin));
  platform::SetGlyphSource(faces_.get());
  fontList_ = std::make_unique<FontList>(true);
  fontList = fontList_.get();
  currentScene = new LoggingScene(log_);
  SetClock(SystemMenuClock, 0);
}

ConfigWorld::~ConfigWorld() {
  ResetSceneDriver();
  fontList = nullptr;
  fontList_.reset();
  // Must come before faces_ is destroyed with the members, or the platform would keep a pointer to
  // a dead object.
  platform::SetGlyphSource(nullptr);
  screenModeObject = nullptr;
  screenMode_.reset();
  forcedFullScreen = false;
  windowActive = false;
  mainWindow = nullptr;
}

platform::HeadlessDisplayModes& ConfigWorld::Display() {
  return static_cast<platform::HeadlessDisplayModes&>(*world_.Platform().displayModes);
}

std::string ConfigWorld::SettingsFile() const {
  return (std::filesystem::path(world_.SystemFolder()).parent_path() / "sysparams.txt").string();
}

std::unique_ptr<quillmoFDParameters> ConfigWorld::FileSettings() const {
  // A second settings object on the same folder lets a test compare the disk with the live
  // settings. The slash is put back because parent_path() drops it.
  return std::make_unique<quillmoFDParameters>(std::filesystem::path(SettingsFile()).parent_path().string() + "/");
}

void ConfigWorld::WriteSettingsFile(const std::string& text) const { std::ofstream(SettingsFile(), std::ios::binary) << text; }

SystemMenuConfig& ConfigWorld::Open() {
  menu_ = new SystemMenuConfig();
  systemMenu = menu_;
  menu_->Update();
  // Without moving the clock between the two updates the fade-in would not advance.
  SetClock(SystemMenuClock, 64);
  menu_->Update();
  return *menu_;
}

bool ConfigWorld::FadeOut() {
  // The limit of three passes turns an overlay that stays open into a false result instead of an
  // endless loop.
  for (int pass = 0; pass < 3 && systemMenu != nullptr; ++pass) {
    SetClock(SystemMenuClock, 64);
    SceneProc();
  }
  if (systemMenu == nullptr) menu_ = nullptr;
  return menu_ == nullptr;
}

void ConfigWorld::Click(int x, int y) {
  menu_->OnMouseAction(x, y, 1, false);
  menu_->OnMouseAction(x, y, 0, false);
}

void ConfigWorld::Drag(const std::vector<POINT>& points) {
  menu_->OnMouseAction(points.front().x, points.front().y, 1, false);
  // Two points give no moves at all; an empty list is not allowed, since front() and back() need
  // an element.
  for (size_t i = 1; i + 1 < points.size(); ++i) menu_->OnMouseAction(points[i].x, points[i].y, 0, true);
  menu_->OnMouseAction(points.back().x, points.back().y, 0, false);
}

COLORREF ConfigWorld::CanvasAt(int x, int y) const { return menu_->Canvas().GetPixel(x, y) & 0xFFFFFF; }

}  // namespace menus_test
