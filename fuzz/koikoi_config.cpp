// The card-game settings screen over settings of any value, as a hand-edited
// "sysparams.txt" may give them (its reader takes any number for the card
// game's keys) or as they stand in memory, and arbitrary pointer and key
// input, in both forms (rules editable or locked, a story's match or not).
// Nothing may reach outside a picture; once drawn the screen shows a speed
// the card game knows; and when it has gone, by OK, Cancel or a key, the
// settings in memory are those the file holds.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "fuzz/FuzzFiles.h"
#include "fuzz/FuzzInput.h"
#include "menus/overlays/SystemMenuKoikoiConfig.h"
#include "runtime/base/Clocks.h"
#include "runtime/scene/SceneDriver.h"
#include "runtime/stores/quillmoFDParameters.h"
#include "tests/menus/overlays/ConfigWorld.h"

namespace {

// Mostly near the screen, sometimes anywhere.
int Coordinate(fuzz_input::FuzzInput& in) {
  const uint8_t kind = in.Byte();
  return kind < 16 ? in.Int() : static_cast<int>((kind << 8 | in.Byte()) % 1000) - 100;
}

constexpr int kKeys[] = {VK_RETURN, VK_ESCAPE, VK_UP, VK_DOWN, VK_LEFT, VK_RIGHT, VK_TAB, VK_SPACE, 'A'};
constexpr int kMaxEvents = 48;

// The settings overlay's world and the card game's pictures, once a process.
menus_test::ConfigWorld& World() {
  static menus_test::ConfigWorld* world = [] {
    auto* w = new menus_test::ConfigWorld();
    const std::string sys = w->World().SystemFolder();
    fuzz_files::RemoveAtExit(w->World().Directory());
    const struct {
      const char* name;
      int w, h;
      COLORREF colour;
    } pictures[] = {{"koikoiConfigBase.png", 800, 600, RGB(10, 90, 40)},
                    {"koikoiConfigBaseGray.png", 800, 600, RGB(90, 90, 90)},
                    {"radioCheck.png", 24, 24, RGB(250, 250, 0)},
                    {"radioCheckGray.png", 24, 24, RGB(200, 200, 200)}};
    for (const auto& p : pictures) {
      CImage image(p.w, p.h, 32);
      image.FillRect(nullptr, p.colour, 255);
      image.SavePNG(sys + "/" + p.name);
    }
    return w;
  }();
  return *world;
}

// The card game's keys and the shared ones the screen shows.
bool SameShownSettings(const quillmoFDParameters& a, const quillmoFDParameters& b) {
  return a.kkGameSpeed == b.kkGameSpeed && a.kkSerifu == b.kkSerifu && a.kkb3Kou == b.kkb3Kou &&
         a.kkbAme4Kou == b.kkbAme4Kou && a.kkiTukiHana == b.kkiTukiHana && a.kkbKoiTe4Kuttuki == b.kkbKoiTe4Kuttuki &&
         a.kkKaisen == b.kkKaisen && a.kKbOver7_2Bai == b.kKbOver7_2Bai && a.kkbKoiBaiKaesi == b.kkbKoiBaiKaesi &&
         a.volumeBGM == b.volumeBGM && a.volumeVoice == b.volumeVoice && a.volumeSE == b.volumeSE &&
         a.muteBGM == b.muteBGM && a.muteVoice == b.muteVoice && a.muteSE == b.muteSE && a.screenMode == b.screenMode;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  menus_test::ConfigWorld& world = World();
  quillmoFDParameters& settings = world.World().Settings();
  fuzz_input::FuzzInput in(data, size);
  // The file's card-game numbers, then the ones in memory, both unchecked.
  {
    std::ofstream file(world.SettingsFile(), std::ios::trunc);
    file << "kkGameSpeed\t" << in.Int() << "\nkkiTukiHana\t" << in.Int() << "\nkkKaisen\t" << in.Int() << "\n";
  }
  // Every input starts from this file alone: a load keeps what an earlier
  // input's save left in the store and the file does not name.
  settings.store.Clear();
  settings.Load();
  const uint8_t flags = in.Byte();
  if (flags & 1) {
    settings.kkGameSpeed = in.Int();
    settings.kkiTukiHana = in.Int();
    settings.kkKaisen = in.Int();
  }
  settings.kkSerifu = flags & 2;
  settings.kkb3Kou = flags & 4;
  settings.kKbOver7_2Bai = flags & 8;
  const bool rulesEditable = flags & 16, storyMatch = flags & 32;

  auto* menu = new SystemMenuKoikoiConfig(rulesEditable, storyMatch);
  systemMenu = menu;
  if (settings.kkGameSpeed < 0 || settings.kkGameSpeed > 2) std::abort();
  uint32_t clock = 0;
  SetClock(SystemMenuClock, clock);
  for (int event = 0; event < kMaxEvents && in.More() && systemMenu == menu; ++event) {
    const uint8_t op = in.Byte();
    switch (op % 6) {
      case 0: menu->OnMouseAction(Coordinate(in), Coordinate(in), 0, true); break;
      case 1: menu->OnMouseAction(Coordinate(in), Coordinate(in), 1, false); break;
      case 2: menu->OnMouseAction(Coordinate(in), Coordinate(in), 0, false); break;
      case 3: menu->OnKey(kKeys[in.Byte() % (sizeof kKeys / sizeof kKeys[0])], 0); break;
      case 4: menu->OnCancel(); break;
      default:
        clock += in.Byte();
        SetClock(SystemMenuClock, clock);
        SceneProc();
        break;
    }
  }
  // However the input left it (fading in, a button held), the button is let
  // go, and the screen, once open, is asked to go and runs out.
  if (systemMenu == menu) menu->OnMouseAction(-1, -1, 0, false);
  for (int pass = 0; pass < 8 && systemMenu == menu; ++pass) {
    if (menu->State() == SystemMenuOverlay::kOpen) menu->OnKey(VK_ESCAPE, 0);
    clock += 64;
    SetClock(SystemMenuClock, clock);
    SceneProc();
  }
  if (systemMenu == menu) std::abort();
  const std::unique_ptr<quillmoFDParameters> file = world.FileSettings();
  if (!SameShownSettings(settings, *file)) std::abort();
  return 0;
}
