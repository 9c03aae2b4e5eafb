/*
 * Scores the game's state to pick a hand card, a field card and the answer to koi-koi for one
 * seat. NpcPlayTefuda comes first in a turn: it looks for a capture and leaves hand position,
 * candidate and captureChosen in the game, where NpcChooseBafuda picks them up. Without a capture
 * it chooses a discard. NpcIsBreakGame weighs threat, points and chances against a threshold. The
 * level decides how much is considered: card points at level 1, yaku weights from level 3, and the
 * progress of the records from level 4.
 */
#include "koikoi/game/KoikoiComputer.h"

#include <climits>
#include <span>

#include "koikoi/rules/KoikoiLevels.h"
#include "platform/DebugOutput.h"
#include "runtime/base/RandomGenerator.h"

namespace {

using namespace cards;

// Indexed by yaku id. The weight is added to the value of a card to capture and taken off the
// score of a card to discard.
constexpr int kWeight[14] = {0, 5, 10, 10, 15, 15, 20, 20, 15, 15, 10, 8, 8, 0};
// Indexed by level; a decision value at or below the entry stops. A value of 0 goes on at level 1
// (-150) but stops at level 4 (50).
constexpr int kStopThreshold[12] = {0, -150, -120, -40, 50, -100, 10, -10, 80, -80, 100, 120};

// The human's threat by yaku id: a field card feeding a live record, and a
// live record alone; the sake-cup entries in mode 0 and in the other modes.
struct Threat {
  int fieldCard;
  int fieldCardMode1;
  int record;
  int recordMode1;
};
constexpr Threat kThreat[kYakuIdCount] = {
    {0, 0, 0, 0},       {30, 30, 20, 20},   {30, 30, 20, 20},   {30, 30, 20, 20},   {180, 180, 120, 120},
    {180, 180, 120, 120}, {150, 90, 100, 60}, {150, 90, 100, 60}, {150, 150, 100, 100}, {180, 180, 120, 120},
    {240, 240, 160, 160}, {300, 300, 200, 200}, {450, 450, 300, 300},
};

// Points of a complete list or bright yaku, sake cups by mode.
int YakuPoints(int id, int sakeCupMode) {
  switch (id) {
    case kAkatan: case kAotan: case kSankou: return 6;
    case kTsukimizake: case kHanamizake: return sakeCupMode == 0 ? 5 : 3;
    case kInoshikacho: return 5;
    case kAmeShikou: return 8;
    case kShikou: return 10;
    case kGokou: return 15;
    default: return 0;
  }
}

}  // namespace

KoikoiComputer::KoikoiComputer(CKoikoi& game, int seat) : game_(game), seat_(seat) {}

int KoikoiComputer::Level() const { return KoikoiLevelOf(seat_); }

int KoikoiComputer::Other() const { return seat_ == 0 ? 1 : 0; }

int KoikoiComputer::NpcPlayTefuda(bool* wait) {
  game_.AnalyseTefuda(game_.current);
  // Must be cleared before the search, which sets it only on success. A leftover 1 would make
  // NpcChooseBafuda return the candidate of an earlier choice.
  game_.captureChosen = 0;
  int position;
  NpcMessage message;
  if (NpcSearchCapture()) {
    position = game_.npcHandPosition;
    message = NpcMessage::kHandCardCaptures;
  } else {
    position = NpcChooseTefuda();
    message = NpcMessage::kHandCardDiscarded;
  }
  game_.chosenHandPosition = position;
  // Speaks about once in three plays. *wait is set to true but never to false, so the caller has
  // to initialise it; a null wait is allowed.
  if (game_.Random().Next() % 3 == 0) {
    game_.SayNpcMessage(seat_, message);
    if (wait) *wait = true;
  }
  return position;
}

