// The card table as a deal leaves it, for the table benchmarks: both hands,
// eight field cards, the deck and the player's name.
#pragma once
#include "koikoi/game/KoikoiLayout.h"
#include "koikoi/rules/CFuda.h"
#include "koikoi/view/KoikoiTable.h"

inline void DrawDealtTable(KoikoiTable& table) {
  for (int i = 0; i < 8; ++i) {
    const Point mine = koikoi_layout::HandPoint(0, i), theirs = koikoi_layout::HandPoint(1, i);
    table.DrawTableCard(false, CFuda(i * 4), mine.x, mine.y, false, false);
    table.DrawTableCard(true, CFuda(i * 4 + 1), theirs.x, theirs.y, false, false);
    const Point field = koikoi_layout::FieldPoint(i);
    table.DrawTableCard(false, CFuda(i * 4 + 2), field.x, field.y, false, false);
  }
  table.DrawDeckCard(CFuda(47));
  table.DrawPlayerNameOnTable(584, 470, 0, true);
}
