// Where things lie on the card table (top-left corners in screen pixels of
// the 800x600 frame). The field has a point for every slot the game can fill:
// the table's sixteen places and one more past the right-hand column, so no
// slot is ever looked up outside the table.
#pragma once
#include "koikoi/rules/CKoikoi.h"
#include "platform/Geometry.h"

namespace koikoi_layout {

constexpr int kHandPitch = 56;
constexpr int kHandLeft = 8;
constexpr int kHandTop[2] = {512, 2};

constexpr int kFieldPoints = CKoikoi::kFieldSize;
constexpr Point kField[kFieldPoints] = {
    {80, 216},  {136, 216}, {272, 216}, {328, 216}, {80, 300},  {136, 300},
    {272, 300}, {328, 300}, {24, 216},  {384, 216}, {24, 300},  {384, 300},
    {-32, 216}, {440, 216}, {-32, 300}, {440, 300}, {496, 258},
};

constexpr Point kDeck = {204, 258};
constexpr Point kMonthLabel = {180, 160};
constexpr Point kPlayerName[2] = {{584, 470}, {584, 104}};
// The score box (80 x 15); the score is right-aligned at its right edge.
constexpr Point kScoreBox[2] = {{696, 470}, {696, 104}};
constexpr int kScoreBoxWidth = 80;
constexpr int kScoreBoxHeight = 15;
constexpr int kScoreGlyph = 24;
constexpr Point kDealerMark[2] = {{24, 406}, {24, 154}};
// Captured piles by side and kind (bright, animal, ribbon, chaff).
constexpr Point kPile[2][4] = {
    {{590, 499}, {696, 499}, {590, 547}, {696, 547}},
    {{590, 6}, {696, 6}, {590, 54}, {696, 54}},
};
constexpr int kPileLimit = 102;
// Where captured cards fly off to.
constexpr Point kPileExit[2] = {{800, 600}, {800, 0}};
// The yaku markers: two columns of nine places per side.
constexpr Point kYakuMarks[2] = {{464, 456}, {464, 110}};
constexpr int kYakuMarkColumns = 2;
constexpr int kYakuMarkRows = 9;
constexpr int kYakuMarkPitchX = 56;
constexpr int kYakuMarkPitchY = 14;
// A captured card lands on the field card it takes at this offset.
constexpr int kCaptureOffset = 8;

// Card buttons: 0..7 the player's hand, 8 + s field slot s for s < 12.
constexpr int kHandButtons = 8;
constexpr int kFieldButtonSlots = 12;
constexpr int kButtonCount = kHandButtons + kFieldButtonSlots;

inline Point HandPoint(int who, int i) { return {kHandLeft + kHandPitch * i, kHandTop[who == 0 ? 0 : 1]}; }
// Slots past the table fall back to the last place (never reached).
inline Point FieldPoint(int slot) {
  if (slot < 0) slot = 0;
  if (slot >= kFieldPoints) slot = kFieldPoints - 1;
  return kField[slot];
}

// Step between overlapped cards of width w so that n of them fit in limit.
int OverlapStep(int n, int w, int limit);

}  // namespace koikoi_layout
