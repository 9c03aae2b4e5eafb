// The save screen's world: the title-menu world with the save screen's
// pictures in plain colours, a save folder of generated slots with exact file
// times, the program's picture cache, and a scene that records what the
// screen asks of it.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Win32Types.h"
#include "runtime/scene/Scene.h"
#include "tests/menus/TitleMenuWorld.h"

class PictureCache;
class SaveLoadMenu;

namespace saveload_test {

// Colours of the pictures (COLORREF; every picture fully opaque unless said).
constexpr COLORREF kBase0Colour = RGB(0x40, 0x30, 0x20);
constexpr COLORREF kBaseColour = RGB(0xE0, 0xD8, 0xC0);
constexpr COLORREF kNotSavedColour = RGB(0x11, 0x22, 0x33);
constexpr COLORREF kSelectColour = RGB(0xFF, 0x80, 0x00);  // a 4-pixel ring, see-through inside
constexpr COLORREF kLabelColour = RGB(0x00, 0xC0, 0x00);   // quicksaveNumbers rows
COLORREF PageLabelColour(int page);
COLORREF IconColour(int route);
COLORREF ThumbnailColour(int number);

// A slot's files; the thumbnail 100x75 in ThumbnailColour unless left out or damaged.
struct Slot {
  int number = 10;
  std::string comment{};
  int32_t route = 0;
  int64_t seconds = 1000;
  std::string id = "Zavell/EMBERWICKLANTERN 1.00";
  bool thumbnail = true;
  bool damagedThumbnail = false;
  // Bytes written instead of the usual head and body.
  std::optional<std::string> raw{};
};

struct SlotScene : Scene {
  struct Saved {
    std::string file, thumbnail, comment;
    bool hadThumbnail;
    int limit;
  };
  bool SaveGame(const std::string& file, const std::string& thumbnail, const std::string& comment, CImage* picture,
                int limit) override;
  bool LoadGame(const std::string& file) override;
  void OnSystemMenuOpened() override { events.push_back("opened"); }
  void OnSystemMenuClosed() override { events.push_back("closed"); }
  std::vector<Saved> saves;
  std::vector<std::string> loads;
  std::vector<std::string> events;
  bool saveResult = true;
  bool loadResult = true;
};

class SaveLoadWorld {
 public:
  // `skip` names a picture left out.
  explicit SaveLoadWorld(const std::vector<std::string>& skip = {});
  ~SaveLoadWorld();

  menus_test::TitleMenuWorld& World() { return world_; }
  platform::HeadlessPlatform& Platform() { return world_.Platform(); }
  std::string SaveFolder() const { return save_; }
  std::string SlotFile(int number, const char* extension) const;
  void Write(const Slot& slot);
  // Every file of the save folder, name and bytes.
  std::vector<std::pair<std::string, std::string>> SaveFiles() const;
  // "lastSavePageNumber" as the settings file holds it.
  std::string StoredPage() const;
  void StorePage(const std::string& value);

  // Runs the fade-in through to the open state.
  static void Open(SaveLoadMenu& menu);
  static void Click(SaveLoadMenu& menu, int x, int y);
  static void DoubleClick(SaveLoadMenu& menu, int x, int y);
  static void Key(SaveLoadMenu& menu, int key);
  // The centre of slot s.
  static POINT SlotPoint(int s);

 private:
  menus_test::TitleMenuWorld world_;
  std::string save_;
  std::string previousSaveDirectory_;
  std::unique_ptr<PictureCache> pictures_;
};

}  // namespace saveload_test
