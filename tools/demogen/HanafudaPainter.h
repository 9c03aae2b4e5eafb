// The demo's own hanafuda: forty-eight faces, the back and the shadow,
// painted from shapes at any size. Each month shows its plant, and the kind
// reads at a glance: a bright has a red sky and a gold edge, an animal its
// creature, a ribbon its slip (red, blue, or red with writing), a chaff card
// only the plant. Cards are painted four times larger and reduced.
//
// A card is (month 1..12, rank 0..3) in the game's order: rank 0 is the
// month's best card.
#pragma once

class Canvas;

enum class CardCell { Face, Back, Shadow };

// Paints one card into a transparent (glass-pane) canvas with its top-left at
// (left, top); `month` and `rank` matter only for a face. `rounded` gives the
// card its corners (transparent outside); without it the card fills the cell.
void PaintCard(Canvas& sheet, int left, int top, int width, int height, CardCell cell, int month, int rank,
               bool rounded);