int KoikoiComputer::NpcSearchCapture() {
  const int who = game_.current;
  const int level = Level();
  int bestScore = INT_MIN;
  int bestHand = -1;
  int bestCandidate = 0;
  // A hand card of a month the field lacks matches nothing; its search is
  // left out when it would only empty the game's last result. The turned
  // card's search speaks, so it is always made.
  const bool handSearch = game_.phase == 0;
  const uint32_t fieldMonths = handSearch ? game_.FieldMonths() : 0;
  for (int h = 0; h < game_.handCount[who]; ++h) {
    const CFuda& card = game_.hand[who][h];
    // index >> 2 is the month counted from 0, the bit to test in the field's mask: card 13 tests
    // bit 3.
    if (handSearch && (!card.IsCard() || (fieldMonths >> (card.index >> 2) & 1) == 0)) {
      game_.matchResult = 0;
      game_.candidateCount = 0;
      continue;
    }
    // Each search leaves its candidates in the game, so they are scored before the next hand card
    // is searched.
    int result = game_.SearchTorifuda(h, nullptr);
    if (result == 0) continue;
    int count = game_.candidateCount;
    // Level 1 takes the first hand card that captures. Of two ordinary candidates it takes the
    // second only if that one has more points.
    if (level == 1) {
      int chosen = 0;
      if ((result & (CHanafuda::kEqualPairBit | CHanafuda::kThreeBit)) == 0 && count == 2 &&
          game_.field[game_.candidates[1]].GetPoint() > game_.field[game_.candidates[0]].GetPoint()) {
        chosen = 1;
      }
      bestHand = h;
      bestCandidate = chosen;
      break;
    }
    const int handValue = CardValue(card);
    // Below level 3 both card values are 0 and the penalty alone decides. As >= lets a later tie
    // win, penalties of 0, 20 and 0 pick the third hand card.
    const int penalty = CapturePenalty(card, result);
    for (int c = 0; c < count; ++c) {
      int score = handValue + CardValue(game_.field[game_.candidates[c]]) - penalty;
      if (score >= bestScore) {
        bestScore = score;
        bestHand = h;
        bestCandidate = c;
      }
    }
  }
  if (bestHand < 0) return 0;
  game_.captureChosen = 1;
  game_.npcHandPosition = bestHand;
  game_.npcCandidate = bestCandidate;
  return 1;
}

int KoikoiComputer::CapturePenalty(const CFuda& handCard, int result) const {
  if (game_.uncaptured[handCard.GetMonth()] == 2) return 20;
  if (result & CHanafuda::kThreeBit) return 15;
  return 0;
}

// Gives 0 for a position outside the hand. It indexes the hand on every call, which
// NpcChooseTefuda avoids by indexing once for the whole choice.
int KoikoiComputer::DiscardScore(int position) const {
  if (position < 0 || position >= game_.handCount[seat_]) return 0;
  return DiscardScore(position, IndexHand());
}

// Sets one bit per card index and counts by month. Months run from 1, so perMonth has 13 places
// and place 0 goes unused by them.
KoikoiComputer::HandIndex KoikoiComputer::IndexHand() const {
  HandIndex held;
  for (int i = 0; i < game_.handCount[seat_]; ++i) {
    const CFuda& card = game_.hand[seat_][i];
    if (!card.IsCard()) continue;
    held.cards |= uint64_t{1} << card.index;
    ++held.perMonth[card.GetMonth()];
  }
  return held;
}

int KoikoiComputer::DiscardScore(int position, const HandIndex& held) const {
  const CFuda& card = game_.hand[seat_][position];
  const int level = Level();
  const int m = card.GetMonth();
  // The more cards of the month are still uncaptured, the sooner the card is thrown; one already
  // shown in the hand is thrown slightly later.
  int score = game_.uncaptured[m];
  if (card.IsCard() && game_.cardState[card.index] == CHanafuda::kShownInHand) score -= 1;
  if (level < 4) return score;
  // Every uncaptured card of the month is in this hand, so no other seat can take the discard with
  // a match. 256 puts it ahead of the other scores, which start at the uncaptured count and only
  // fall.
  if (game_.uncaptured[m] == held.perMonth[m]) return 256;
  // Looks at the month's cards that others could still gain: month 4 means numbers 12 to 15, less
  // those held or captured. Each open yaku they feed lowers the score, so the discard gives away
  // less.
  for (int n = 0; n < 4; ++n) {
    int number = (m - 1) * 4 + n;
    if (number < 0 || (held.cards >> number & 1) != 0 || game_.cardState[number] == CHanafuda::kCaptured) {
      continue;
    }
    const CardYakuIds& ids = kCardYaku[number];
    for (int k = 0; k < ids.count; ++k) {
      int id = ids.ids[k];
      if (game_.yakuBlocked[id]) continue;
      score -= kWeight[id];
      // With a weight of 10 and another seat in reach, the level 5 loss is 10 + 20 = 30.
      if (level >= 5) score -= YakuWeight(id);
    }
  }
  return score;
}

