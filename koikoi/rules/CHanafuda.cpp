/*
 * Holds the table of a match (deck, field, hands, captured piles, yaku lists) and the moves on it.
 * For each played card a search of the field leaves matchResult and candidates behind;
 * UpdateTorifuda then captures by them, or PutOnBafuda lays the card down. Both get the card from
 * PlayedCard, where phase decides between the chosen hand card and the turned deck card. Captures
 * raise reach, which CheckReachorStopMessage turns into remarks and clears.
 */
#include "koikoi/rules/CHanafuda.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <iterator>

#include "koikoi/rules/KoikoiOptions.h"
#include "koikoi/rules/KoikoiSceneLink.h"
#include "koikoi/rules/ShellSortIndex.h"
#include "platform/DebugOutput.h"
#include "runtime/base/RandomGenerator.h"

namespace {

// Empties N cards with whole-word stores: an assignment per card stores the
// fields one by one around the padding byte.
template <size_t N>
void ClearCards(CFuda* first) {
  // The empty card has index -1, so filling with zero bytes would put card 0 in the slots instead.
  // The byte copy needs CFuda to stay trivially copyable.
  static constexpr CFuda kEmpty;
  for (size_t i = 0; i < N; ++i) std::memcpy(static_cast<void*>(first + i), &kEmpty, sizeof(CFuda));
}

}  // namespace

CHanafuda::CHanafuda(KoikoiSceneLink* link, RandomSource* random)
    : link(link), random(random ? random : &ProgramRandom()) {
  // Seat 0 is a valid holder, so "nobody yet" has to be -1; ClaimListYaku tests for it.
  for (int id = 0; id < kProgressIds; ++id) yakuHolder[id] = -1;
}

CHanafuda::~CHanafuda() = default;

// Only the pointer is kept: the options must outlive their use here, and Rule() asks them anew at
// each call.
void CHanafuda::create(KoikoiOptions* matchOptions) {
  DebugPrintf("CHanafuda::create() is called.\n");
  options = matchOptions;
}

void CHanafuda::initGame() {
  DebugPrintf("CHanafuda::initGame() is called.\n");
  month = 0;
  for (int p = 0; p < kPlayerSlots; ++p) {
    total[p] = 0;
    for (int m = 0; m < kMonthSlots; ++m) monthScore[p][m] = 0;
  }
  initGameSub();
}

// Before create() has been given options, this answers a default-built rule.
CKoikoiRule CHanafuda::Rule() const { return options ? options->Rule() : CKoikoiRule(); }

// The generator is seeded once per match by its caller: a redeal must get a
// new deck at once, so nothing here reseeds it.
void CHanafuda::Shuffle(int n) {
  if (n > kDeckSlots) n = kDeckSlots;
  if (n < 0) n = 0;
  // The numbers not yet taken, in order. Taking one moves the rest down by a
  // copy of fixed size (no call, no branch); the array has room for it.
  uint8_t order[2 * kDeckSlots] = {};
  for (int i = 0; i < n; ++i) order[i] = static_cast<uint8_t>(i);
  // For n = 3 the order starts as 0 1 2. A draw of r = 1 puts card 1 in deck[0] and leaves 0 2;
  // then r = 0 puts card 0 in deck[1], and the last card, 2, follows after the loop without a
  // draw. A shuffle thus uses n - 1 numbers of the generator.
  for (int k = n - 1; k >= 1; --k) {
    int r = random->Next() % (k + 1);
    deck[n - 1 - k] = CFuda(order[r]);
    uint8_t rest[kDeckSlots];
    // r is at most kDeckSlots - 1, so the last byte read is order[2 * kDeckSlots - 1]. The copy
    // goes through rest because source and target overlap.
    std::memcpy(rest, order + r + 1, sizeof rest);
    std::memcpy(order + r, rest, sizeof rest);
  }
  if (n > 0) deck[n - 1] = CFuda(order[0]);
  deckPosition = 0;
  deckRemaining = n;
  deckLast = n - 1;
}

