// The dealer ceremony before a match's first month: two face-down cards, the
// player clicks one (the other is the opponent's), both turn, are pulled
// apart, their months are shown, and the earlier month deals. The opponent's
// standing picture greets (line 2) and announces the dealer (line 3 when the
// player deals, line 4 with its second pose when it deals itself).
//
// One step per IsFinished, once a frame. Waits are raw 10-ms ticks loaded
// into the card-game wait counter (not scaled by the game speed); a click
// during a wait ends it ("TIMER SKIP"), a click during the pull-apart ends
// it at once, a click while the opponent speaks cuts the voice ("SKIP").
// Clicks outside the cards count (a double click twice) and are dropped at
// the end of each step. The panel hands back the dealer as its result:
// Result() is empty until the dealer is decided; IsFinished is true from the
// frame the announcement has been heard.
//
// Pictures: "oyakime.png" (the panel, "sys") with the cards and month labels
// of the table; the standing picture from the opponents' table ("st"); an
// opponent without one, or a first pose that cannot be loaded, leaves the
// panel without a sprite and voices: the ceremony runs on; a second pose that
// cannot be loaded leaves the first one standing. The table and the
// generator (the variants of the lines) are views that outlive the panel;
// the sprite, the layers and the GUI manager are the panel's. Main thread
// only. While a voice is announced the step sleeps 10 ms a frame.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "koikoi/rules/CFuda.h"
#include "platform/Geometry.h"
#include "koikoi/view/PanelOverlay.h"
#include "runtime/display/Layer.h"
#include "runtime/gui/GUIPanel.h"
#include "runtime/image/CImage.h"

class AnimationSprite;
class GUIComponent;
class KoikoiTable;
class RandomSource;

class PanelOyakime : public GUIPanel {
 public:
  enum class Step : int32_t {
    kGreet = 0,       // the greeting starts
    kChoose = 1,      // waiting for a card to be clicked
    kTurn = 2,        // both cards turn face up
    kPullApart = 3,   // five steps of 32 pixels
    kLabels = 4,      // the months are shown
    kDecide = 5,      // the dealer is decided and announced
    kAnnounced = 6,   // the announcement has been heard
    kDone = 7,
  };
  enum class Choice : int32_t { kNone = 0, kFirst = 1, kSecond = 2 };
  // Who deals, as the game's dealer field holds it.
  enum class Dealer : int32_t { kPlayer = 0, kOpponent = 1 };

  static constexpr int32_t kSpritePriority = 20000;
  static constexpr int kPullApartSteps = 5;
  static constexpr int32_t kPullApartStep = 32;
  // Panel coordinates of the two cards and of their month labels.
  static constexpr Point kCardPoints[2] = {{240, 120}, {240, 360}};
  static constexpr Point kLabelPoints[2] = {{200, 140}, {200, 380}};
  // Waits in 10-ms ticks.
  static constexpr uint32_t kTurnWait = 50;
  static constexpr uint32_t kPullApartWait = 10;
  static constexpr uint32_t kLabelWait = 50;
  static constexpr uint32_t kDecidedWait = 100;
  static constexpr uint32_t kFinishedWait = 100;
  // The spoken lines.
  static constexpr int kGreetingLine = 2;
  static constexpr int kPlayerDealsLine = 3;
  static constexpr int kOpponentDealsLine = 4;

  // The decision once the player holds mine: the opponent deals when its
  // month is earlier, or with the same month when its card is worth more.
  static Dealer DecideDealer(const CFuda& mine, const CFuda& other);

  PanelOyakime(const KoikoiTable& table, int opponent, RandomSource& random, const CFuda& first,
               const CFuda& second);
  ~PanelOyakime() override;

  void HandleMouseClicked(const std::string& id) override;
  void Create() override;
  bool OnMouseAction(int32_t x, int32_t y, int32_t button, bool moved) override;
  bool IsFinished() override;

  // Replaces the sprite by the standing picture of that name at the screen's
  // bottom-right corner; false when it cannot be loaded, the sprite shown
  // (if any) staying.
  bool LoadSprite(const std::string& pictureName);
  // False without a sprite.
  bool PlayVoice(const std::string& voiceName);
  // False without a sprite or once its voice has ended; a pending click
  // cuts the voice ("SKIP") and answers false.
  bool IsVoicePlaying();
  // Cuts the figure's voice (the settings opening over the ceremony).
  void StopVoice();

  // Who deals, once decided.
  std::optional<Dealer> Result() const { return dealer_; }
  Step State() const { return step_; }
  Choice GetChoice() const { return choice_; }
  int PendingClicks() const { return clicks_; }
  int PullApartSteps() const { return pullSteps_; }
  // The cards in their slots (the player's first once decided).
  const CFuda& Card(int slot) const { return cards_[slot & 1]; }
  // Card i's place on the screen.
  Rectangle CardScreenRect(int i) const;
  const AnimationSprite* Sprite() const { return sprite_.get(); }
  bool ButtonsAdded() const { return buttonsAdded_; }
  // After Create.
  Layer& OverlayLayer() { return overlay_->GetLayer(); }

 private:
  void StepOnce();
  void Turn();
  void PullApart();
  void ShowLabels();
  void Decide();
  void SetWait(uint32_t ticks);
  void RemoveButtons();
  void DrawCardFaceUp(int i);
  void InvalidateOverlay(const Rectangle& area);
  std::string VoiceOfLine(int line);
  std::string StandingPicture(int pose) const;

  const KoikoiTable& table_;
  RandomSource& random_;
  Point cardSize_;
  // Made by Create: the overlay the cards are drawn into, and the manager of
  // the card buttons, which lie on buttonLayer_ one priority above it.
  std::unique_ptr<PanelOverlay> overlay_;
  CImage buttonImage_;
  Layer buttonLayer_;
  std::array<Rectangle, 2> cardRects_;
  std::array<CImage, 2> cardPictures_;
  std::array<std::unique_ptr<GUIComponent>, 2> cardButtons_;
  std::array<CFuda, 2> cards_;
  Choice choice_ = Choice::kNone;
  Step step_ = Step::kGreet;
  int clicks_ = 0;
  int pullSteps_ = 0;
  std::optional<Dealer> dealer_;
  bool buttonsAdded_ = false;
  bool finished_ = false;
  int opponent_ = 0;
  std::unique_ptr<AnimationSprite> sprite_;
};
