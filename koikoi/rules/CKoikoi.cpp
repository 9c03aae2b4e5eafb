/*
 * Carries a two-sided koi-koi match from set-up through its months to the final result. Each month
 * is dealt, checked for hand yaku, played and scored. Captures feed per-side progress records that
 * tell how near each yaku is, while CheckYaku works out the score afresh from the piles and does
 * not read those records. Both share the yaku ids and the optional rules. A month must be scored
 * before FinishOneGame, which moves month on, and one settled by a hand yaku is not scored a
 * second time.
 */
#include "koikoi/rules/CKoikoi.h"

#include <array>
#include <initializer_list>

#include "koikoi/rules/KoikoiOptions.h"
#include "koikoi/rules/KoikoiSceneLink.h"
#include "platform/DebugOutput.h"

namespace {

// What a count yaku needs and counts, by id; list yaku take their card list.
struct ProgressShape {
  // Cards that complete the yaku; 0 at the ids that have a card list, for which SetUpProgress does
  // not read this table.
  int needed;
  int kind;
};
constexpr ProgressShape kCountYaku[cards::kYakuIdCount] = {
    {0, 0}, {10, cards::kChaff}, {5, cards::kRibbon}, {5, cards::kAnimal}, {0, 0}, {0, 0}, {0, 0},
    {0, 0}, {0, 0},  {3, cards::kBright}, {4, cards::kBright}, {0, 0}, {0, 0},
};

constexpr int kTeyakuPoints = 6;

// The cards that compare equal to each card: same month, same point.
const std::array<uint64_t, cards::kCardCount>& SameFace() {
  // Built once, on the first call. n & ~3 is the first card of n's month, so only its four cards
  // are compared: for card 2 the 1-point cards are 2 and 3, which gives the mask 0xC.
  static const std::array<uint64_t, cards::kCardCount> table = [] {
    std::array<uint64_t, cards::kCardCount> faces{};
    for (int n = 0; n < cards::kCardCount; ++n) {
      for (int other = n & ~3; other < (n & ~3) + 4; ++other) {
        if (cards::kPointTable[other] == cards::kPointTable[n]) faces[n] |= uint64_t{1} << other;
      }
    }
    return faces;
  }();
  return table;
}

}  // namespace

CKoikoi::CKoikoi(KoikoiSceneLink* link, RandomSource* random) : CHanafuda(link, random) {
  lastPlayer = 1;
  handSize = 8;
  fieldSize = kFieldSize;
  waitVoice = 0;
  seWaited = KoikoiSound::kNone;
}

void CKoikoi::create(KoikoiOptions* matchOptions) {
  DebugPrintf("CKoikoi::areate() is called.\n");
  CHanafuda::create(matchOptions);
}

// deckSize must be set before ShuffleDeck, which shuffles that many cards, and the deck is already
// shuffled when the link starts the dealer decision.
void CKoikoi::initGameSub() {
  DebugPrintf("CKoikoi::initGameSub() is called.\n");
  deckSize = 48;
  if (link) link->initGame();
  monthsToPlay = Rule().monthsToPlay;
  reach = 0;
  ShuffleDeck();
  if (link) link->initOyakime();
  state = kStateOyakime;
}

// Empty slots are skipped, and the scan ends at the fourth card of a month.
bool CKoikoi::AnyMonthWholeOnField() const {
  int perMonth[13] = {};
  for (int slot = 0; slot < fieldSize; ++slot) {
    if (field[slot].IsCard() && ++perMonth[field[slot].GetMonth()] == 4) return true;
  }
  return false;
}

