// The constant tables of the 48 Hanafuda cards: month, kind and point of each
// card, the cards of the yaku and the yaku each card counts towards. Card
// number = (month - 1) * 4 + n, n 0..3 within the month.
#pragma once
#include <cstdint>

namespace cards {

constexpr int kCardCount = 48;
constexpr int kMonthCount = 12;

// Kind codes.
constexpr int kBright = 0;
constexpr int kAnimal = 1;
constexpr int kRibbon = 2;
constexpr int kChaff = 3;
constexpr int kKindCount = 4;

// Cards with a part of their own in the rules.
constexpr int kRainMan = 40;
constexpr int kSakeCup = 32;

// Yaku ids (1..12 from the captured cards; 0 and 13 are unused rows).
enum YakuId {
  kKasu = 1,
  kTan = 2,
  kTane = 3,
  kAkatan = 4,
  kAotan = 5,
  kTsukimizake = 6,
  kHanamizake = 7,
  kInoshikacho = 8,
  kSankou = 9,
  kAmeShikou = 10,
  kShikou = 11,
  kGokou = 12,
  kYakuIdCount = 13,
};

// Hand yaku types.
constexpr int kTeshi = 1;
constexpr int kKuttsuki = 2;

extern const int8_t kPointTable[kCardCount];
extern const int8_t kKindTable[kCardCount];
// All four November cards count as chaff here.
extern const int8_t kKind2Table[kCardCount];

// The card lists of the list yaku: count and up to five cards per id, row 0
// and the count-based rows empty.
struct YakuCardList {
  int count;
  int cards[5];
};
extern const YakuCardList kYakuCards[kYakuIdCount];

// The yaku ids each card counts towards, in table order.
struct CardYakuIds {
  int count;
  int ids[5];
};
extern const CardYakuIds kCardYaku[kCardCount];

// The cards of each kind in the order the computer goes through them.
extern const int kChaffCards[24];
extern const int kRibbonCards[10];
extern const int kAnimalCards[9];
extern const int kBrightCards[5];

// Names of yaku ids 1..12 (index 0 empty) and of hand yaku 1 and 2.
extern const char* const kYakuNames[kYakuIdCount];
extern const char* const kTeyakuNames[3];

}  // namespace cards
