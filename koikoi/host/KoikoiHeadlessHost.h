// The card-game scene's services without a window, sound or pictures: every
// request is recorded as a line of text; card flights and panels end at once;
// the player's presses come from a script, then from a policy; the dealer is
// decided by the ceremony's rule from the player's card; lines are looked up
// as the scene looks them up, so the generator is drawn as in a real match.
//
// Time is a manual clock of 10-ms ticks (Advance). With waitsAtOnce, waits,
// voices, sound effects and balloons end as soon as they start. One host per
// match, main thread only; the generator and the policy are views.
#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "koikoi/game/KoikoiSceneServices.h"
#include "koikoi/host/HumanPolicy.h"
#include "runtime/base/RandomGenerator.h"

class KoikoiHeadlessHost final : public KoikoiInput,
                                 public KoikoiClocks,
                                 public KoikoiSounds,
                                 public KoikoiOpponentTalk,
                                 public KoikoiTableDrawing,
                                 public KoikoiCardMotion,
                                 public KoikoiPanels {
 public:
  static constexpr int kSoundIds = 11;
  static constexpr int kButtons = 20;

  // Panels the host can have open.
  enum class Panel { kNone, kOyakime, kTeyaku, kKoikoi, kScoreBook };

  struct Settings {
    bool waitsAtOnce = true;
    bool record = true;
    KoikoiGameSpeed gameSpeed = KoikoiGameSpeed::kFull;
    bool muteVoice = false;
    bool muteSE = false;
    // On the manual clock: how long a voice and a sound effect play, and how
    // long a timed balloon stays before it has closed.
    uint32_t voiceTicks = 150;
    uint32_t soundTicks = 100;
    uint32_t balloonTicks = 147;
    // False: no voice ever starts (as with a missing file).
    bool voicesStart = true;
  };

  explicit KoikoiHeadlessHost(RandomSource& random);

  Settings settings;
  std::vector<std::string> transcript;
  // Presses made before the policy is asked; "" presses nothing once.
  std::deque<std::string> script;
  void SetPolicy(HumanPolicy* policy) { policy_ = policy; }
  void SetGame(CKoikoi* game) { game_ = game; }

  // --- what a player and the clock do ------------------------------------
  void Advance(uint32_t ticks);
  // A click anywhere (counted, reaching no button).
  void Click() { ++clicks_; }
  // A press on a card button named as the script names it ("c00".."c19");
  // a disabled button, or another word, is taken by no button.
  void Press(const std::string& id);
  // Asks the script or the policy for the answer the game waits for, if any.
  // Inline: it runs every frame and nearly always finds nothing to answer.
  void AnswerPlayer() {
    if (game_ && panel_ == Panel::kNone && clicked_ < 0 && game_->current == 0 && !game_->IsComputer(0)) {
      AnswerTurn();
    }
  }
  // Closes the open panel when it has its answer; true once closed.
  bool ResolvePanel();
  Panel OpenPanel() const { return panel_; }
  bool ButtonEnabled(int i) const { return i >= 0 && i < kButtons && enabled_[i]; }
  int PendingClicks() const { return clicks_; }
  void Record(const std::string& line);
  // Formats a line only while recording, so a quiet match pays nothing.
  template <typename... Args>
  void Recordf(const char* format, Args... args) {
    if (settings.record) RecordLine(format, args...);
  }

  // Every service of the game's scene is this host's.
  KoikoiSceneServices Services() {
    return {.input = this, .clocks = this, .sounds = this, .talk = this, .table = this, .motion = this, .panels = this};
  }

  // --- KoikoiInput ----------------------------------------------------------
  bool ConsumeClick() override;
  int TakeClickedID() override;
  void SetCardButtonsEnabled(int first, int last, bool enabled) override;
  void SetCardButtonEnabled(int i, bool enabled) override;

  // --- KoikoiClocks -----------------------------------------------------------
  void Wait(int milliseconds, int flag) override;
  uint32_t WaitCounter() const override { return waitCounter_; }
  void ClearWaitCounter() override { waitCounter_ = 0; }
  uint32_t IdleClock() const override { return idleClock_; }
  void ResetIdleClock() override { idleClock_ = 0; }

  // --- KoikoiSounds -----------------------------------------------------------
  void PlaySound(KoikoiSound sound, bool loop) override;
  bool IsSoundPlaying(KoikoiSound sound) override;
  void StopSound(KoikoiSound sound) override;
  bool IsSEMuted() const override { return settings.muteSE; }

  // --- KoikoiOpponentTalk -------------------------------------------------------
  std::string BuildVoiceName(int line, int variant) const override;
  void SetNpcFace(int number) override;
  void SetNpcFaceForLine(int line, int variant) override;
  bool PlayNpcVoice(const std::string& voice) override;
  bool IsNpcVoicePlaying() override { return voiceLeft_ > 0; }
  void ShowBalloon(const std::string& picture) override;
  void EraseBalloon(bool now) override;
  bool IsBalloonOpen() override { return balloon_; }
  void SetBalloonTimed(bool timed) override;
  bool IsBalloonTimed() override { return balloon_ && balloonTimed_; }
  bool IsVoiceMuted() const override { return settings.muteVoice; }

  // --- KoikoiTableDrawing ---------------------------------------------------------
  bool PaintsTable() const override { return settings.record; }
  Point CardSize() const override { return {50, 72}; }
  Point SmallCardSize() const override { return {24, 36}; }
  void ClearTable() override;
  void ClearTable(const Rectangle& area) override;
  void DrawTableCard(bool hidden, const CFuda& card, int x, int y, bool darken, bool faceDown) override;
  void DrawCardOnTable(int x, int y, const CFuda& card, bool darken, bool selected, bool faceDown,
                       bool shadow) override;
  void ClearCardOnTable(int x, int y, bool withShadow) override;
  void DrawSmallCardOnTable(int x, int y, const CFuda& card) override;
  void DrawDeckCard(const CFuda& card) override;
  void ClearDeckCard() override;
  void DrawOyaMark(int x, int y, bool show) override;
  void DrawMonthLabelOnTable(int x, int y, int month, bool blend) override;
  void DrawPlayerNameOnTable(int x, int y, int row, bool blend) override;
  int DrawScoreOnTable(int x, int y, int value, bool blend, bool withUnit, int size) override;
  void DrawChaffCountOnTable(int x, int y, int count, bool blend) override;
  void DrawYakuMarkOnTable(int x, int y, int row, YakuMarkColour colour) override;

  // --- KoikoiCardMotion -------------------------------------------------------------
  bool StartCardMove(int x1, int y1, int x2, int y2, const CFuda& card, bool faster) override;

  // --- KoikoiPanels -------------------------------------------------------------------
  void ShowOyakimePanel(const CFuda& first, const CFuda& second, DealerAnswer answer) override;
  void ShowTeyakuPanel(int playerRow, int playerTeyaku, int npcRow, int npcTeyaku) override;
  void ShowKoikoiPanel(const YakuWindowLayout& view, int score, int nameRow, bool withChoice,
                       DecisionAnswer answer) override;
  void ShowScoreBookPanel() override;

  // The last yaku window shown, for the tests.
  const YakuWindowLayout& LastYakuWindow() const { return lastYakuWindow_; }
  bool LastYakuWindowOffered() const { return panelChoice_; }
  int LastYakuWindowNameRow() const { return lastNameRow_; }
  // What the last hand-yaku panel was given, for the tests.
  struct TeyakuPanel {
    int playerRow = 0;
    int playerTeyaku = -1;
    int npcRow = 0;
    int npcTeyaku = -1;
  };
  const TeyakuPanel& LastTeyakuPanel() const { return lastTeyaku_; }

 private:
  std::string NextAnswer(bool* fromScript);
  // The player's turn: answers a hand or field choice.
  void AnswerTurn();
  void RecordLine(const char* format, ...) __attribute__((format(printf, 2, 3)));

  RandomSource& random_;
  HumanPolicy* policy_ = nullptr;
  CKoikoi* game_ = nullptr;

  int clicks_ = 0;
  // The card button pressed, -1 for none.
  int clicked_ = -1;
  bool enabled_[kButtons] = {};

  uint32_t waitCounter_ = 0;
  uint32_t idleClock_ = 0;
  uint32_t voiceLeft_ = 0;
  uint32_t soundLeft_[kSoundIds] = {};
  bool balloon_ = false;
  bool balloonTimed_ = false;
  uint32_t balloonLeft_ = 0;

  Panel panel_ = Panel::kNone;
  CFuda dealerCards_[2];
  // Where the open panel's answer goes: the dealer panel's dealer, the
  // koi-koi panel's decision.
  DealerAnswer dealerAnswer_;
  DecisionAnswer decisionAnswer_;
  bool panelChoice_ = false;
  YakuWindowLayout lastYakuWindow_;
  int lastNameRow_ = 0;
  TeyakuPanel lastTeyaku_;
};
