/*
 * Builds a disposable save-screen environment: solid-colour pictures in the system folder, a save
 * folder of generated slots, and input helpers that drive a menu. The constructor redirects the
 * global save directory and picture cache to this world, and the destructor undoes that, so a menu
 * under test must be used within the world's lifetime. Slots are written as real files and read
 * back as raw bytes, while the scene logs save and load requests and returns preset results.
 */
#include "tests/menus/overlays/SaveLoadWorld.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "menus/overlays/SaveLoadMenu.h"
#include "runtime/base/Clocks.h"
#include "runtime/base/quillmoFDConstants.h"
#include "runtime/image/CImage.h"
#include "runtime/image/PictureCache.h"

namespace saveload_test {

namespace {

// The skip entry must equal the full file name, extension included; a skipped picture is never
// written.
void Picture(const std::string& folder, const std::vector<std::string>& skip, const std::string& name, int w, int h,
             COLORREF colour) {
  if (std::find(skip.begin(), skip.end(), name) != skip.end()) return;
  CImage image(w, h, 32);
  image.FillRect(nullptr, colour, 255);
  image.SavePNG(folder + "/" + name);
}

// A file that cannot be opened yields an empty string, the same as an empty file.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

// Pages 0 to 9 give distinct colours: page 9 is red 0x90, blue 0x60.
COLORREF PageLabelColour(int page) { return RGB(0x10 * page, 0x20, 0xF0 - 0x10 * page); }
COLORREF IconColour(int route) { return RGB(0x30 * route, 0x90, 0x50); }
// Numbers up to 127 keep both channels within a byte; slot 10 gives red 20, blue 235.
COLORREF ThumbnailColour(int number) { return RGB(number * 2, 0x80, 0xFF - number * 2); }

// Keeps only whether a picture was passed, not the pointer, so the record stays valid after the
// picture is gone.
bool SlotScene::SaveGame(const std::string& file, const std::string& thumbnail, const std::string& comment,
                         CImage* picture, int limit) {
  saves.push_back({file, thumbnail, comment, picture != nullptr, limit});
  return saveResult;
}

bool SlotScene::LoadGame(const std::string& file) {
  loads.push_back(file);
  return loadResult;
}

SaveLoadWorld::SaveLoadWorld(const std::vector<std::string>& skip) {
  const std::string sys = world_.SystemFolder();
  Picture(sys, skip, "saveloadBase0.png", 800, 600, kBase0Colour);
  Picture(sys, skip, "saveloadBase.png", 800, 600, kBaseColour);
  Picture(sys, skip, "saveloadSave.png", 200, 40, RGB(0x90, 0, 0));
  Picture(sys, skip, "saveloadLoad.png", 200, 40, RGB(0, 0x90, 0));
  for (int p = 0; p < 10; ++p)
    Picture(sys, skip, "saveload_Page" + std::to_string(p) + ".png", 100, 30, PageLabelColour(p));
  Picture(sys, skip, "saveloadButtons.png", 339, 28, RGB(0x70, 0x70, 0x70));
  Picture(sys, skip, "notsaved.png", 100, 75, kNotSavedColour);
  if (std::find(skip.begin(), skip.end(), "saveloadSelect.png") == skip.end()) {
    CImage frame(344, 99, 32);
    frame.FillRect(nullptr, kSelectColour, 255);
    const RECT inside{4, 4, 340, 95};
    // Must follow the full fill: clearing x 4 to 340 and y 4 to 95 to alpha 0 leaves the ring.
    frame.FillRect(&inside, 0, 0);
    frame.SavePNG(sys + "/saveloadSelect.png");
  }
  if (std::find(skip.begin(), skip.end(), "saveloadIcons.png") == skip.end()) {
    CImage icons(160, 40, 32);
    for (int r = 1; r <= 4; ++r) {
      // Routes count from 1, cells from 0: route 3 fills x 80 to 120. Route 0 has no cell.
      const RECT cell{40 * (r - 1), 0, 40 * r, 40};
      icons.FillRect(&cell, IconColour(r), 255);
    }
    icons.SavePNG(sys + "/saveloadIcons.png");
  }
  Picture(sys, skip, "quicksaveNumbers.png", 60, 198, kLabelColour);
  save_ = world_.Directory() + "save/";
  std::filesystem::create_directories(save_);
  // Saved before the overwrite so the destructor can put it back.
  previousSaveDirectory_ = quillmoFDConstants::SaveDirectory;
  quillmoFDConstants::SaveDirectory = save_;
  pictures_ = std::make_unique<PictureCache>();
  pictureCache = pictures_.get();
}

SaveLoadWorld::~SaveLoadWorld() {
  // Runs before the members are destroyed, so the global never points at a freed cache.
  pictureCache = nullptr;
  quillmoFDConstants::SaveDirectory = previousSaveDirectory_;
}

std::string SaveLoadWorld::SlotFile(int number, const char* extension) const {
  char name[32];
  // Pads to four digits: 7 with ".sav" becomes embr0007.sav.
  std::snprintf(name, sizeof name, "embr%04d%s", number, extension);
  return save_ + name;
}

void SaveLoadWorld::Write(const Slot& slot) {
  std::string bytes;
  if (slot.raw) {
    bytes = *slot.raw;
  } else {
    // The zero bytes are appended as characters; inside a string literal they would end the text
    // early.
    bytes = slot.id + '\0' + slot.comment + '\0';
    // Lowest byte first: route 0x0102 is stored as 02 01 00 00.
    for (int i = 0; i < 4; ++i) bytes += static_cast<char>((static_cast<uint32_t>(slot.route) >> (8 * i)) & 0xFF);
    // The explicit length keeps the embedded zero bytes.
    bytes += std::string("\x78\x9C\x03\x00\x00\x00\x00\x01", 8);
  }
  const std::string sav = SlotFile(slot.number, ".sav");
  std::ofstream(sav, std::ios::binary) << bytes;
  const timespec times[2] = {{slot.seconds, 0}, {slot.seconds, 0}};
  // Set after the temporary stream has closed, since a later flush would replace the chosen time.
  utimensat(AT_FDCWD, sav.c_str(), times, 0);
  const std::string png = SlotFile(slot.number, ".png");
  // Damage takes priority over the thumbnail flag. With neither set, no picture is written, but
  // one already there for this number stays.
  if (slot.damagedThumbnail) {
    std::ofstream(png, std::ios::binary) << std::string("\x89PNG\r\n\x1A\n broken", 16);
  } else if (slot.thumbnail) {
    CImage picture(100, 75, 32);
    picture.FillRect(nullptr, ThumbnailColour(slot.number), 255);
    picture.SavePNG(png);
  }
}

std::vector<std::pair<std::string, std::string>> SaveLoadWorld::SaveFiles() const {
  std::vector<std::pair<std::string, std::string>> files;
  for (const auto& e : std::filesystem::directory_iterator(save_))
    files.emplace_back(e.path().filename().string(), ReadAll(e.path().string()));
  // Directory order is unspecified; sorting makes two snapshots comparable.
  std::sort(files.begin(), files.end());
  return files;
}

std::string SaveLoadWorld::StoredPage() const {
  const std::string text = ReadAll(world_.Directory() + "sysparams.txt");
  const std::string key = "lastSavePageNumber\t";
  const size_t at = text.find(key);
  if (at == std::string::npos) return "";
  const size_t end = text.find('\r', at);
  // Without a '\r', the count becomes huge and substr stops at the end of the text.
  return text.substr(at + key.size(), end - at - key.size());
}

// Replaces the whole settings file, dropping other entries, then reloads so the running settings
// match it.
void SaveLoadWorld::StorePage(const std::string& value) {
  std::ofstream(world_.Directory() + "sysparams.txt", std::ios::binary) << "lastSavePageNumber\t" << value << "\r\n";
  world_.Settings().Load();
}

// Leaves SystemMenuClock at 64, so later timing in a test starts from there.
void SaveLoadWorld::Open(SaveLoadMenu& menu) {
  SetClock(SystemMenuClock, 0);
  menu.Update();
  SetClock(SystemMenuClock, 64);
  menu.Update();
}

void SaveLoadWorld::Click(SaveLoadMenu& menu, int x, int y) {
  menu.OnMouseAction(x, y, 1, false);
  menu.OnMouseAction(x, y, 0, false);
}

// Sends 1, 0, 2, 0, so the menu handles a complete single click first.
void SaveLoadWorld::DoubleClick(SaveLoadMenu& menu, int x, int y) {
  Click(menu, x, y);
  menu.OnMouseAction(x, y, 2, false);
  menu.OnMouseAction(x, y, 0, false);
}

void SaveLoadWorld::Key(SaveLoadMenu& menu, int key) { menu.OnKey(key, 0); }

// No range check: s must be a valid index into kSlotRects.
POINT SaveLoadWorld::SlotPoint(int s) {
  const RECT& r = SaveLoadMenu::kSlotRects[s];
  return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

}  // namespace saveload_test
