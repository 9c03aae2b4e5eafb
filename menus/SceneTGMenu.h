// The extra-scenario menu: three scenario buttons and Return over one
// painted picture; each button's lit look is cut out of a second picture at
// the button's place. A click (release over the pressed button) chooses; the
// right button is Return. A choice stays until the scene driver has a
// successor, so it is retried each pass. Main thread only; the scene driver
// owns it.
#pragma once

#include "menus/MenuButtons.h"
#include "menus/MenuSceneFade.h"
#include "runtime/gui/GUIComponent.h"
#include "runtime/image/CImage.h"
#include "runtime/scene/NextSceneChoice.h"
#include "runtime/scene/Scene.h"

class SceneTGMenu : public Scene {
 public:
  static constexpr int kButtonCount = 4;
  static constexpr int kReturnChoice = 3;
  struct Button {
    const char* id;
    RECT rect;
    const char* script;  // null for Return
  };
  static const Button kButtons[kButtonCount];

  SceneTGMenu();

  using Scene::HandleMouseClicked;
  void HandleMouseClicked(const std::string& id) override;
  void OnMouseAction(int x, int y, int button, bool moved) override;
  bool OnRButtonClicked() override;
  bool Exec() override;
  bool Init() override;
  bool Shutdown() override;

  // -1 none, 0..2 a scenario, 3 Return.
  int Choice() const { return choice_; }
  const CImage& Look(int i) const { return buttons_.Look(size_t(i)); }
  const GUIComponent& ButtonAt(int i) const { return buttons_.Button(size_t(i)); }
  const MenuSceneFade& Fade() const { return fade_; }

 private:
  MenuSceneFade fade_;
  MenuButtons buttons_{std::span<const Button>(kButtons)};
  int choice_ = -1;
  NextSceneChoice successor_;
};
