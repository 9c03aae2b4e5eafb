// The album of the story's event pictures: twelve entries a page as
// thumbnails over "album.png", with Back, Next and Exit. A seen entry opens
// the viewer with all its pictures; the viewer comes back to the same page.
// Back and Next are drawn (from "cgvButtons.png") and enabled only where a
// page lies that way. Opened from the title menu (page -1) it starts its
// music, at the full "volumeBGM", and keeps it playing into the viewer; the
// right click or Exit returns to the title menu and fades all music out.
// Main thread only; the scene driver owns it.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "menus/CGThumbnail.h"
#include "menus/MenuButtons.h"
#include "menus/MenuSceneFade.h"
#include "menus/ThumbnailMenuPage.h"
#include "runtime/gui/GUIComponent.h"
#include "runtime/image/CImage.h"
#include "runtime/scene/Scene.h"

class SceneCG : public Scene {
 public:
  enum Button { kNext, kBack, kExit, kButtonCount };
  enum Action { kNone = 0, kActionBack = 1, kActionNext = 2, kActionExit = 3 };
  struct ButtonEntry {
    const char* id;
    RECT rect;
  };
  static const ButtonEntry kButtons[kButtonCount];
  static const POINT kThumbnailPositions[12];

  // page -1: the title menu's way in (page 0 with the album's music).
  explicit SceneCG(int page);
  ~SceneCG() override;

  using Scene::HandleMouseClicked;
  void HandleMouseClicked(const std::string& id) override;
  void OnMouseAction(int x, int y, int button, bool moved) override;
  bool OnRButtonClicked() override;
  bool Exec() override;
  bool Init() override;
  bool Shutdown() override;

  int Page() const { return page_; }
  int PageCount() const { return pages_; }
  int PendingAction() const { return action_; }
  const std::vector<std::unique_ptr<CGThumbnail>>& Thumbnails() const { return pageView_.Thumbnails(); }
  const GUIComponent& ButtonAt(int i) const { return buttons_.Button(size_t(i)); }
  const MenuSceneFade& Fade() const { return pageView_.Fade(); }
  // The title menu's successor and the viewer's way back.
  static constexpr const char* kMusic = "BGM_22.ogg";

 private:
  void BuildPage();
  void DrawButton(int i, const CImage& looks, bool enabled);

  ThumbnailMenuPage<CGThumbnail> pageView_;
  CImage album_;
  MenuButtons buttons_{std::span<const ButtonEntry>(kButtons)};
  int pages_ = 0;
  int page_ = 0;
  int action_ = kNone;
};