// Deals eight cards to each side and eight to the field, and starts over while the field holds all
// four cards of a month, since no hand could then capture them. What the cards determine is reset
// inside the loop, so a rejected deal leaves nothing behind; the yaku tables and koi-koi calls are
// cleared once before it.
void CKoikoi::Deal() {
  DebugPrintf("CKoikoi::Deal() is called.\n");
  for (int p = 0; p < kPlayerSlots; ++p) {
    for (int i = 0; i < kYakuSlots; ++i) {
      yakuId[p][i] = 0;
      yakuPoint[p][i] = 0;
    }
    yakuCount[p] = 0;
    yakuTotal[p] = 0;
    koikoiCalled[p] = 0;
  }
  teyakuMonth = 0;
  do {
    ClearTable();
    for (int m = 1; m <= 12; ++m) uncaptured[m] = 4;
    for (uint8_t& s : cardState) s = kHidden;
    for (auto& records : progress) {
      for (YakuProgress& record : records) record = YakuProgress();
    }
    handsExhausted = 0;
    // The side that is not the dealer receives cards first. Two NextPlayer calls per round bring
    // the turn back to it, and after the loop current is set to the dealer, who opens the play.
    current = dealer == 0 ? 1 : 0;
    phase = 0;
    for (int round = 0; round < 2; ++round) {
      for (int side = 0; side < 2; ++side) {
        for (int i = 0; i < 4; ++i) hand[current][handCount[current]++] = TakeYamafuda();
        NextPlayer();
      }
      for (int i = 0; i < 4; ++i) {
        CFuda card = TakeYamafuda();
        field[fieldFill++] = card;
        if (card.IsCard()) cardState[card.index] = kOnField;
      }
    }
  } while (AnyMonthWholeOnField());
  // Must follow the loop, because every deal blanks the records.
  SetUpProgress();
  current = dealer;
}

// Gives each side a fresh record for ids 1 to 12. yakuBlocked closes a yaku for both sides, dead
// closes it for one, so a yaku switched off by the rules gets both marks.
void CKoikoi::SetUpProgress() {
  CKoikoiRule rule = Rule();
  for (int id = 0; id < kProgressIds; ++id) {
    yakuBlocked[id] = 0;
    yakuHolder[id] = -1;
  }
  if (rule.sakeCupMode == 2) yakuBlocked[cards::kTsukimizake] = yakuBlocked[cards::kHanamizake] = 1;
  if (!rule.threeBright) yakuBlocked[cards::kSankou] = 1;
  if (!rule.rainFourBright) yakuBlocked[cards::kAmeShikou] = 1;
  for (int p = 0; p <= lastPlayer; ++p) {
    for (int id = 1; id <= 12; ++id) {
      YakuProgress& record = progress[p][id];
      record = YakuProgress();
      const cards::YakuCardList& list = cards::kYakuCards[id];
      if (list.count > 0) {
        record.needed = list.count;
        for (int i = 0; i < list.count; ++i) record.cards[i] = list.cards[i];
      } else {
        record.needed = kCountYaku[id].needed;
        record.kind = kCountYaku[id].kind;
      }
      // A two-card yaku starts out two short. Its first capture already leaves one missing, so
      // UpdateNpcYakuState would not set this mark for it.
      if (record.needed == 2) record.twoMissing = 1;
      if (yakuBlocked[id]) record.dead = 1;
    }
  }
}

int CKoikoi::PileCount(int who, int kind) const { return pileCount[who][kind]; }

int CKoikoi::BothPiles(int kind) const {
  int sum = 0;
  for (int p = 0; p <= lastPlayer; ++p) sum += pileCount[p][kind];
  return sum;
}

// A side's pile plus the cards in no pile is the most it can still reach. With 10 ribbons and 5
// needed, a side whose opponent holds 6 can get at most 4, so its record dies. Once both sides are
// dead the yaku is blocked and later calls return at once.
void CKoikoi::CheckCountYaku(int who, int id, int kind, int cardsOfKind, int needed) {
  if (yakuBlocked[id]) return;
  int remaining = cardsOfKind - BothPiles(kind);
  bool allDead = true;
  for (int p = 0; p <= lastPlayer; ++p) {
    YakuProgress& record = progress[p][id];
    if (record.Alive() && PileCount(p, kind) + remaining < needed) record.dead = 1;
    if (record.Alive()) allDead = false;
  }
  if (allDead) yakuBlocked[id] = 1;
}

