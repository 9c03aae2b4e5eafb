// The scene of one koi-koi match between the player and one computer
// opponent (1..11; 0, an unknown code, plays without music or face). It owns
// the match options, the drawing layer, the state machine, the table, the
// card movers, the open panels, the sound clips and the match music. Of the
// services the game asks of its scene (KoikoiSceneServices) it answers the
// input, the clocks, the opponent's talk and the panels itself; the table
// draws, the movers fly the cards and the clips play the sounds.
//
// Each Exec is one frame: the flying cards first, then nothing while a card
// flies or an overlay is open; an open zoom or game panel holds the game
// until it finishes (the click that closed it is dropped); otherwise the game
// takes one step unless it waits. At the end of the match the parked story
// scene comes back with "winner" set, or a new opponent selection (the title
// menu without one) follows.
//
// The opponent speaks with a face at the right edge (an animated sprite,
// replaced only when another picture is asked for), a voice of that face and
// a speech balloon of the line's words. Ctrl held changes only the face;
// "kkSerifu" off shows no balloons; "muteVoice" (or a voice that cannot be
// heard) makes each balloon close by itself. A missing face, voice or balloon
// is left out and the match plays on. The match opens with the dealer
// ceremony's panel. While a game panel is open its clicks are its own and
// the game's waits stand still; a panel that opens takes the balloon away.
// The drawing layer shows the instruction strip and the pointers above the
// field cards to choose between while the game waits for the player.
//
// Waits, the idle clock and the flying cards run on the program's 10-ms
// clocks, which the timer thread advances. At most one card-game scene lives
// at a time (Running()). Main thread only. A missing picture or sound plays
// on: the picture is the blank one, the clip stays silent.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "koikoi/game/CKoikoiDraw.h"
#include "koikoi/game/KoikoiGame.h"
#include "koikoi/game/KoikoiSceneServices.h"
#include "koikoi/rules/KoikoiOpponents.h"
#include "koikoi/rules/KoikoiOptions.h"
#include "koikoi/view/AnimationSprite.h"
#include "koikoi/view/CardMover.h"
#include "koikoi/view/KoikoiCardButtons.h"
#include "koikoi/view/KoikoiSoundClips.h"
#include "koikoi/view/KoikoiTable.h"
#include "koikoi/view/speechBaloon.h"
#include "platform/Geometry.h"
#include "runtime/archive/ArchiveId.h"
#include "runtime/gui/GUIPanel.h"
#include "runtime/scene/Scene.h"

