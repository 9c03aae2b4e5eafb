// The scenario menu: eight scenarios drawn on a map of the town, picked by
// their drawn shapes (a mask per item), with a description of the picked one,
// and the buttons Start, Load and Return. The last two scenarios stay locked
// until the global store holds the clear flags of the earlier ones. A press
// picks, a double click or Start starts the picked scenario; the right
// button and Return go back to the title menu. Main thread only; the scene
// driver owns it.
#pragma once
#include <array>

#include "menus/MenuButtons.h"
#include "menus/MenuSceneFade.h"
#include "runtime/gui/GUIComponent.h"
#include "runtime/image/CImage.h"
#include "runtime/scene/NextSceneChoice.h"
#include "runtime/scene/Scene.h"

class SceneStoryMenu : public Scene {
 public:
  static constexpr int kItemCount = 8;
  static constexpr int kButtonCount = 3;
  // Where the description pictures go, and their indexes beyond the items'.
  static constexpr RECT kDescriptionArea{468, 156, 732, 332};
  static constexpr int kDescriptionNothingSelected = 8;
  static constexpr int kDescriptionLocked = 9;
  enum Action { kNoAction = -1, kLoad = 0, kReturn = 1 };

  struct Item {
    const char* script;
    RECT rect;
    const char* mask;
  };
  static const Item kItems[kItemCount];
  struct Button {
    const char* id;
    const char* picture;
    RECT rect;
  };
  static const Button kButtons[kButtonCount];

  SceneStoryMenu();

  using Scene::HandleMouseClicked;
  void HandleMouseClicked(const std::string& id) override;
  void OnMouseAction(int x, int y, int button, bool moved) override;
  bool OnRButtonClicked() override;
  bool Exec() override;
  bool Init() override;
  bool Shutdown() override;

  // The first item whose rectangle and drawn shape hold (x, y); -1 when none.
  int ItemAt(int x, int y) const;
  bool IsItemEnabled(int i) const { return enabled_[i]; }
  int SelectedItem() const { return selected_; }
  bool Decided() const { return decided_; }
  int RequestedAction() const { return action_; }
  // The description last drawn into the background; -1 while it shows the
  // background's own.
  int ShownDescription() const { return shownDescription_; }
  const GUIComponent& ButtonAt(int i) const { return buttons_.Button(size_t(i)); }
  const MenuSceneFade& Fade() const { return fade_; }

 private:
  void ShowDescription(int d);
  void Select(int item);

  MenuSceneFade fade_;
  std::array<CImage, kItemCount> masks_;
  MenuButtons buttons_{std::span<const Button>(kButtons)};
  std::array<bool, kItemCount> enabled_{};
  int selected_ = -1;
  bool decided_ = false;
  int action_ = kNoAction;
  int shownDescription_ = -1;
  NextSceneChoice successor_;
};