// Level 1 throws the card with the fewest points, higher levels the one with the best discard
// score. Ties go to the later card, and an empty hand gives 0.
int KoikoiComputer::NpcChooseTefuda() {
  const int n = game_.handCount[seat_];
  int best = 0;
  if (Level() == 1) {
    int lowest = INT_MAX;
    for (int i = 0; i < n; ++i) {
      int point = game_.hand[seat_][i].GetPoint();
      if (point <= lowest) {
        lowest = point;
        best = i;
      }
    }
    return best;
  }
  int bestScore = INT_MIN;
  const HandIndex held = IndexHand();
  for (int i = 0; i < n; ++i) {
    int score = DiscardScore(i, held);
    if (score >= bestScore) {
      bestScore = score;
      best = i;
    }
  }
  return best;
}

int KoikoiComputer::NpcChooseBafuda() {
  // A capture already weighed by NpcSearchCapture takes priority, so that its hand card and field
  // card stay together. Otherwise the candidate with the most points is taken, the first one on a
  // tie.
  if (game_.captureChosen) return game_.npcCandidate;
  if (game_.phase == 1) return NpcChooseBafudaForYamafuda();
  int best = 0;
  for (int c = 1; c < game_.candidateCount; ++c) {
    if (game_.field[game_.candidates[c]].GetPoint() > game_.field[game_.candidates[best]].GetPoint()) best = c;
  }
  return best;
}

int KoikoiComputer::NpcChooseBafudaForYamafuda() {
  if (game_.candidateCount <= 1 || (game_.matchResult & CHanafuda::kThreeBit)) return 0;
  const CFuda& turned = game_.turned;
  int base = CardValue(turned) - (game_.uncaptured[turned.GetMonth()] == 2 ? 20 : 0);
  int best = 0;
  int bestScore = INT_MIN;
  for (int c = 0; c < game_.candidateCount; ++c) {
    int score = base + CardValue(game_.field[game_.candidates[c]]);
    // Here the first of equal candidates stays, unlike in NpcSearchCapture. Below level 3 every
    // candidate is equal, so the result is 0.
    if (score > bestScore) {
      bestScore = score;
      best = c;
    }
  }
  return best;
}

// At level 3, a card feeding yaku 2 and 9 is worth 10 + 15 = 25 if neither is blocked. From level
// 4 the state of each yaku is added.
int KoikoiComputer::CardValue(const CFuda& card) const {
  if (!card.IsCard()) return 0;
  const int level = Level();
  if (level < 3) return 0;
  const CardYakuIds& ids = kCardYaku[card.index];
  int value = 0;
  for (int k = 0; k < ids.count; ++k) {
    int id = ids.ids[k];
    if (game_.yakuBlocked[id]) continue;
    value += kWeight[id];
    if (level >= 4) value += YakuStateBonus(id);
  }
  return value;
}

int KoikoiComputer::YakuStateBonus(int id) const {
  const YakuProgress& own = game_.progress[seat_][id];
  // A count yaku keeps gaining points after completion, so a complete one earns the largest bonus.
  // These returns come before the other seats are looked at; without own progress the general rule
  // below applies.
  if (id >= kKasu && id <= kTane) {
    if (own.complete) return 40;
    if (own.reach) return 20;
    if (own.twoMissing) return 10;
  }
  if (game_.yakuBlocked[id]) return 0;
  int bonus = 0;
  if (own.Alive()) {
    if (own.reach) {
      bonus = 20;
    } else if (own.twoMissing) {
      bonus = 10;
    }
  }
  const bool keen = Level() == 6;
  // Adds the value of denying the yaku to others. If the seat and one opponent are both in reach,
  // the bonus is 20 + 40 = 60, or 20 + 80 = 100 at level 6.
  for (int p = 0; p <= game_.lastPlayer; ++p) {
    if (p == seat_) continue;
    const YakuProgress& record = game_.progress[p][id];
    if (!record.Alive()) continue;
    if (record.reach) {
      bonus += keen ? 80 : 40;
    } else if (record.twoMissing) {
      bonus += keen ? 40 : 10;
    }
  }
  return bonus;
}

int KoikoiComputer::YakuWeight(int id) const { return ScaleByOtherProgress(id, kWeight); }

