// The settings overlay's surroundings, headless: the title menu's world with
// plain single-colour settings pictures and three test clips in the system
// folder, a window, a screen-mode object, a font list the test chooses and a
// scene that logs what it is told.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <memory>
#include <string>
#include <vector>

#include "menus/overlays/SystemMenuConfig.h"
#include "platform/GlyphSource.h"
#include "platform/headless/HeadlessDisplayModes.h"
#include "platform/headless/HeadlessWindow.h"
#include "runtime/display/ScreenMode.h"
#include "runtime/scene/Scene.h"
#include "runtime/stores/Parameters.h"
#include "runtime/text/FontList.h"
#include "tests/menus/TitleMenuWorld.h"

namespace menus_test {

// Opaque colours of the fixture pictures.
constexpr COLORREF kBaseColour = RGB(20, 30, 60);
constexpr COLORREF kKnobColour = RGB(250, 200, 40);
constexpr COLORREF kCheckColour = RGB(220, 40, 40);
constexpr COLORREF kSmallCheckColour = RGB(40, 220, 40);
constexpr COLORREF kCircleColour = RGB(240, 240, 240);

struct LoggingScene : Scene {
  explicit LoggingScene(std::vector<std::string>& log) : log(log) {}
  bool Exec() override { return true; }
  void PropertyChanged() override { log.push_back("PropertyChanged"); }
  void SoundPropertyChanged() override { log.push_back("SoundPropertyChanged"); }
  void OnSystemMenuOpened() override { log.push_back("opened"); }
  void OnSystemMenuClosed() override { log.push_back("closed"); }
  // As the story does: a quick save advances the quick-save number, which
  // writes the whole settings object.
  void OnPopupMenuSelected(const std::string& keyword) override {
    log.push_back("popup " + keyword);
    if (keyword == "qsave" && parameters != nullptr) parameters->AdvanceQuickSaveFileNumber();
  }
  std::vector<std::string>& log;
};

// The system's glyphs under a list of faces the test names, in its order;
// those also named without Latin draw only the Japanese. A name not listed
// is drawn with the face the system falls back to.
class ListedFaces : public platform::GlyphSource {
 public:
  ListedFaces(platform::GlyphSource& real, std::vector<std::string> names, std::vector<std::string> withoutLatin = {})
      : real_(real), names_(std::move(names)), withoutLatin_(std::move(withoutLatin)) {}
  std::unique_ptr<platform::GlyphFace> OpenFace(const std::string& name, int cellHeight, int weight) override {
    return real_.OpenFace(name, cellHeight, weight);
  }
  std::vector<platform::FaceInfo> EnumerateFaces() override {
    std::vector<platform::FaceInfo> faces;
    for (const std::string& n : names_) faces.push_back({n, true, false, !Named(withoutLatin_, n)});
    return faces;
  }
  std::string FaceDrawnFor(const std::string& name) override {
    return Named(names_, name) ? name : real_.FaceDrawnFor(name);
  }

 private:
  static bool Named(const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
  }
  platform::GlyphSource& real_;
  std::vector<std::string> names_;
  std::vector<std::string> withoutLatin_;
};

class ConfigWorld {
 public:
  // `skip` names a fixture file left out; `fonts` are the installed faces,
  // `withoutLatin` those of them that draw no Latin letters.
  explicit ConfigWorld(const std::string& skip = "",
                       std::vector<std::string> fonts = {"FaceA", "FaceB", "FaceC"},
                       std::vector<std::string> withoutLatin = {});
  ~ConfigWorld();

  TitleMenuWorld& World() { return world_; }
  platform::HeadlessWindow& Window() { return world_.Platform().TestWindow(); }
  platform::HeadlessDisplayModes& Display();
  std::string SettingsFile() const;
  // The settings as the file holds them now.
  std::unique_ptr<quillmoFDParameters> FileSettings() const;
  void WriteSettingsFile(const std::string& text) const;
  std::vector<std::string>& Log() { return log_; }

  // Makes the overlay, puts it in the driver's slot and runs its fade-in.
  SystemMenuConfig& Open();
  SystemMenuConfig& Menu() { return *menu_; }
  // Runs the fade-out to its end; true when the overlay was deleted.
  bool FadeOut();
  // A press and a release at one point.
  void Click(int x, int y);
  // A press at the first point, moves through the rest, the release at the last.
  void Drag(const std::vector<POINT>& points);
  // The canvas's colour at a point, without alpha.
  COLORREF CanvasAt(int x, int y) const;

 private:
  TitleMenuWorld world_;
  std::unique_ptr<ListedFaces> faces_;
  std::unique_ptr<FontList> fontList_;
  std::unique_ptr<ScreenMode> screenMode_;
  std::vector<std::string> log_;
  SystemMenuConfig* menu_ = nullptr;
};

// A clip of a steady tone: seconds of 16-bit mono at 22050 Hz.
std::vector<uint8_t> ToneWave(double seconds, double amplitude);

// Equal within the blend's rounding, two units a channel.
inline bool Near(COLORREF a, COLORREF b) {
  for (int shift : {0, 8, 16})
    if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 2) return false;
  return true;
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline double Rms(const std::vector<int16_t>& samples) {
  double sum = 0;
  for (int16_t v : samples) sum += double(v) * v;
  return samples.empty() ? 0 : std::sqrt(sum / samples.size());
}

// The pointer x on a volume slider (item left 544) at a slider position.
inline int VolumeX(int position) { return 544 + 17 + position; }

}  // namespace menus_test
