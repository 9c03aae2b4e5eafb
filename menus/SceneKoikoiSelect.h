// The opponent selection of a free card-game match: the faces of the ten
// selectable opponents over a painted background, of which only those beaten
// in the story (their win flag exists in the global variables) can be chosen.
// Choosing one slides its standing picture in from the right and its name
// plate up from below (a face changed meanwhile sends the sliding pictures
// back out); Start, or a second click on the same face within 50 ticks,
// plays the opponent's greeting in its second pose and then starts the match
// against it. "Config" opens the card-game settings (which come back to a new
// selection), "Return" and a right click go to the title menu.
//
// The menu-scene pattern: the background fades in with "BGM_01.ogg" at half
// "volumeBGM" and fades out with it; the buttons' looks draw into the work
// layer. Slides run on the scene clock in passes of 3 ticks, each pass 1.5
// times faster; the double click reads the card game's idle clock. Pictures
// come from the "sys" archive, standing pictures from "st". A missing
// background, face picture or button look is an opaque block of its own
// colour, as on the title menu, so that the faces can be seen; a missing
// guide shows none. A missing standing picture or name plate leaves its
// slot empty: a face without pictures stays chosen, and a Start whose
// second pose cannot be loaded starts the match without a greeting.
//
// Once "Config", "Return" or the right click has chosen the way out, and
// while the selection fades out, no button acts any more. The second press
// of a double click on Start belongs to that click, not to the greeting.
// The scene owns its pictures, buttons and sprites. Main thread only.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "koikoi/rules/KoikoiOpponents.h"
#include "menus/MenuSceneFade.h"
#include "platform/Geometry.h"
#include "runtime/gui/GUIComponent.h"
#include "runtime/image/CImage.h"
#include "runtime/scene/NextSceneChoice.h"
#include "runtime/scene/Scene.h"

class AnimationSprite;

class SceneKoikoiSelect final : public Scene {
 public:
  static constexpr int kFaceCount = koikoi_opponents::kSelectableCount;
  static constexpr int kFaceSize = koikoi_opponents::kSelectionFaceSize;
  // Face i's top-left corner; face i is opponent i + 1.
  static constexpr const Point* kFacePoints = koikoi_opponents::kSelectionFaces;
  static constexpr RECT kConfigRect{21, 495, 179, 541};
  static constexpr RECT kReturnRect{21, 541, 179, 587};
  static constexpr RECT kStartRect{444, 326, 497, 379};
  static constexpr Point kGuidePoint{290, 320};
  static constexpr int kStandingPriority = 20000;
  static constexpr int kNamePriority = 20010;
  static constexpr int kNameLeft = 321;
  // Where the name plate rests once Start was pressed.
  static constexpr int kNameTop = 481;
  // Two clicks on one face within this many ticks start the match.
  static constexpr uint32_t kDoubleClickTicks = 50;
  static constexpr uint32_t kSlidePassTicks = 3;
  static constexpr double kSlideAcceleration = 1.5;

  // What a button asked for, carried out by the next Exec.
  enum class Command { kNone = 0, kConfig = 12, kReturn = 13 };

  SceneKoikoiSelect();
  ~SceneKoikoiSelect() override;

  void HandleMouseOver(const std::string&) override {}
  void HandleMouseLeave(const std::string&) override {}
  void HandleMouseClicked(const std::string& id) override;
  void OnMouseAction(int x, int y, int button, bool moved) override;
  // The title menu follows; no popup menu.
  bool OnRButtonClicked() override;
  bool Exec() override;
  bool Init() override;
  bool Shutdown() override;
  using Scene::HandleMouseClicked;
  using Scene::HandleMouseLeave;
  using Scene::HandleMouseOver;

  // Whether the opponent of face i has been beaten in the story.
  static bool IsWon(int face);
  // Pose index 0 or 1 of an opponent's standing picture; empty for none.
  static std::string GetStandingPicture(int opponent, int pose);
  // The face of a face button's id: "S" and exactly two digits, 00..09;
  // -1 for any other id ("Start" included).
  static int FaceOfId(const std::string& id);

  // 1: nothing chosen, Start off; 2: a face chosen, Start on.
  void ShowGuide(int guide);
  void Select(int face);
  // Slides the face's pictures in; false when one cannot be loaded.
  bool setFace(int face);

  int ChosenFace() const { return chosenFace_; }
  bool StartRequested() const { return startRequested_; }
  bool StartPressed() const { return startPressed_; }
  Command PendingCommand() const { return command_; }
  int PendingClicks() const { return clicks_; }
  // Null when the scene has no button of that id.
  GUIComponent* FindButton(const std::string& id) const { return guiManager.FindByID(id); }
  const MenuSceneFade& Fade() const { return fade_; }
  // Standing pictures and name plates by slot.
  enum class Slot { kCurrent = 0, kIncoming = 1, kOutgoing = 2 };
  const AnimationSprite* Standing(Slot slot) const { return standing_[static_cast<size_t>(slot)].get(); }
  const AnimationSprite* Name(Slot slot) const { return names_[static_cast<size_t>(slot)].get(); }

 private:
  // The way out is chosen, or the selection fades out.
  bool Leaving() const;
  void MakeFaces();
  void PressStart();
  void SlidePasses();
  // One pass of both lanes.
  void SlidePass();
  // One pass of one lane's slides (the standing pictures along x, the name
  // plates along y): the incoming picture towards its rest at the screen's
  // far edge, the outgoing one off the screen at frameEnd.
  enum class SlideAxis { kX, kY };
  static void SlideLanePass(std::array<std::unique_ptr<AnimationSprite>, 3>& slots, SlideAxis axis, int frameEnd,
                            double& inSpeed, double& outSpeed);
  void UpdateSprites();
  void InvalidateBackground(const RECT& area);
  bool StartMatchWhenGreeted();
  std::unique_ptr<AnimationSprite>& StandingSlot(Slot slot) { return standing_[static_cast<size_t>(slot)]; }
  std::unique_ptr<AnimationSprite>& NameSlot(Slot slot) { return names_[static_cast<size_t>(slot)]; }

  MenuSceneFade fade_;
  CImage configLook_, returnLook_, startLook_;
  CImage guides_[2];
  CImage charMask_;
  CImage selectFace_;
  GUIComponent configButton_, returnButton_, startButton_;
  std::array<GUIComponent, kFaceCount> faceButtons_;
  std::array<CImage, kFaceCount> facePictures_;
  Command command_ = Command::kNone;
  int lastClickedFace_ = -1;
  int clicks_ = 0;
  int chosenFace_ = -1;
  uint32_t slideTick_ = 0;
  std::array<std::unique_ptr<AnimationSprite>, 3> standing_;
  std::array<std::unique_ptr<AnimationSprite>, 3> names_;
  double standingInSpeed_ = 0, standingOutSpeed_ = 0, nameInSpeed_ = 0, nameOutSpeed_ = 0;
  bool startRequested_ = false;
  bool startPressed_ = false;
  bool faceButtonsAdded_ = false;
  bool shutdownStarted_ = false;
  bool rightClicked_ = false;
  // The last click pressed Start: a double click's second press is its own.
  bool startJustPressed_ = false;
  // The title menu, once the right button chose it; it goes before anything else under way.
  NextSceneChoice successor_;
};