void CHanafuda::ClearTable() {
  ShuffleDeck();
  ClearCards<kFieldSlots>(field);
  fieldFill = 0;
  ClearCards<kPlayerSlots * kHandSlots>(&hand[0][0]);
  std::fill(std::begin(handCount), std::end(handCount), 0);
  ClearCards<kPlayerSlots * cards::kKindCount * kPileSlots>(&pile[0][0][0]);
  std::fill(&pileCount[0][0], &pileCount[0][0] + kPlayerSlots * cards::kKindCount, 0);
  // Lets a computer seat announce its reach again on the new table.
  npcReachSaid = 0;
}

// With no card left it returns the empty card and moves nothing.
CFuda CHanafuda::TakeYamafuda() {
  if (deckRemaining <= 0 || deckPosition >= deckSize) return CFuda();
  --deckRemaining;
  return deck[deckPosition++];
}

CFuda CHanafuda::PullYamafuda() {
  // A new deck card starts its own capture, so the choice made for the card before it must not
  // carry over.
  captureChosen = 0;
  turned = TakeYamafuda();
  return turned;
}

// Offset 0 is the card that would be drawn next. With deckPosition 10 and deckLast 47, offset 2
// takes deck[12], moves 13..47 down by one and leaves deckLast at 46. deckPosition stays, as the
// cards before the gap have not moved.
CFuda CHanafuda::TakeYamafudaAt(int offset) {
  int at = deckPosition + offset;
  if (offset < 0 || deckRemaining <= 0 || at > deckLast) return CFuda();
  CFuda card = deck[at];
  for (int i = at; i < deckLast; ++i) deck[i] = deck[i + 1];
  deck[deckLast] = CFuda();
  --deckLast;
  --deckRemaining;
  return card;
}

void CHanafuda::SortTefuda(int who) {
  int32_t keys[kHandSlots];
  int32_t order[kHandSlots];
  int n = handCount[who];
  for (int i = 0; i < n; ++i) {
    const CFuda& card = hand[who][i];
    // The flags lie above the card number, so they outweigh it in the order and can be read back
    // afterwards: card 5, shown and without flag2, becomes 0x8005. Each counted slot must hold a
    // real card, as an index of -1 would fill all the bits.
    keys[i] = card.index | (card.shown == 1 ? 0x8000 : 0) | (card.flag2 == 1 ? 0x4000 : 0);
  }
  ShellSortIndex(keys, order, n, false);
  for (int i = 0; i < n; ++i) {
    // The card is rebuilt from its key, so anything the key does not carry comes back at its
    // default.
    CFuda card(keys[i] & 0xFF);
    card.shown = (keys[i] & 0x8000) ? 1 : 0;
    card.flag2 = (keys[i] & 0x4000) ? 1 : 0;
    hand[who][i] = card;
  }
}

// Closes the gap, so the cards always fill positions 0 to handCount - 1. Positions behind the
// removed card shift down by one, and any remembered from before no longer fit. A position outside
// the hand changes nothing.
void CHanafuda::RemoveTefuda(int who, int position) {
  int n = handCount[who];
  if (position < 0 || position >= n) return;
  for (int i = position; i < n - 1; ++i) hand[who][i] = hand[who][i + 1];
  hand[who][n - 1] = CFuda();
  --handCount[who];
}

void CHanafuda::ShowTefuda(int who) {
  for (int i = 0; i < handCount[who]; ++i) {
    hand[who][i].shown = 1;
    if (hand[who][i].IsCard()) cardState[hand[who][i].index] = kShownInHand;
  }
}

// Builds its tables from nothing each time. They are a snapshot of the hand and do not follow
// later changes, so call it again after the hand has changed.
void CHanafuda::AnalyseTefuda(int who) {
  ClearCards<kMonthSlots * 4>(&handByMonth[who][0][0]);
  std::fill(std::begin(handMonthCount[who]), std::end(handMonthCount[who]), 0);
  std::fill(std::begin(handKindCount[who]), std::end(handKindCount[who]), 0);
  std::fill(std::begin(handKind2Count[who]), std::end(handKind2Count[who]), 0);
  for (int i = 0; i < handCount[who]; ++i) {
    const CFuda& card = hand[who][i];
    if (!card.IsCard()) continue;
    // Months count from 1 but the rows from 0: card 7 is month 2 and goes to row 1.
    int m = card.GetMonth() - 1;
    handByMonth[who][m][handMonthCount[who][m]++] = card;
    ++handKindCount[who][card.GetKind()];
    ++handKind2Count[who][card.GetKind2()];
  }
}