// The first other seat whose live record is in reach or two short decides, starting after this
// seat. A table value of 15 becomes 30 in reach, 15 when two are missing and 7 otherwise, as the
// half rounds down.
int KoikoiComputer::ScaleByOtherProgress(int id, const int* table) const {
  const int players = game_.lastPlayer + 1;
  for (int step = 1; step < players; ++step) {
    // (seat_ + step) % players without the division.
    int other = seat_ + step;
    while (other >= players) other -= players;
    const YakuProgress& record = game_.progress[other][id];
    if (!record.Alive()) continue;
    if (record.reach) return table[id] * 2;
    if (record.twoMissing) return table[id];
  }
  return table[id] >> 1;
}

bool KoikoiComputer::Captured(int number) const { return game_.cardState[number] == CHanafuda::kCaptured; }

bool KoikoiComputer::OnField(const CFuda& card) const {
  for (int slot = 0; slot < game_.fieldSize; ++slot) {
    if (game_.field[slot].IsCard() && game_.field[slot] == card) return true;
  }
  return false;
}

// Rates from 0 to 100 how likely the seat is to get the card. It gives 50 when the month's last
// two cards are both in hand, this one included. A field card gives 100 if no other seat can hold
// a match: either the only other card left is in hand, or all three others are. A contested field
// card gives 30, and one without a match in hand 20.
int KoikoiComputer::CardChance(const CFuda& card) const {
  const int m = card.GetMonth();
  const int held = game_.CountTefudaMonth(seat_, m);
  const bool twoLeft = game_.uncaptured[m] == 2;
  if (card.IsCard() && game_.FindTefuda(seat_, card.index) >= 0 && held == 2 && twoLeft) return 50;
  if (OnField(card)) {
    if (held > 0) return twoLeft || held == 3 ? 100 : 30;
    return 20;
  }
  return held > 0 ? 20 : 0;
}

bool KoikoiComputer::Threatens(int id) const {
  const YakuProgress& record = game_.progress[Other()][id];
  if (!record.Alive()) return false;
  // A complete count yaku still threatens, because each further card adds a point. The other yaku
  // stop being a threat once complete.
  if (id <= kTane) return record.complete != 0 || record.reach != 0;
  return record.reach != 0 && record.complete == 0;
}

// A field card counts once for each threatened yaku it feeds. In mode 0, one feeding yaku 4 and 10
// gives 180 + 240 = 420, and the records are not added. With no such card on the field, the same
// two records give 120 + 160 = 280.
int KoikoiComputer::ThreatScore() const {
  const bool modeZero = game_.Rule().sakeCupMode == 0;
  int bc = 0;
  for (int slot = 0; slot < game_.fieldSize; ++slot) {
    const CFuda& card = game_.field[slot];
    if (!card.IsCard()) continue;
    const CardYakuIds& ids = kCardYaku[card.index];
    for (int k = 0; k < ids.count; ++k) {
      const int id = ids.ids[k];
      if (Threatens(id)) bc += modeZero ? kThreat[id].fieldCard : kThreat[id].fieldCardMode1;
    }
  }
  if (bc != 0) return bc;
  for (int id = kKasu; id <= kGokou; ++id) {
    if (Threatens(id)) bc += modeZero ? kThreat[id].record : kThreat[id].recordMode1;
  }
  return bc;
}

int KoikoiComputer::PointsScore() const {
  const int mode = game_.Rule().sakeCupMode;
  int x = 0;
  const int chaff = game_.pileCount[seat_][kChaff];
  const int ribbons = game_.pileCount[seat_][kRibbon];
  const int animals = game_.pileCount[seat_][kAnimal];
  // The tenth chaff card and the fifth ribbon or animal score 1, each further one 1 more: 11 chaff
  // and 5 ribbons give 2 + 1 = 3.
  if (chaff >= 10) x += chaff - 9;
  if (ribbons >= 5) x += ribbons - 4;
  if (animals >= 5) x += animals - 4;
  // A record superseded by a larger bright yaku is dead: only the points the
  // seat would score count.
  for (int id = kAkatan; id <= kGokou; ++id) {
    const YakuProgress& record = game_.progress[seat_][id];
    if (record.complete && record.Alive()) x += YakuPoints(id, mode);
  }
  return x;
}

namespace {

// A walk through a yaku's missing cards stops after the first card of this
// chance.
constexpr int kLastChance = 20;

// The cards a count yaku (chaff, ribbons, animals) is made of.
std::span<const int> CountYakuCards(int id) {
  if (id == kKasu) return kChaffCards;
  if (id == kTan) return kRibbonCards;
  return kAnimalCards;
}

}  // namespace