// Brings the records up to date after a capture and returns what is worth announcing: kReach, or
// the value that ClaimListYaku stored. One card can advance several yaku, so its ids are handled
// in table order.
int CKoikoi::UpdateNpcYakuState(int who, const CFuda& card) {
  if (!card.IsCard()) return 0;
  const cards::CardYakuIds& ids = cards::kCardYaku[card.index];
  if (ids.count == 0) return 0;
  int value = 0;
  if (card.index == cards::kRainMan) {
    // With 雨四光 off, three other brights beside the rain man still make 三光.
    if (Rule().rainFourBright) progress[who][cards::kSankou].dead = 1;
    // CheckYaku does not give 四光 to four brights that include the rain man, and the other side can
    // no longer make 雨四光 without him.
    progress[who][cards::kShikou].dead = 1;
    for (int p = 0; p <= lastPlayer; ++p) {
      if (p != who) progress[p][cards::kAmeShikou].dead = 1;
    }
  }
  for (int k = 0; k < ids.count; ++k) {
    int id = ids.ids[k];
    YakuProgress& record = progress[who][id];
    // Counted for dead records too, so held stays the true number of captured cards.
    ++record.held;
    switch (id) {
      case cards::kKasu: CheckCountYaku(who, id, cards::kChaff, 24, 10); break;
      case cards::kTan: CheckCountYaku(who, id, cards::kRibbon, 10, 5); break;
      case cards::kTane: CheckCountYaku(who, id, cards::kAnimal, 9, 5); break;
      case cards::kSankou:
        if (!yakuBlocked[id]) {
          // Works out how many brights other than the rain man are still free. BothPiles includes
          // him once captured, so he is added back: with him and two others in the piles, 4 - 3 +
          // 1 leaves 2.
          int remaining = 4 - BothPiles(cards::kBright);
          if (cardState[cards::kRainMan] == kCaptured) ++remaining;
          bool allDead = true;
          for (int p = 0; p <= lastPlayer; ++p) {
            YakuProgress& r = progress[p][id];
            // held counts the brights other than the rain man.
            if (r.Alive() && r.held + remaining < 3) r.dead = 1;
            if (r.Alive()) allDead = false;
          }
          if (allDead) yakuBlocked[id] = 1;
        }
        break;
      case cards::kAmeShikou: CheckCountYaku(who, id, cards::kBright, 5, 4); break;
      default: ClaimListYaku(who, id, &value); break;
    }
    if (record.Alive()) {
      int missing = record.needed - record.held;
      if (missing == 0) {
        record.complete = 1;
        // The larger bright yaku replaces 三光. Ids 12 and 11 stand before 9 in the card's list, so
        // 三光 is already dead when its own turn comes.
        if (id == cards::kAmeShikou || id == cards::kShikou) progress[who][cards::kSankou].dead = 1;
        if (id == cards::kGokou) {
          progress[who][cards::kSankou].dead = 1;
          progress[who][cards::kShikou].dead = 1;
          progress[who][cards::kAmeShikou].dead = 1;
        }
      } else if (missing == 1) {
        // Only the first time a record comes within one card is reported, such as the fourth of
        // five ribbons. A value set by an earlier id of the same card is kept.
        if (!yakuBlocked[id] && !record.reach && value == 0) value = kReach;
        record.reach = 1;
      } else if (missing == 2) {
        record.twoMissing = 1;
      }
    }
    if (record.Alive() && record.cards[0] != 0) {
      for (int32_t& entry : record.cards) {
        if (entry == card.index) entry |= YakuProgress::kHeldBit;
      }
    }
  }
  // With one hand card or none left nothing is reported, but the records above have been updated
  // all the same.
  if (handCount[who] <= 1) return 0;
  return value;
}

void CKoikoi::EnterYaku(int who, int id, int points) {
  int at = AddYaku(who, id);
  yakuPoint[who][at] = points;
}