// Compares month and point, so either chaff card of a month answers for the other; FindTefuda
// compares the exact number.
bool CHanafuda::HasTefuda(int who, const CFuda& card) const {
  for (int i = 0; i < handCount[who]; ++i) {
    if (hand[who][i] == card) return true;
  }
  return false;
}

int CHanafuda::FindTefuda(int who, int number) const {
  for (int i = 0; i < handCount[who]; ++i) {
    if (hand[who][i].index == number) return i;
  }
  return -1;
}

int CHanafuda::CountTefudaMonth(int who, int m) const {
  int count = 0;
  for (int i = 0; i < handCount[who]; ++i) {
    if (hand[who][i].IsCard() && hand[who][i].GetMonth() == m) ++count;
  }
  return count;
}

int CHanafuda::CountTefudaKind(int who, int kind) const {
  int count = 0;
  for (int i = 0; i < handCount[who]; ++i) {
    if (hand[who][i].IsCard() && hand[who][i].GetKind() == kind) ++count;
  }
  return count;
}

// Looks only in the pile of the card's own kind, since captures are filed by kind. The empty card
// has kind -1 and must leave before it is used as an index.
bool CHanafuda::HasTorifuda(int who, const CFuda& card) const {
  int kind = card.GetKind();
  if (kind < 0) return false;
  for (int i = 0; i < pileCount[who][kind]; ++i) {
    if (pile[who][kind][i] == card) return true;
  }
  return false;
}

int CHanafuda::CountTorifudaMonth(int who, int m) const {
  int count = 0;
  for (int k = 0; k < cards::kKindCount; ++k) {
    for (int i = 0; i < pileCount[who][k]; ++i) {
      if (pile[who][k][i].GetMonth() == m) ++count;
    }
  }
  return count;
}

// A yaku already listed keeps its place and its points; a new one starts with 0 points for the
// caller to fill in.
int CHanafuda::AddYaku(int who, int id) {
  int at = FindYaku(who, id);
  if (at >= 0) return at;
  if (yakuCount[who] >= kYakuSlots) return kYakuSlots - 1;
  at = yakuCount[who]++;
  yakuId[who][at] = id;
  yakuPoint[who][at] = 0;
  return at;
}

int CHanafuda::FindYaku(int who, int id) const {
  for (int i = 0; i < yakuCount[who]; ++i) {
    if (yakuId[who][i] == id) return i;
  }
  return -1;
}

// Later entries move up in order, so positions obtained earlier from AddYaku or FindYaku may now
// name another yaku.
void CHanafuda::RemoveYaku(int who, int id) {
  int at = FindYaku(who, id);
  if (at < 0) return;
  for (int i = at; i < yakuCount[who] - 1; ++i) {
    yakuId[who][i] = yakuId[who][i + 1];
    yakuPoint[who][i] = yakuPoint[who][i + 1];
  }
  --yakuCount[who];
  yakuId[who][yakuCount[who]] = 0;
  yakuPoint[who][yakuCount[who]] = 0;
}

void CHanafuda::ClearReach(int who) {
  for (YakuProgress& record : progress[who]) record.reach = 0;
}

// lastPlayer is itself a seat: with lastPlayer 1 the turn goes 0, 1, 0.
void CHanafuda::NextPlayer() {
  ++current;
  if (current > lastPlayer) current = 0;
}

// Not a pure question: a true answer also sets handsExhausted. While the turn is not at the dealer
// it is false, even if all hands are empty.
bool CHanafuda::IsHandsExhausted() {
  if (current != dealer) return false;
  for (int p = 0; p <= lastPlayer; ++p) {
    if (handCount[p] != 0) return false;
  }
  handsExhausted = 1;
  return true;
}

// Set phase and chosenHandPosition first. The hand card is only read here and stays in the hand
// until RemoveTefuda.
CFuda CHanafuda::PlayedCard() const {
  if (phase == 1) return turned;
  if (chosenHandPosition < 0 || chosenHandPosition >= handCount[current]) return CFuda();
  return hand[current][chosenHandPosition];
}

