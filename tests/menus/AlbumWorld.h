// The title-menu world with what the album, its viewer and the wallpaper
// gallery need besides: a folder standing for the background archive, the
// two screen pages, the transition with its work pictures, and a registry of
// pictures seen. Pictures are written into the folders before a scene is made.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/Win32Types.h"
#include "runtime/image/CImage.h"
#include "runtime/io/FileStream.h"
#include "runtime/scene/Scene.h"
#include "story/stage/ViewedCGList.h"
#include "tests/menus/TitleMenuWorld.h"
#include "tests/story/StageScreen.h"

namespace menus_test {

constexpr COLORREF kAlbumColour = RGB(0x30, 0x20, 0x10);
constexpr COLORREF kBackLookColour = RGB(0xC0, 0x40, 0x40);
constexpr COLORREF kNextLookColour = RGB(0x40, 0xC0, 0x40);
constexpr COLORREF kThumbColour = RGB(0x80, 0x90, 0xA0);
constexpr COLORREF kGalleryColour = RGB(0x12, 0x34, 0x56);
constexpr COLORREF kSelectColour = RGB(0x22, 0x44, 0x22);
constexpr COLORREF kPreviewColour = RGB(0xA0, 0x50, 0x20);

class AlbumWorld {
 public:
  AlbumWorld();
  ~AlbumWorld();

  TitleMenuWorld& Menu() { return menu_; }
  ViewedCGList& Viewed() { return viewed_; }
  CTransition2& Transition() { return screen_.transition; }
  std::string SystemFolder() const { return menu_.SystemFolder(); }
  std::string BackgroundFolder() const { return background_; }

  // "album.png" and "cgvButtons.png" (Back and Next looks at their places).
  void WriteAlbumPictures();
  // A thumbnail "th_<picture>" of the fixture's colour.
  void WriteThumbnail(const std::string& picture, int w = 108, int h = 81);
  void WriteBackground(const std::string& name, int w, int h, COLORREF colour);
  // "Wallpaper.png", "WallpaperOver.png", "WallpaperSelect.png",
  // "WallpaperSelectOver.png" and every thumbnail and preview but `skip`.
  void WriteWallpaperPictures(const std::vector<std::string>& skip = {});
  void WriteSystemPicture(const std::string& name, int w, int h, COLORREF colour);

 private:
  TitleMenuWorld menu_;
  std::string background_;
  std::unique_ptr<FileStream> backgrounds_;
  StageScreen screen_;
  ViewedCGList viewed_;
};

// Runs Init until it agrees, one tick of the scene clock a pass; false when it never does.
bool RunInit(Scene& scene, int maxPasses = 400);
// The same for Shutdown.
bool RunShutdown(Scene& scene, int maxPasses = 400);

}  // namespace menus_test
