// The base state of a Hanafuda match: deck, field, hands, captured piles,
// scores, yaku tables, card states, uncaptured counts, progress records and
// the turn fields, with the mechanics common to Hanafuda games. One object per
// match, main thread only. The drawing layer and the computer's decisions read
// the fields directly. The options, the scene link and the generator are views
// that must outlive the match; every card and every chance comes from the
// generator.
//
// Players: 0 the human and 1 the computer by default; either seat can be made
// a computer. Arrays have room for three players; koi-koi uses two.
#pragma once
#include <cstdint>

#include "koikoi/rules/CFuda.h"
#include "koikoi/rules/CKoikoiRule.h"
#include "koikoi/rules/CardTables.h"
#include "koikoi/rules/KoikoiSound.h"
#include "koikoi/rules/NpcMessage.h"
#include "koikoi/rules/YakuProgress.h"

class KoikoiOptions;
class KoikoiSceneLink;
class RandomSource;

class CHanafuda {
 public:
  static constexpr int kPlayerSlots = 3;
  static constexpr int kDeckSlots = 48;
  static constexpr int kFieldSlots = 48;
  static constexpr int kHandSlots = 8;
  static constexpr int kPileSlots = 24;
  static constexpr int kYakuSlots = 32;
  static constexpr int kProgressIds = 32;
  static constexpr int kMonthSlots = 12;

  // Match results of SearchBafuda: low four bits count the candidates.
  static constexpr int kAllThree = 0x8003;
  static constexpr int kThreeBit = 0x8000;
  static constexpr int kEqualPairBit = 0x4000;
  static constexpr int kCountMask = 0xF;

  // Reach value: a player just came within one card of a yaku.
  static constexpr int kReach = 256;

  // Card states.
  static constexpr uint8_t kCaptured = 0;
  static constexpr uint8_t kOnField = 1;
  static constexpr uint8_t kShownInHand = 2;
  static constexpr uint8_t kHidden = 3;

  // link and random may be null: no calls out, and the program's generator.
  CHanafuda(KoikoiSceneLink* link, RandomSource* random);
  virtual ~CHanafuda();
  CHanafuda(const CHanafuda&) = delete;
  CHanafuda& operator=(const CHanafuda&) = delete;

  virtual void create(KoikoiOptions* options);
  void initGame();
  virtual void initGameSub() {}
  virtual void Deal() {}

  // The rules of the match (the defaults without options).
  CKoikoiRule Rule() const;
  bool IsComputer(int who) const { return who >= 0 && who < kPlayerSlots && computer[who]; }
  void SetComputer(int who, bool on) { computer[who] = on; }
  KoikoiSceneLink* Link() const { return link; }
  RandomSource& Random() const { return *random; }

  // Deck.
  void Shuffle(int n);
  void ShuffleDeck() { Shuffle(deckSize); }
  void ClearTable();
  CFuda TakeYamafuda();
  CFuda PullYamafuda();
  CFuda TakeYamafudaAt(int offset);

  // Hands.
  virtual void SortTefuda(int who);
  void RemoveTefuda(int who, int position);
  void ShowTefuda(int who);
  void AnalyseTefuda(int who);
  bool HasTefuda(int who, const CFuda& card) const;
  int FindTefuda(int who, int number) const;
  bool HasTefudaMonth(int who, int month) const { return CountTefudaMonth(who, month) > 0; }
  int CountTefudaMonth(int who, int month) const;
  int CountTefudaKind(int who, int kind) const;

  // Piles.
  bool HasTorifuda(int who, const CFuda& card) const;
  bool HasTorifudaMonth(int who, int month) const { return CountTorifudaMonth(who, month) > 0; }
  int CountTorifudaMonth(int who, int month) const;

  // Yaku table.
  int AddYaku(int who, int id);
  int FindYaku(int who, int id) const;
  void RemoveYaku(int who, int id);
  void ClearReach(int who);