// The result stays in matchResult and candidates for UpdateTorifuda, so any further search before
// the capture overwrites it. An empty card clears both.
int CHanafuda::SearchBafuda(const CFuda& card) {
  matchResult = 0;
  candidateCount = 0;
  if (!card.IsCard()) return 0;
  // The scan has no branch per slot (the computer searches once per hand
  // card): matching slots become bits, read off in order. As an unsigned
  // number an empty slot (-1) falls in no month.
  const uint32_t month = static_cast<uint32_t>(card.index) >> 2;
  const int slots = fieldSize < kFieldSlots ? fieldSize : kFieldSlots;
  // One bit stands for one slot, so kFieldSlots must not grow beyond 64.
  uint64_t hits = 0;
  for (int slot = 0; slot < slots; ++slot) {
    // The four cards of a month share number >> 2: cards 12 to 15 all give 3. An empty slot gives
    // 0x3FFFFFFF, which equals no card's value.
    hits |= static_cast<uint64_t>((static_cast<uint32_t>(field[slot].index) >> 2) == month) << slot;
  }
  int count = 0;
  // Each round clears the lowest set bit, so slots come out in rising order: binary 10010 gives
  // slot 1, then slot 4.
  for (; hits != 0; hits &= hits - 1) candidates[count++] = std::countr_zero(hits);
  candidateCount = count;
  if (candidateCount >= 3) {
    matchResult = kAllThree;
  } else {
    matchResult = candidateCount;
    // Two cards of equal point need no choice; the bit makes UpdateTorifuda take the first.
    if (candidateCount == 2 && field[candidates[0]].GetPoint() == field[candidates[1]].GetPoint()) {
      matchResult |= kEqualPairBit;
    }
  }
  return matchResult;
}

// Sets one bit per month lying on the field, counted from bit 0: card 13 sets bit 3.
uint32_t CHanafuda::FieldMonths() const {
  uint32_t months = 0;
  for (int slot = 0; slot < fieldSize; ++slot) {
    // Without a branch: empty slots lie between the cards.
    const uint32_t number = static_cast<uint32_t>(field[slot].index);
    // A real card turns the comparison into all ones, an empty slot into 0. The & 15 below keeps
    // the shift in range for an empty slot too, whose bit 15 this mask then removes.
    const uint32_t valid = 0u - static_cast<uint32_t>(number < cards::kCardCount);
    months |= (uint32_t{1} << ((number >> 2) & 15)) & valid;
  }
  return months;
}

int CHanafuda::SearchTorifuda(int handPosition, bool* wait) {
  if (phase == 0) {
    // Searching for the empty card clears the previous candidates, which would otherwise still be
    // there for a bad position.
    if (handPosition < 0 || handPosition >= handCount[current]) return SearchBafuda(CFuda());
    return SearchBafuda(hand[current][handPosition]);
  }
  int result = SearchBafuda(turned);
  // The generator is asked last, only when a computer's deck card has found a match. Reordering
  // these tests would change the numbers drawn later for the same seed.
  if (result != 0 && IsComputer(current) && random->Next() % 3 == 0) {
    SayNpcMessage(current, NpcMessage::kDeckCardCaptures);
    if (wait) *wait = true;
  }
  return result;
}

// The field has room for every card the rules can leave on it (17), so a
// played card without a match always finds a slot.
int CHanafuda::PutOnBafuda() {
  CFuda card = PlayedCard();
  // Takes the lowest empty slot, since captures leave gaps between the cards. The slot number is
  // returned, or fieldSize when there is none.
  for (int slot = 0; slot < fieldSize; ++slot) {
    if (field[slot].IsCard()) continue;
    field[slot] = card;
    if (card.IsCard()) cardState[card.index] = kOnField;
    return slot;
  }
  DebugPrintf("CHanafuda::PutOnBafuda() : the field is full.\n");
  return fieldSize;
}

void CHanafuda::UpdateTorifuda() {
  // The played card goes to the pile whatever matchResult says, so call this only after a search
  // for that same card has found a match.
  UpdateTorifuda(current, PlayedCard());
  int count = matchResult & kCountMask;
  int take = 0;
  int first = 0;
  if (matchResult & kThreeBit) {
    take = 3;
  } else if (matchResult & kEqualPairBit) {
    take = 1;
  } else if (count > 0) {
    take = 1;
    // With candidates {2, 5} and chosenCandidate 1, the card in slot 5 is taken. With a single
    // candidate chosenCandidate must be 0, or the loop below takes nothing from the field.
    first = chosenCandidate;
  }
  for (int i = first; i < first + take && i < candidateCount; ++i) {
    int slot = candidates[i];
    CFuda card = field[slot];
    field[slot] = CFuda();
    UpdateTorifuda(current, card);
  }
}