class SceneKoikoi final : public Scene,
                          public KoikoiInput,
                          public KoikoiClocks,
                          public KoikoiOpponentTalk,
                          public KoikoiPanels {
 public:
  static constexpr int kOpponents = koikoi_opponents::kOpponentCount;
  static constexpr int kMusicArchive = ArchiveNumber(ArchiveId::kMusic);
  static constexpr int kMusicRate = 44100;
  static constexpr int kMusicChannels = 2;
  // The music fades out over 2-tick steps of 1.
  static constexpr int kMusicFadeInterval = 2;
  static constexpr int kMusicFadeStep = 1;

  // The two captured-cards boxes a press opens the zoom from.
  static constexpr Rectangle kCapturedBoxes[2] = {{585, 489, 803, 598}, {585, 1, 803, 110}};

  // The opponent's face: its right edge and top, its layer and anchor.
  static constexpr int32_t kFaceX = 800;
  static constexpr int32_t kFaceY = 128;
  static constexpr uint32_t kFaceAnchor =
      AnimationSprite::Anchor(AnimationSprite::Horizontal::kRight, AnimationSprite::Vertical::kTop);
  // The speech balloon's top-left corner and the balloon clock it runs on.
  static constexpr int32_t kBalloonX = 385;
  static constexpr int32_t kBalloonY = 188;
  static constexpr int kBalloonClock = 0;

  // A negative opponent sets none (no music, no level).
  explicit SceneKoikoi(int opponent);
  ~SceneKoikoi() override;

  // The live card-game scene, or null.
  static SceneKoikoi* Running();
  // A story's match against the opponent of a story code ("yu" 1 ... "kj"
  // 11; any other code plays opponent 0), marked as started from a story.
  static SceneKoikoi* StoryMatch(const std::string& opponentCode);

  // The story's match: set after construction by the story's hook; the
  // popup menu reads it. The settings overlay shows the options' own origin.
  void SetFromScript(bool fromScript) { fromScript_ = fromScript; }
  bool FromScript() const { return fromScript_; }
  int Opponent() const { return opponent_; }
  KoikoiGame& Game() { return *game_; }
  const KoikoiOptions& Options() const { return *options_; }
  GUIPanel* ZoomPanel() const { return zoomPanel_.get(); }
  GUIPanel* GamePanel() const { return gamePanel_.get(); }
  int PendingClicks() const { return clicks_; }
  int MusicSlot() const { return bgmSlot_; }
  // Null once the scene has shut down.
  KoikoiTable* Table() { return table_.get(); }
  KoikoiCardButtons* CardButtons() { return buttons_.get(); }
  CardMovers* Movers() { return movers_.get(); }
  KoikoiSoundClips& Sounds() { return clips_; }
  // What the game's drawing layer and state machine are handed.
  KoikoiSceneServices Services();
  // The opponent's face and the open balloon, null without one.
  AnimationSprite* Face() const { return face_.get(); }
  speechBaloon* Balloon() const { return balloon_.get(); }

  // --- Scene ----------------------------------------------------------------
  void HandleMouseOver(const std::string& id) override;
  void HandleMouseClicked(const std::string& id) override;
  void OnMouseAction(int x, int y, int button, bool moved) override;
  bool OnKeyDown(int virtualKey, LPARAM keyData) override;
  bool Exec() override;
  bool Init() override;
  // Idempotent; always true.
  bool Shutdown() override;
  const std::string& GetID() override;
  void OnSystemMenuOpened() override;
  // Restarts the music from its beginning and the idle clock from 0.
  void OnSystemMenuClosed() override;
  void BuildGameMenu(platform::PopupMenu* menu, platform::PopupMenu* gameMenu) override;
  // "config" opens the card-game settings, rules locked, and stops the music.
  void OnPopupMenuSelected(const std::string& keyword) override;
  using Scene::HandleMouseClicked;
  using Scene::HandleMouseOver;
  using Scene::OnPopupMenuSelected;

  // --- the scene's own services ----------------------------------------------
  // Replaces the open game panel (deleting it), or the open zoom. A game
  // panel that opens takes the balloon away; the voice runs on. A panel
  // shown here hands nothing back to the game.
  void ShowPanel(std::unique_ptr<GUIPanel> panel);
  void ShowZoomPanel(std::unique_ptr<GUIPanel> panel);
  // The "kkGameSpeed" setting as KoikoiOptions::GameSpeed reads it, which
  // the settings overlay shows too.
  KoikoiGameSpeed GetGameSpeed() const;
  // Stores the opponent (and its level) and starts its music.
  void SetOpponent(int opponent);
  void PlayBgm();
  void StopBgm();
  // The opponent's music ("a:b": a once, then b looping); "" for none.
  static std::string MusicOf(int opponent);

  // --- KoikoiInput ------------------------------------------------------------
  bool ConsumeClick() override;
  int TakeClickedID() override;
  // The enabled buttons are logged: they say what the player may click.
  void SetCardButtonsEnabled(int first, int last, bool enabled) override;
  void SetCardButtonEnabled(int i, bool enabled) override;

  // --- KoikoiClocks ---------------------------------------------------------------
  void Wait(int milliseconds, int flag) override;
  uint32_t WaitCounter() const override;
  void ClearWaitCounter() override;
  uint32_t IdleClock() const override;
  void ResetIdleClock() override;

  // --- KoikoiOpponentTalk ------------------------------------------------------------
  // The current opponent's voice of a line; "" outside lines 1..22 and
  // variants 0..2 and for an opponent without one.
  std::string BuildVoiceName(int line, int variant) const override;
  void SetNpcFace(int number) override;
  void SetNpcFaceForLine(int line, int variant) override;
  // Cuts a voice still playing; with Ctrl held true without a voice; false
  // without a face or when the voice cannot be started.
  bool PlayNpcVoice(const std::string& voice) override;
  bool IsNpcVoicePlaying() override;
  void ShowBalloon(const std::string& picture) override;
  void EraseBalloon(bool now) override;
  bool IsBalloonOpen() override;
  void SetBalloonTimed(bool timed) override;
  bool IsBalloonTimed() override;
  bool IsVoiceMuted() const override;

  // --- the opponent's face and balloon -------------------------------------
  // The face picture of an opponent's number, "" without one.
  static std::string BuildFaceName(int opponent, int number);
  // The current opponent's face picture of a line, "" without one.
  std::string BuildLineFaceName(int line, int variant) const;
  // The face already shown stays as it is (true); else the old face goes and
  // the picture comes at (x, y) by the face anchor; false when it cannot be
  // loaded, leaving no face.
  bool SetNpcFaceSprite(int32_t x, int32_t y, const std::string& name);
  void SetNpcFaceAt(int32_t x, int32_t y, int number);
  void SetNpcFaceForLineAt(int32_t x, int32_t y, int line, int variant);
  void RemoveNpcFace();
  // Once per frame, with the flying cards.
  void UpdateNpcFace();
  void UpdateBalloon();
  // Replaces the balloon. True when one shows or none is wanted (Ctrl held,
  // "kkSerifu" off); false when the picture cannot be loaded.
  bool ShowBalloonAt(int32_t x, int32_t y, const std::string& picture);

  // --- KoikoiPanels ---------------------------------------------------------------------
  void ShowOyakimePanel(const CFuda& first, const CFuda& second, DealerAnswer answer) override;
  void ShowTeyakuPanel(int playerRow, int playerTeyaku, int npcRow, int npcTeyaku) override;
  void ShowKoikoiPanel(const YakuWindowLayout& view, int score, int nameRow, bool withChoice,
                       DecisionAnswer answer) override;
  void ShowScoreBookPanel() override;

 private:
  // The moments a captured-cards box opens the zoom.
  bool ZoomAllowed() const;
  // True when a press on a box opened the zoom.
  bool OpenZoomAt(int x, int y);
  bool FinishMatch();
  // Advances the flying cards; true when none was in flight.
  bool UpdateCardMovers();
  // Hands the open game panel's result to the game: true once it had one.
  using HandBack = std::function<bool()>;
  // ShowPanel, logging the kind and where it lies; handBack (may be empty)
  // runs after each of the panel's steps until it has handed its result.
  void OpenPanel(std::unique_ptr<GUIPanel> panel, const char* kind, HandBack handBack);
  void HandBackResult();
  void CloseGamePanel();

  int opponent_ = 0;
  bool fromScript_ = false;
  bool shutDown_ = false;
  int bgmSlot_ = -1;
  int clicks_ = 0;
  // The card button last clicked.
  int clickedButton_ = KoikoiCardButtons::kNone;
  // The table outlives everything that draws on it.
  std::unique_ptr<KoikoiTable> table_;
  std::unique_ptr<KoikoiCardButtons> buttons_;
  std::unique_ptr<CardMovers> movers_;
  std::unique_ptr<KoikoiOptions> options_;
  std::unique_ptr<CKoikoiDraw> draw_;
  std::unique_ptr<KoikoiGame> game_;
  std::unique_ptr<GUIPanel> zoomPanel_;
  std::unique_ptr<GUIPanel> gamePanel_;
  // Reads the open game panel's result; lives no longer than that panel.
  HandBack handBack_;
  KoikoiSoundClips clips_;
  std::unique_ptr<AnimationSprite> face_;
  std::unique_ptr<speechBaloon> balloon_;
};