// The walk stops at the first chance of exactly 20, so the order of the card list matters: chances
// of 30, 0, 20 and 100 sum to 50.
int KoikoiComputer::CountYakuChance(int id) const {
  int yz = 0;
  for (const int number : CountYakuCards(id)) {
    if (Captured(number)) continue;
    const int chance = CardChance(CFuda(number));
    yz += chance;
    if (chance == kLastChance) break;
  }
  return yz;
}

int KoikoiComputer::ListYakuChance(int id, const YakuProgress& record) const {
  for (int i = 0; i < record.needed; ++i) {
    if (record.cards[i] & YakuProgress::kHeldBit) continue;
    // Only the first missing card is weighed, as ChanceScore asks for a yaku in reach. Five points
    // and a chance of 100 give 500. Its held bit is clear here, so the entry serves as a card
    // number.
    return YakuPoints(id, game_.Rule().sakeCupMode) * CardChance(CFuda(record.cards[i]));
  }
  return 0;
}

int KoikoiComputer::BrightYakuChance(int id) const {
  const int points = YakuPoints(id, game_.Rule().sakeCupMode);
  int yz = 0;
  switch (id) {
    case kSankou:
      for (const int number : kBrightCards) {
        if (number == kRainMan || Captured(number)) continue;
        const int chance = CardChance(CFuda(number));
        yz += points * chance;
        if (chance == kLastChance) break;
      }
      break;
    case kAmeShikou:
      // While the rain man is missing, it alone decides the chance. Once captured, the other four
      // brights count just as for kShikou, hence the fallthrough.
      if (!Captured(kRainMan)) return points * CardChance(CFuda(kRainMan));
      [[fallthrough]];
    case kShikou:
      for (const int number : kBrightCards) {
        if (number != kRainMan && !Captured(number)) yz += points * CardChance(CFuda(number));
      }
      break;
    case kGokou:
      for (const int number : kBrightCards) {
        if (!Captured(number)) yz += points * CardChance(CFuda(number));
      }
      break;
    default: break;
  }
  return yz;
}

int KoikoiComputer::ChanceScore() const {
  int yz = 0;
  for (int id = kKasu; id <= kGokou; ++id) {
    const YakuProgress& record = game_.progress[seat_][id];
    if (!record.Alive()) continue;
    switch (id) {
      case kKasu: case kTan: case kTane:
        // A complete count yaku stays in the sum because more cards still add points, while a list
        // yaku counts only when in reach and incomplete.
        if (record.complete || record.reach) yz += CountYakuChance(id);
        break;
      case kAkatan: case kAotan: case kTsukimizake: case kHanamizake: case kInoshikacho:
        if (record.reach && !record.complete) yz += ListYakuChance(id, record);
        break;
      default:
        yz += BrightYakuChance(id);
        break;
    }
  }
  return yz;
}

KoikoiComputer::DecisionTerms KoikoiComputer::KoikoiTerms() const {
  DecisionTerms terms;
  terms.bc = ThreatScore();
  terms.x = PointsScore();
  terms.yz = ChanceScore();
  // Chances argue for going on; points already made and the threat argue for stopping. yz = 500, x
  // = 6 and bc = 120 give 500 - 120 - 120 + 20 = 280, above every threshold, so the seat goes on.
  terms.q = terms.yz - 20 * terms.x - terms.bc + 20;
  return terms;
}

// The level indexes the table directly and must be within 0 to 11.
bool KoikoiComputer::StopsAt(const DecisionTerms& terms, int level) { return terms.q <= kStopThreshold[level]; }

bool KoikoiComputer::NpcKoikoiDecision() const {
  // With an empty hand there is no card left to play for more, so it stops without working out the
  // terms.
  if (game_.handCount[seat_] == 0) return true;
  const DecisionTerms terms = KoikoiTerms();
  DebugPrintf("Q %d, X %d, Y_Z %d, B_C %d\n", terms.q, terms.x, terms.yz, terms.bc);
  return StopsAt(terms, Level());
}

bool KoikoiComputer::NpcIsBreakGame() {
  const bool stop = NpcKoikoiDecision();
  // The flag is written here and not in NpcKoikoiDecision, which can therefore be asked without
  // changing the game.
  if (!stop) game_.koikoiCalled[seat_] = 1;
  game_.SayNpcMessage(seat_, stop ? NpcMessage::kStops : NpcMessage::kCallsKoikoi);
  return stop;
}