void CHanafuda::UpdateTorifuda(int who, const CFuda& card) {
  if (!card.IsCard()) return;
  int kind = card.GetKind();
  if (pileCount[who][kind] < kPileSlots) pile[who][kind][pileCount[who][kind]++] = card;
  cardState[card.index] = kCaptured;
  // uncaptured is indexed by the month itself, 1 to 12, unlike the hand tables, which start at 0.
  --uncaptured[card.GetMonth()];
  int value = UpdateNpcYakuState(who, card);
  // Keeps the highest value over several captures until CheckReachorStopMessage reads and clears
  // it.
  if (value > reach) reach = value;
}

// reach is either kReach, a reach just made, or the number of the seat whose reach was spoiled,
// plus 1. Sets *wait only when somebody spoke and otherwise leaves it as it was.
bool CHanafuda::CheckReachorStopMessage(bool* wait) {
  if (reach == 0) return false;
  bool spoke = false;
  if (IsComputer(current)) {
    // This number is drawn before npcReachSaid is looked at, so it is used up even when the line
    // has already been said.
    if (random->Next() % 3 == 0) {
      if (reach == kReach) {
        if (!npcReachSaid) {
          DebugPrintf("BOOL CHanafuda::CheckReachorStopMessage() : NPCリーチ\n");
          npcReachSaid = 1;
          SayNpcMessage(current, NpcMessage::kComputerReach);
          spoke = true;
        }
      } else {
        SayNpcMessage(current, NpcMessage::kComputerSpoiledReach);
        spoke = true;
      }
    }
  }
  for (int p = 0; p <= lastPlayer; ++p) {
    // The other computers remark only on a human's capture; during a computer's turn they stay
    // silent.
    if (p == current || !IsComputer(p) || IsComputer(current)) continue;
    if (reach == kReach) {
      if (random->Next() % 3 == 0) {
        SayNpcMessage(p, NpcMessage::kHumanReach);
        spoke = true;
      }
    } else if (reach == p + 1) {
      if (random->Next() % 3 == 0) {
        SayNpcMessage(p, NpcMessage::kHumanSpoiledReach);
        spoke = true;
      }
    }
  }
  // Cleared even if nobody spoke, so the same event is not remarked on later.
  reach = 0;
  if (spoke && wait) *wait = true;
  return spoke;
}

void CHanafuda::Oyakime() { DebugPrintf("CHanafuda::Oyakime() is called.\n"); }

// The first seat to claim a yaku holds it, and it is dead for the others. If seat 0 holds it and
// seat 1 then claims it too, it is blocked and seat 0's record dies as well, after which further
// claims return at once.
void CHanafuda::ClaimListYaku(int who, int id, int* reachValue) {
  if (yakuBlocked[id]) return;
  int holder = yakuHolder[id];
  if (holder < 0) {
    yakuHolder[id] = who;
    for (int p = 0; p <= lastPlayer; ++p) {
      if (p != who) progress[p][id].dead = 1;
    }
  } else if (holder != who) {
    // Asked before the holder's record is marked dead below, because the search counts only
    // records that are still alive.
    int spoiled = FindSpoiledReach(who, id);
    if (spoiled != 0) *reachValue = spoiled;
    yakuBlocked[id] = 1;
    progress[holder][id].dead = 1;
  }
}

// Answers seat + 1 so that 0 can mean none; if several seats qualify, the last one counts.
int CHanafuda::FindSpoiledReach(int who, int id) const {
  int found = 0;
  for (int p = 0; p <= lastPlayer; ++p) {
    if (p == who) continue;
    const YakuProgress& record = progress[p][id];
    if (record.Alive() && !record.complete && record.reach) found = p + 1;
  }
  return found;
}

// waitVoice is set even without a link, when nothing is displayed.
void CHanafuda::SayNpcMessage(int npc, NpcMessage message) {
  if (link) link->DisplayNpcMessage(npc, message, 0);
  waitVoice = 1;
}

void CHanafuda::SayToComputers(NpcMessage message) {
  for (int p = 0; p <= lastPlayer; ++p) {
    if (IsComputer(p)) SayNpcMessage(p, message);
  }
}
