// The title menu: the first scene of the program and the door to every
// other. Eight buttons over a painted background; a button lights up while
// the pointer is on its drawn shape and is chosen when the left button goes
// down on it.
#pragma once
#include <array>
#include <memory>

#include "menus/MenuSceneFade.h"
#include "runtime/image/CImage.h"
#include "runtime/scene/NextSceneChoice.h"
#include "runtime/scene/Scene.h"

class SceneMainMenu : public Scene {
 public:
  // The buttons, in the order of the button table; the number is the
  // button's index there and in the log.
  enum class TitleButton : int {
    kFreeMatch = 0,  // a match against a chosen opponent
    kCardStory = 1,  // the card-game story, through the story launcher
    kSystem = 2,
    kTG = 3,
    kWallpaper = 4,
    kStoryMenu = 5,
    kAlbum = 6,
    kExit = 7,
  };
  static constexpr int kButtonCount = 8;

  // Builds the scene that a button (all but the card story and exit) leads
  // to; null while that scene does not exist in this program yet. The card
  // story starts through the story launcher instead.
  using SuccessorFactory = Scene* (*)(TitleButton button);

  SceneMainMenu();
  ~SceneMainMenu() override;

  void OnMouseAction(int x, int y, int button, bool moved) override;
  bool Exec() override;
  bool Init() override;
  bool Shutdown() override;

  // Whether (x, y) hits button i: its mask pixel is at least half opaque.
  bool HitTest(int i, int x, int y) const;
  int HoveredButton() const { return hovered_; }
  int ChosenButton() const { return chosen_; }
  const RECT& ButtonRect(int i) const { return rects_[i]; }
  const MenuSceneFade& Fade() const { return fade_; }

  // The program's successors: the scene of each button once it exists.
  static Scene* MakeSuccessor(TitleButton button);
  // Tests put their own successors in place; null restores MakeSuccessor.
  static void SetSuccessorFactory(SuccessorFactory factory);

 private:
  void ShowHighlight(int i);
  void ClearHighlight(int i);

  MenuSceneFade fade_;
  CImage mask_;
  std::array<CImage, kButtonCount> buttons_;
  std::array<RECT, kButtonCount> rects_{};
  bool decided_ = false;
  int chosen_ = -1;
  int hovered_ = -1;
  NextSceneChoice successor_;
};
