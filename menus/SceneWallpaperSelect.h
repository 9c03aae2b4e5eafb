// The preview of one wallpaper: its larger picture, the three sizes (the one
// that fits the desktop lit first), Setting, Prev and Next (wrapping through
// all 31 pictures) and Return to the gallery page that holds the picture.
// Setting reads the picture of the chosen size from the disc labelled
// "EMBERWIC" ("壁紙/<1024|1280|1600>/<name>") and makes it the desktop's
// wallpaper, telling the person how that went. The first size follows the
// desktop's own size, not the program's full-screen mode.
// Main thread only; the scene driver owns it.
#pragma once
#include <string>

#include "menus/MenuButtons.h"
#include "menus/MenuSceneFade.h"
#include "menus/WallpaperAction.h"
#include "runtime/gui/GUIComponent.h"
#include "runtime/image/CImage.h"
#include "runtime/scene/NextSceneChoice.h"
#include "runtime/scene/Scene.h"

class SceneWallpaperSelect : public Scene {
 public:
  enum Button { kLarge, kMiddle, kSmall, kSetting, kPrev, kNext, kReturn, kButtonCount };
  struct ButtonEntry {
    const char* id;
    RECT rect;
    WallpaperAction action;
  };
  static const ButtonEntry kButtons[kButtonCount];
  struct Size {
    int button;
    const char* folder;
  };
  // By size index: 0 small, 1 middle, 2 large.
  static const Size kSizes[3];
  static constexpr const char* kDiscLabel = "EMBERWIC";
  static constexpr const char* kBitmapName = "Emberwick壁紙.bmp";
  static constexpr int kWallpaperStyle = 1;  // centred
  static constexpr RECT kPreviewArea{42, 81, 518, 438};

  SceneWallpaperSelect(int perPage, int index);

  using Scene::HandleMouseClicked;
  void HandleMouseClicked(const std::string& id) override;
  void OnMouseAction(int x, int y, int button, bool moved) override;
  bool OnRButtonClicked() override;
  bool Exec() override;
  bool Init() override;
  bool Shutdown() override;

  // The size a desktop of this size starts with.
  static int SizeForDesktop(int width, int height);
  // The size index an action picks; -1 for an action that picks none.
  static int SizeOfAction(WallpaperAction action);
  // The picture's host path on a disc mounted at root.
  static std::string DiscPath(const std::string& root, int sizeIndex, int index);

  int Index() const { return index_; }
  int SizeIndex() const { return size_; }
  WallpaperAction PendingAction() const { return action_; }
  const MenuSceneFade& Fade() const { return fade_; }
  const GUIComponent& ButtonAt(int i) const { return buttons_.Button(size_t(i)); }

 private:
  void ShowPreview();
  void ShowSizeChoice();
  void Install();

  MenuSceneFade fade_;
  MenuButtons buttons_{std::span<const ButtonEntry>(kButtons)};
  int perPage_;
  int index_;
  int size_ = 0;
  WallpaperAction action_ = WallpaperAction::kNone;
  NextSceneChoice successor_;
};