// Recounts every yaku from the piles, brings the table into line and returns -1 only if the total
// rose, otherwise 0. The new total is stored even when it fell, so the next call compares with the
// present state.
int CKoikoi::CheckYaku(int who) {
  CKoikoiRule rule = Rule();
  int t = 0;
  int chaff = pileCount[who][cards::kChaff];
  int ribbons = pileCount[who][cards::kRibbon];
  int animals = pileCount[who][cards::kAnimal];
  int brights = pileCount[who][cards::kBright];
  // HasTorifuda for each card asked below, from one pass over the piles.
  uint64_t piles[cards::kKindCount] = {};
  for (int kind = 0; kind < cards::kKindCount; ++kind) {
    uint64_t held = 0;
    for (int i = 0; i < pileCount[who][kind]; ++i) {
      const uint32_t number = static_cast<uint32_t>(pile[who][kind][i].index);
      // All ones for a card number below 48, otherwise zero. An index of -1 becomes a huge
      // unsigned number: & 63 keeps the shift legal and this mask drops the bit.
      const uint64_t valid = 0 - static_cast<uint64_t>(number < cards::kCardCount);
      held |= (uint64_t{1} << (number & 63)) & valid;
    }
    piles[kind] = held;
  }
  const std::array<uint64_t, cards::kCardCount>& faces = SameFace();
  // Looks only in the pile of the card's own kind, which is enough because cards with the same
  // month and points also share their kind.
  auto has = [&](int number) { return (piles[cards::kKindTable[number]] & faces[number]) != 0; };
  // Counted rather than chained with &&: no branch per card.
  auto hasAll = [&](int a, int b, int c) { return has(a) + has(b) + has(c) == 3; };

  // Ids counted this time; an entry left from an earlier look (a 三光 that
  // two brights in one turn made into 五光) goes, so the table lists exactly
  // what the total counts.
  uint32_t counted = 0;
  auto enter = [&](int id, int points) {
    EnterYaku(who, id, points);
    counted |= 1u << id;
    t += points;
  };
  // The tenth chaff card is worth 1 point and each further one adds 1, so 12 cards give 3. Ribbons
  // and animals grow likewise from their fifth card.
  if (chaff >= 10) enter(cards::kKasu, chaff - 9);
  if (ribbons >= 5) enter(cards::kTan, ribbons - 4);
  if (animals >= 5) enter(cards::kTane, animals - 4);
  // Scored on top of タン: five ribbons that include these three give 1 + 6 points.
  if (hasAll(1, 5, 9)) enter(cards::kAkatan, 6);
  if (hasAll(21, 37, 33)) enter(cards::kAotan, 6);
  if (hasAll(20, 24, 36)) enter(cards::kInoshikacho, 5);
  if (rule.sakeCupMode != 2 && has(cards::kSakeCup)) {
    int points = rule.sakeCupMode == 0 ? 5 : 3;
    // Both can count at once, so the cup with the March and August brights gives 10 points in mode
    // 0.
    if (has(8)) enter(cards::kHanamizake, points);
    if (has(28)) enter(cards::kTsukimizake, points);
  }
  // Brights grow in place: the entry of a smaller bright yaku becomes the
  // larger one.
  auto bright = [&](int id, int points, std::initializer_list<int> smaller) {
    for (int from : smaller) {
      int at = FindYaku(who, from);
      if (at < 0) continue;
      yakuId[who][at] = id;
      yakuPoint[who][at] = points;
      counted |= 1u << id;
      t += points;
      return;
    }
    enter(id, points);
  };
  const bool rainMan = has(cards::kRainMan);
  // The brights other than the rain man; with 雨四光 off, three of them
  // beside the rain man still make 三光.
  const int plainBrights = brights - (rainMan ? 1 : 0);
  // At most one bright yaku counts, the largest first. Three brights that include the rain man
  // make nothing, since plainBrights is then 2.
  if (brights == 5) {
    bright(cards::kGokou, 15, {cards::kShikou, cards::kAmeShikou, cards::kSankou});
  } else if (brights == 4 && !rainMan) {
    bright(cards::kShikou, 10, {cards::kSankou});
  } else if (brights == 4 && rule.rainFourBright) {
    bright(cards::kAmeShikou, 8, {cards::kSankou});
  } else if (plainBrights == 3 && rule.threeBright) {
    enter(cards::kSankou, 6);
  }
  for (int i = yakuCount[who] - 1; i >= 0; --i) {
    const int id = yakuId[who][i];
    // The range test comes first because shifting a 32-bit value by an id outside 0 to 31 is
    // undefined.
    if (id < 0 || id >= 32 || (counted >> id & 1) == 0) RemoveYaku(who, id);
  }
  const int previous = yakuTotal[who];
  yakuTotal[who] = t;
  // Only a total that grew asks for a decision; one that fell has nothing to
  // call koi-koi on.
  if (t <= previous) return 0;
  if (link) {
    link->KoikoiVoice(KoikoiSound::kYaku, 0);
    link->KoikoiWait(1500, 0);
  }
  if (IsComputer(who)) SayNpcMessage(who, NpcMessage::kYakuChanged);
  return -1;
}

