// The wallpaper gallery: 31 pictures, twelve a page over "Wallpaper.png",
// on three pages that wrap around with Prev and Next; a click on a
// thumbnail opens its preview (SceneWallpaperSelect), Return or a right
// click the title menu. No music of its own. Main thread only; the scene
// driver owns it.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "menus/MenuButtons.h"
#include "menus/MenuSceneFade.h"
#include "menus/ThumbnailMenuPage.h"
#include "menus/fwmThumb.h"
#include "runtime/gui/GUIComponent.h"
#include "runtime/image/CImage.h"
#include "runtime/scene/Scene.h"

class SceneWallpaperMenu : public Scene {
 public:
  static constexpr int kCount = 31;
  static constexpr int kPerPage = 12;
  static constexpr int kPages = 3;
  // Each name is the thumbnail (system archive), "_" + it the preview, and
  // the picture's file on the disc.
  static const char* const kNames[kCount];

  enum Button { kNext, kPrev, kReturn, kButtonCount };
  enum Action { kNone = 0, kActionPrev = 1, kActionNext = 2, kActionReturn = 3 };
  struct ButtonEntry {
    const char* id;
    RECT rect;
  };
  static const ButtonEntry kButtons[kButtonCount];
  static const POINT kThumbnailPositions[kPerPage];

  explicit SceneWallpaperMenu(int page);
  ~SceneWallpaperMenu() override;

  using Scene::HandleMouseClicked;
  void HandleMouseClicked(const std::string& id) override;
  void OnMouseAction(int x, int y, int button, bool moved) override;
  bool OnRButtonClicked() override;
  bool Exec() override;
  bool Init() override;
  bool Shutdown() override;

  int Page() const { return page_; }
  int PendingAction() const { return action_; }
  const std::vector<std::unique_ptr<fwmThumb>>& Thumbnails() const { return pageView_.Thumbnails(); }
  const MenuSceneFade& Fade() const { return pageView_.Fade(); }
  const CImage& Look(int i) const { return buttons_.Look(size_t(i)); }

 private:
  void BuildPage();

  ThumbnailMenuPage<fwmThumb> pageView_;
  CImage gallery_;
  MenuButtons buttons_{std::span<const ButtonEntry>(kButtons)};
  int page_ = 0;
  int action_ = kNone;
};