  // Turn.
  void NextPlayer();
  bool IsHandsExhausted();
  // The card played in this phase: the chosen hand card or the turned card.
  CFuda PlayedCard() const;
  virtual int SearchBafuda(const CFuda& card);
  // Bit m - 1 set for each month m with a card on the field.
  uint32_t FieldMonths() const;
  int SearchTorifuda(int handPosition, bool* wait);
  int PutOnBafuda();
  void UpdateTorifuda();
  void UpdateTorifuda(int who, const CFuda& card);
  bool CheckReachorStopMessage(bool* wait);
  void Oyakime();

  // Progress after who captured card; a reach value (0, 256 or p + 1).
  virtual int UpdateNpcYakuState(int who, const CFuda& card) { return 0; }
  // Claim bookkeeping of a list yaku captured by who.
  void ClaimListYaku(int who, int id, int* reachValue);
  // Number + 1 of the last other player in reach for the id, else 0.
  int FindSpoiledReach(int who, int id) const;

  // Lets seat npc speak a message and marks the game as waiting for it.
  void SayNpcMessage(int npc, NpcMessage message);
  // SayNpcMessage for every computer seat, in seat order.
  void SayToComputers(NpcMessage message);

  // --- state -------------------------------------------------------------
  int32_t state = 0;

  CFuda deck[kDeckSlots];
  int32_t deckSize = 48;
  int32_t deckPosition = 0;
  int32_t deckRemaining = 0;
  int32_t deckLast = 47;

  CFuda turned;

  CFuda field[kFieldSlots];
  int32_t fieldSize = 14;
  int32_t fieldFill = 0;

  CFuda hand[kPlayerSlots][kHandSlots];
  int32_t handSize = 8;
  int32_t handCount[kPlayerSlots] = {};

  CFuda pile[kPlayerSlots][cards::kKindCount][kPileSlots];
  int32_t pileCount[kPlayerSlots][cards::kKindCount] = {};

  int32_t dealer = 0;
  int32_t current = 0;
  int32_t month = 0;  // months already played
  int32_t monthsToPlay = 0;
  // Number of players minus one.
  int32_t lastPlayer = 1;

  int32_t monthScore[kPlayerSlots][kMonthSlots] = {};
  int32_t total[kPlayerSlots] = {};

  int32_t yakuId[kPlayerSlots][kYakuSlots] = {};
  int32_t yakuPoint[kPlayerSlots][kYakuSlots] = {};
  int32_t yakuCount[kPlayerSlots] = {};
  int32_t yakuTotal[kPlayerSlots] = {};

  int32_t teyakuType[kPlayerSlots] = {};
  int32_t teyakuPoint[kPlayerSlots] = {};

  int32_t handsExhausted = 0;

  KoikoiOptions* options = nullptr;

  // Cards of each month 1..12 not yet in any pile.
  int32_t uncaptured[13] = {};
  uint8_t cardState[cards::kCardCount] = {};

  YakuProgress progress[kPlayerSlots][kProgressIds];
  int32_t yakuBlocked[kProgressIds] = {};
  int32_t yakuHolder[kProgressIds] = {};

  CFuda handByMonth[kPlayerSlots][kMonthSlots][4];
  int32_t handMonthCount[kPlayerSlots][kMonthSlots] = {};
  int32_t handKindCount[kPlayerSlots][cards::kKindCount] = {};
  int32_t handKind2Count[kPlayerSlots][cards::kKindCount] = {};

  int32_t captureChosen = 0;
  int32_t npcHandPosition = 0;
  int32_t npcCandidate = 0;
  int32_t phase = 0;  // 0 the hand card, 1 the deck card
  int32_t matchResult = 0;
  // Field slots of the last search; emptied at every search.
  int32_t candidates[kFieldSlots] = {};
  int32_t candidateCount = 0;
  int32_t chosenHandPosition = 0;
  int32_t chosenCandidate = 0;

  int32_t reach = 0;
  uint8_t npcReachSaid = 0;

  int32_t koikoiCalled[kPlayerSlots] = {};
  int32_t teyakuMonth = 0;
  uint8_t waitVoice = 0;
  KoikoiSound seWaited = KoikoiSound::kNone;
  // 0 the human won or tied, 2 the opponent won; set at the match's end.
  int32_t winner = 0;

 protected:
  KoikoiSceneLink* link;
  RandomSource* random;
  bool computer[kPlayerSlots] = {false, true, false};
};