// Looks at both hands before deciding, because both sides can hold a hand yaku in the same month.
// Returns 1 when the month has been settled here, with points and dealer already updated.
int CKoikoi::CheckTeyaku() {
  if (!Rule().handYaku) return 0;
  int human = CheckTeyakuOf(0);
  int computerSide = CheckTeyakuOf(1);
  if (human == 0 && computerSide == 0) return 0;
  if (link) {
    link->KoikoiVoice(KoikoiSound::kYaku, 0);
    link->KoikoiWait(2000, 0);
  }
  ScoreTeyaku();
  return 1;
}

// Needs the full hand as dealt. Four cards of one month make 手四, which goes before くっつき. Four
// pairs fill all eight cards; three cards of a month do not count as a pair. Type and points are
// cleared first so that last month's values are not scored again.
int CKoikoi::CheckTeyakuOf(int who) {
  teyakuType[who] = 0;
  teyakuPoint[who] = 0;
  int perMonth[13] = {};
  for (int i = 0; i < handCount[who]; ++i) {
    if (hand[who][i].IsCard()) ++perMonth[hand[who][i].GetMonth()];
  }
  int type = 0;
  int pairs = 0;
  for (int m = 1; m <= 12; ++m) {
    if (perMonth[m] == 4 && type == 0) type = cards::kTeshi;
    if (perMonth[m] == 2) ++pairs;
  }
  if (type == 0 && pairs == 4) type = cards::kKuttsuki;
  if (type == 0) return 0;
  teyakuMonth = 1;
  teyakuType[who] = type;
  teyakuPoint[who] = kTeyakuPoints;
  if (IsComputer(who)) {
    ShowTefuda(who);
    SortTefuda(who);
    if (link) link->redrawTefuda(who, 0);
    SayNpcMessage(who, NpcMessage::kYakuChanged);
  }
  return type;
}

// Each side gets its own points. A single holder becomes the dealer; if both hold a hand yaku, the
// deal changes sides.
void CKoikoi::ScoreTeyaku() {
  if (month < 0 || month >= kMonthSlots) return;
  for (int p = 0; p <= lastPlayer; ++p) {
    monthScore[p][month] = teyakuPoint[p];
    total[p] += teyakuPoint[p];
  }
  teyakuMonth = 1;
  bool human = teyakuType[0] != 0;
  bool other = teyakuType[1] != 0;
  if (human && other) {
    dealer = dealer == 0 ? 1 : 0;
  } else if (human) {
    dealer = 0;
  } else if (other) {
    dealer = 1;
  }
}

// Credits the month to current, so it must run while the side that ended the month still has the
// turn. An exhausted month scores nothing and leaves the dealer unchanged.
void CKoikoi::ScoreMonth() {
  DebugPrintf("CKoikoi::ScoreMonth() is called.\n");
  if (teyakuMonth || handsExhausted) return;
  CKoikoiRule rule = Rule();
  if (month < 0 || month >= kMonthSlots) return;
  int s = yakuTotal[current];
  // Tested before the koi-koi doubling, so 6 points become 12 and not 24, while 7 with both rules
  // on become 28.
  if (rule.doubleOver7 && s >= 7) s *= 2;
  if (rule.doubleAfterKoikoi) {
    for (int p = 0; p <= lastPlayer; ++p) {
      if (p != current && koikoiCalled[p]) {
        s *= 2;
        break;
      }
    }
  }
  monthScore[current][month] = s;
  total[current] += s;
  dealer = current;
}

// Counts the month as played and returns 0 while others remain. At the end it sets the winner,
// lets the computer seats speak and records the totals, the last even without a link.
int CKoikoi::FinishOneGame() {
  DebugPrintf("CKoikoi::FinishOneGame() is called.\n");
  ++month;
  if (month < monthsToPlay) return 0;
  // A tie goes to the human.
  bool humanAhead = total[0] >= total[1];
  winner = humanAhead ? 0 : 2;
  const NpcMessage message = humanAhead ? NpcMessage::kMatchWon : NpcMessage::kMatchLost;
  const KoikoiSound sound = humanAhead ? KoikoiSound::kMatchWon : KoikoiSound::kMatchLost;
  for (int p = 0; p <= lastPlayer; ++p) {
    if (IsComputer(p)) SayNpcMessage(p, message);
  }
  if (link) link->KoikoiVoice(sound, 0);
  seWaited = sound;
  if (options) {
    for (int p = 0; p <= lastPlayer; ++p) options->RecordResult(p, total[p]);
  }
  return 1;
}
