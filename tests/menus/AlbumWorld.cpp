/*
 * Sets up on disk and in the runtime's globals what the album and wallpaper scenes read, and puts
 * the globals back afterwards. The constructor slips Lookup in front of the archive lookup in
 * force, so archive 2 comes from a real folder and other numbers pass through. The Write methods
 * save flat-coloured PNGs into the two folders, and RunInit and RunShutdown step a scene by moving
 * its clocks by hand. The archive pointers are file-wide, so only one world may be alive at a
 * time.
 */
#include "tests/menus/AlbumWorld.h"

#include <filesystem>

#include "menus/SceneWallpaperMenu.h"
#include "runtime/base/Clocks.h"
#include "runtime/display/InitGraphics.h"
#include "runtime/display/LayerList.h"
#include "runtime/image/CPNG.h"
#include "runtime/scene/Scene.h"
#include "runtime/scene/SceneDriver.h"
#include "tests/menus/ScenarioMenuFixture.h"

namespace menus_test {

namespace {

FileStream* backgroundArchive = nullptr;
DataSource* (*outerLookup)(int) = nullptr;
DataSource* Lookup(int index) {
  if (index == 2) return backgroundArchive;
  return outerLookup ? outerLookup(index) : nullptr;
}

void Save(const std::string& path, int w, int h, COLORREF colour) {
  CImage image(w, h, 32);
  image.FillRect(nullptr, colour, 255);
  image.SavePNG(path);
}

}  // namespace

AlbumWorld::AlbumWorld() {
  // The folder is made before its stream is opened, and backgroundArchive is set before Lookup
  // goes in front, so no lookup can meet a half-made archive.
  background_ = SystemFolder() + "/../bg";
  std::filesystem::create_directories(background_);
  backgrounds_ = std::make_unique<FileStream>(background_.c_str());
  backgroundArchive = backgrounds_.get();
  outerLookup = archiveLookup;
  archiveLookup = Lookup;
  screen_.Install(layerList, {.transition = true});
  viewedCGList = &viewed_;
  viewed_.SetNormalize(true);
  SetClock(transitionClock, 0);
}

AlbumWorld::~AlbumWorld() {
  // Scenes left with the driver hold stages and layers: they go first.
  ResetSceneDriver();
  viewedCGList = nullptr;
  screen_.Uninstall();
  // backgrounds_ is freed only after this body, so the old lookup is back before the stream behind
  // archive 2 goes.
  archiveLookup = outerLookup;
  backgroundArchive = nullptr;
}

void AlbumWorld::WriteSystemPicture(const std::string& name, int w, int h, COLORREF colour) {
  Save(SystemFolder() + "/" + name, w, h, colour);
}

void AlbumWorld::WriteAlbumPictures() {
  WriteSystemPicture("album.png", 800, 600, kAlbumColour);
  CImage looks(800, 600, 32);
  looks.Clear();
  const RECT back{460, 545, 584, 600}, next{599, 545, 716, 600};
  looks.FillRect(&back, kBackLookColour, 255);
  looks.FillRect(&next, kNextLookColour, 255);
  looks.SavePNG(SystemFolder() + "/cgvButtons.png");
}

void AlbumWorld::WriteThumbnail(const std::string& picture, int w, int h) {
  WriteSystemPicture("th_" + picture, w, h, kThumbColour);
}

void AlbumWorld::WriteBackground(const std::string& name, int w, int h, COLORREF colour) {
  Save(background_ + "/" + name, w, h, colour);
}

// Names in skip are matched whole, and a preview is its thumbnail's name with "_" in front, so
// leaving out a thumbnail still writes its preview.
void AlbumWorld::WriteWallpaperPictures(const std::vector<std::string>& skip) {
  auto wanted = [&](const std::string& n) {
    for (const std::string& s : skip)
      if (s == n) return false;
    return true;
  };
  auto put = [&](const std::string& n, int w, int h, COLORREF c) {
    if (wanted(n)) WriteSystemPicture(n, w, h, c);
  };
  put("Wallpaper.png", 800, 600, kGalleryColour);
  put("WallpaperOver.png", 800, 600, RGB(0xF0, 0xF0, 0x10));
  put("WallpaperSelect.png", 800, 600, kSelectColour);
  put("WallpaperSelectOver.png", 800, 600, RGB(0x10, 0xF0, 0xF0));
  for (const char* name : SceneWallpaperMenu::kNames) {
    put(name, 170, 127, kThumbColour);
    put(std::string("_") + name, 476, 357, kPreviewColour);
  }
}

// Both clocks move only after a pass that returned false: an Init that agrees on its third call
// leaves them two ticks on.
bool RunInit(Scene& scene, int maxPasses) {
  for (int i = 0; i < maxPasses; ++i) {
    if (scene.Init()) return true;
    SetClock(scrollClock, scrollClock.load() + 1);
    SetClock(transitionClock, transitionClock.load() + 1);
  }
  return false;
}

bool RunShutdown(Scene& scene, int maxPasses) {
  for (int i = 0; i < maxPasses; ++i) {
    if (scene.Shutdown()) return true;
    SetClock(scrollClock, scrollClock.load() + 1);
    SetClock(transitionClock, transitionClock.load() + 1);
  }
  return false;
}

}  // namespace menus_test
