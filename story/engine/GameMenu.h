// The in-game menu bar: while the engine allows it, the mouse in the
// bottom-right corner makes a background grow out of the corner with five
// buttons on it (auto-or-skip, quick save, settings, load, save). A click on
// a button plays a sound, closes the bar and reports the button's command to
// the engine (ScriptEngine::OnGameMenuClicked); leaving the keep-open area
// closes it too. The bar moves by menuBarClock (10 ms ticks), which it resets
// when it starts to open or to close.
//
// A click is a press and a release on the bar's buttons within one opening
// of the bar: it reports the button of the press. A mouse move never clicks,
// so a press made elsewhere, or before the bar last closed, never fires a
// button.
//
// The engine holds the bar by value and drives it once per pass (Update);
// the bar holds the engine and the display list as views. It owns its
// pictures, its sounds, its buttons and its layers, and takes the layers off
// the list when destroyed. A bar never initialised with an engine and a list
// ignores every call; a missing picture leaves that part undrawn. Main
// thread only.
#pragma once
#include <array>
#include <cstdint>
#include <memory>

#include "runtime/archive/ArchiveId.h"
#include "runtime/image/CImage.h"
#include "runtime/sound/WaveSound.h"
#include "story/engine/GameCommand.h"
#include "story/engine/GameMenuButton.h"

class Layer;
class LayerList;
class ScriptEngine;

class GameMenu {
 public:
  enum State : int32_t { kOpen = 0, kOpening = 1, kClosing = 2, kCloseRequested = 3, kHidden = 4 };
  // The button indices, left to right.
  enum Button : int { kAutoOrSkip = 0, kQuickSave = 1, kSettings = 2, kLoad = 3, kSave = 4, kButtonCount = 5 };
  // The command each button reports.
  static constexpr GameCommand kButtonCommands[kButtonCount] = {
      GameCommand::kAutoOrSkip, GameCommand::kQuickSave, GameCommand::kConfig, GameCommand::kLoad,
      GameCommand::kSave};

  static constexpr int32_t kBarPriority = 67000;
  static constexpr ArchiveId kArchive = ArchiveId::kSystem;
  // The bar's bottom-right corner stays here while it grows and shrinks.
  static constexpr int32_t kCornerRight = 794;
  static constexpr int32_t kCornerBottom = 585;
  // Pixels per tick.
  static constexpr int32_t kGrowSpeed = 10;
  static constexpr int32_t kShrinkSpeed = 20;
  // The opacity the growing bar reaches at full size, before it turns opaque.
  static constexpr int32_t kGrowAlpha = 200;
  static constexpr RECT kHotCorner{760, 560, 800, 600};
  static constexpr RECT kKeepOpenArea{634, 425, 800, 600};

  GameMenu() = default;
  virtual ~GameMenu();
  GameMenu(const GameMenu&) = delete;
  GameMenu& operator=(const GameMenu&) = delete;

  // Loads the sounds, and with an engine and a list the pictures, buttons
  // and layers; the bar starts hidden.
  void Init(ScriptEngine* engine, LayerList* layerList);
  void Create(ScriptEngine* engine, LayerList* layerList) { Init(engine, layerList); }
  // Whether the bar may open now. Forbidding it closes an open bar, at once
  // when immediate.
  void SetVisible(bool allow, bool immediate);
  // A mouse event: a move (neither pressed nor released), a press or a
  // release. True when it hit a button of the open bar, so that the story
  // does not see it.
  bool OnMouse(int32_t x, int32_t y, bool pressed, bool released = false);
  void Update();
  void Hide();
  // The quick-save, load and save buttons work only while saving is allowed.
  void UpdateSaveLoadButtons();
  void Destroy();

  bool IsReady() const { return ready_; }
  bool IsAllowed() const { return allowed_; }
  int32_t GetState() const { return state_; }
  // The button of an index as the bar shows it now (the face of the first
  // follows the "playMode" setting when the bar opens).
  const GameMenuButton* GetButton(int index) const;
  const GameMenuButton& GetSkipButton() const { return skipButton_; }
  const GameMenuButton& GetAutoButton() const { return autoButton_; }
  const Layer* GetBarLayer() const { return barLayer_.get(); }
  const CImage& GetWork() const { return work_; }
  int32_t GetShownWidth() const { return shownWidth_; }
  int32_t GetShownHeight() const { return shownHeight_; }
  bool IsCursorSoundPlaying() { return cursorSound_.IsPlaying(); }
  bool IsClickSoundPlaying() { return clickSound_.IsPlaying(); }

 private:
  bool OnMouseOpen(int32_t x, int32_t y, bool pressed, bool released);
  void StartOpening();
  void FinishOpening();
  void Close();
  void ChooseFace();
  // Shows the current background stretched to w x h from the corner.
  void ShowWork(int32_t w, int32_t h);
  // The bar layer shows the part w x h of picture with its corner at the bar's.
  void ShowOnBar(CImage* picture, int32_t w, int32_t h);
  void SetBarShown(bool shown);
  void SetBarAlpha(int32_t alpha);
  void PlaySound(WaveSound& sound);
  // The six buttons: the two faces of the first, then the other four.
  std::array<GameMenuButton*, 6> AllButtons();

  bool ready_ = false;
  bool allowed_ = false;
  WaveSound cursorSound_, clickSound_;
  int32_t state_ = kHidden;
  ScriptEngine* engine_ = nullptr;
  LayerList* layerList_ = nullptr;
  std::unique_ptr<Layer> barLayer_;
  std::array<GameMenuButton*, kButtonCount> buttons_{};
  GameMenuButton skipButton_, autoButton_, quickSaveButton_, settingsButton_, loadButton_, saveButton_;
  CImage backAuto_, back_;
  CImage* currentBack_ = nullptr;
  // Sized to the larger background: the bar shows it while it grows or shrinks.
  CImage work_;
  int32_t shownWidth_ = 0, shownHeight_ = 0;
  int32_t barAlpha_ = 0;
  bool lastPressed_ = false;
  int32_t pressedIndex_ = -1;
};
