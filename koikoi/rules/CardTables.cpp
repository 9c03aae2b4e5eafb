/*
 * Fixed data for the 48 cards and the yaku they form. A card's number is its index, four to a
 * month from January, so number / 4 + 1 is the month. The tables describe the same facts from
 * several sides, from card to yaku and from yaku to cards, and have to be changed together.
 */
#include "koikoi/rules/CardTables.h"

namespace cards {

// Cards of one month with equal points count as the same card in SameFace, so these values decide
// which cards can stand in for each other.
const int8_t kPointTable[kCardCount] = {
    20, 5, 1, 1,  10, 5, 1, 1,  20, 5, 1, 1,  10, 5, 1, 1,  10, 5, 1, 1,  10, 5, 1, 1,
    10, 5, 1, 1,  20, 10, 1, 1, 10, 5, 1, 1,  10, 5, 1, 1,  20, 10, 5, 1, 20, 1, 1, 1,
};

const int8_t kKindTable[kCardCount] = {
    0, 2, 3, 3, 1, 2, 3, 3, 0, 2, 3, 3, 1, 2, 3, 3, 1, 2, 3, 3, 1, 2, 3, 3,
    1, 2, 3, 3, 0, 1, 3, 3, 1, 2, 3, 3, 1, 2, 3, 3, 0, 1, 2, 3, 0, 3, 3, 3,
};

// Same as kKindTable except for November, whose four cards are all 3 here.
const int8_t kKind2Table[kCardCount] = {
    0, 2, 3, 3, 1, 2, 3, 3, 0, 2, 3, 3, 1, 2, 3, 3, 1, 2, 3, 3, 1, 2, 3, 3,
    1, 2, 3, 3, 0, 1, 3, 3, 1, 2, 3, 3, 1, 2, 3, 3, 3, 3, 3, 3, 0, 3, 3, 3,
};

// Indexed by yaku id. A count of 0 marks a yaku made by number, which SetUpProgress takes from
// kCountYaku instead.
const YakuCardList kYakuCards[kYakuIdCount] = {
    {0, {}},
    {0, {}},
    {0, {}},
    {0, {}},
    {3, {1, 5, 9}},
    {3, {21, 33, 37}},
    {2, {28, 32}},
    {2, {8, 32}},
    {3, {24, 36, 20}},
    {0, {}},
    {0, {}},
    {4, {0, 8, 28, 44}},
    {5, {0, 8, 28, 40, 44}},
};

namespace {
// Larger yaku come first, so that completing one can close 三光 before id 9 is handled.
constexpr CardYakuIds kBrightIds = {4, {12, 11, 10, 9}};
constexpr CardYakuIds kPoetry = {2, {4, 2}};
constexpr CardYakuIds kBlue = {2, {5, 2}};
constexpr CardYakuIds kRibbonIds = {1, {2}};
constexpr CardYakuIds kBoarDeerButterfly = {2, {8, 3}};
constexpr CardYakuIds kAnimalIds = {1, {3}};
constexpr CardYakuIds kChaffIds = {1, {1}};
}  // namespace

// The rain man, first in November, lacks ids 11 and 9, which keeps him out of the held counts of
// 四光 and 三光.
const CardYakuIds kCardYaku[kCardCount] = {
    // January
    kBrightIds, kPoetry, kChaffIds, kChaffIds,
    // February
    kAnimalIds, kPoetry, kChaffIds, kChaffIds,
    // March
    {5, {12, 11, 7, 10, 9}}, kPoetry, kChaffIds, kChaffIds,
    // April
    kAnimalIds, kRibbonIds, kChaffIds, kChaffIds,
    // May
    kAnimalIds, kRibbonIds, kChaffIds, kChaffIds,
    // June
    kBoarDeerButterfly, kBlue, kChaffIds, kChaffIds,
    // July
    kBoarDeerButterfly, kRibbonIds, kChaffIds, kChaffIds,
    // August
    {5, {12, 11, 6, 10, 9}}, kAnimalIds, kChaffIds, kChaffIds,
    // September
    {3, {6, 7, 3}}, kBlue, kChaffIds, kChaffIds,
    // October
    kBoarDeerButterfly, kBlue, kChaffIds, kChaffIds,
    // November
    {2, {12, 10}}, kAnimalIds, kRibbonIds, kChaffIds,
    // December
    kBrightIds, kChaffIds, kChaffIds, kChaffIds,
};

// The sizes of these four lists, 24, 10, 9 and 5, are the totals that UpdateNpcYakuState passes to
// CheckCountYaku.
const int kChaffCards[24] = {2,  3,  6,  7,  10, 11, 14, 15, 18, 19, 22, 23,
                             26, 27, 30, 31, 34, 35, 38, 39, 43, 45, 46, 47};
const int kRibbonCards[10] = {1, 5, 9, 13, 17, 21, 25, 33, 37, 42};
const int kAnimalCards[9] = {4, 12, 16, 20, 24, 32, 29, 36, 41};
const int kBrightCards[5] = {0, 8, 28, 40, 44};

const char* const kYakuNames[kYakuIdCount] = {
    "", "カス", "タン", "タネ", "赤タン", "青タン", "月見酒", "花見酒", "猪鹿蝶", "三光", "雨四光", "四光", "五光",
};
// Indexed by teyakuType, where 0 means no hand yaku.
const char* const kTeyakuNames[3] = {"", "手四", "くっつき"};

}  // namespace cards
