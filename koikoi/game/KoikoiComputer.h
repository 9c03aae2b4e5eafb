// The computer's decisions for one seat of a koi-koi match: which hand card to
// play, which field card to take and whether to call koi-koi. They are
// deterministic functions of the game state, read its progress records and
// write only the game's turn fields, its koi-koi flag and, through the game,
// the spoken lines (whose chances come from the game's generator). The level
// is the seat's entry of the level table, read at each decision. The game is a
// view and must outlive this object; main thread only, no allocation.
#pragma once
#include <cstdint>

#include "koikoi/rules/CKoikoi.h"

class KoikoiComputer {
 public:
  KoikoiComputer(CKoikoi& game, int seat);

  int Seat() const { return seat_; }
  int Level() const;

  // The hand card of this turn: chooses, stores it as the game's chosen hand
  // position and may speak; sets *wait when it spoke.
  int NpcPlayTefuda(bool* wait);
  // Whether some hand card captures; stores the hand position and candidate.
  int NpcSearchCapture();
  // Hand position to discard when nothing captures.
  int NpcChooseTefuda();
  // Candidate index for the played card when two of different point match.
  int NpcChooseBafuda();
  int NpcChooseBafudaForYamafuda();
  // True = stop, false = koi-koi; changes nothing (it logs its terms).
  bool NpcKoikoiDecision() const;
  // The decision, recorded: a koi-koi sets the seat's koi-koi flag, and the
  // seat speaks its line.
  bool NpcIsBreakGame();

  // The terms of the koi-koi decision: Q = YZ - 20 X - BC + 20, stop when Q
  // is at or below the level's threshold.
  struct DecisionTerms {
    int q = 0;
    int x = 0;   // the seat's own points
    int yz = 0;  // its chances of more
    int bc = 0;  // the other side's threat
  };
  DecisionTerms KoikoiTerms() const;
  // Stop when Q is at or below the level's threshold.
  static bool StopsAt(const DecisionTerms& terms, int level);
  // The other side's threat: field cards feeding a live record in reach, or
  // with none, its live records in reach alone.
  int ThreatScore() const;
  int PointsScore() const;
  int ChanceScore() const;
  // ChanceScore's parts by kind of yaku, pure: a count yaku sums the chances
  // of its uncaptured cards up to the first of chance 20; a list yaku weighs
  // the chance of its first card not held by the yaku's points; a bright yaku
  // weighs the chances of the brights it still needs.
  int CountYakuChance(int id) const;
  int ListYakuChance(int id, const YakuProgress& record) const;
  int BrightYakuChance(int id) const;

  // The discard score of the seat's hand card at position (the highest is
  // thrown).
  int DiscardScore(int position) const;
  // What a capture with the hand card loses: 20 when its month has exactly two
  // cards left uncaptured, else 15 when it takes all three of the field.
  int CapturePenalty(const CFuda& handCard, int result) const;

  int CardValue(const CFuda& card) const;
  int YakuStateBonus(int id) const;
  int YakuWeight(int id) const;
  int ScaleByOtherProgress(int id, const int* table) const;
  int CardChance(const CFuda& card) const;

 private:
  // The seat's hand as DiscardScore asks it: the cards held and how many of
  // each month, gathered once per choice.
  struct HandIndex {
    uint64_t cards = 0;
    int perMonth[13] = {};
  };

  bool Captured(int number) const;
  bool OnField(const CFuda& card) const;
  // The other side's live record of id is one card from completion (or, for
  // a count yaku, complete).
  bool Threatens(int id) const;
  int Other() const;
  HandIndex IndexHand() const;
  int DiscardScore(int position, const HandIndex& held) const;

  CKoikoi& game_;
  int seat_;
};
