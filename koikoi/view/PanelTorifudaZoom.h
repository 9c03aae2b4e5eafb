// One side's captured cards enlarged, over that side's captured-cards box:
// the four kinds in four boxes, each kind's cards overlapped to fit the box.
// Any press finishes the panel.
//
// Picture: "panelZoom.png" from the "sys" archive (a missing one is the
// loader's blank picture); the cards are drawn into it in the constructor,
// the only time the game and the table are read. No overlay and no buttons.
// Main thread only.
#pragma once
#include <cstdint>

#include "runtime/gui/GUIPanel.h"

class CHanafuda;
class KoikoiTable;

class PanelTorifudaZoom : public GUIPanel {
 public:
  // Width of a kind's box; the cards of a kind overlap to fit it.
  static constexpr int kBoxWidth = 177;

  // side 0 shows the player's captured cards, 1 the opponent's.
  PanelTorifudaZoom(const KoikoiTable& table, const CHanafuda& game, int side);

  void SetVisible(bool visible) override;
  bool OnMouseAction(int32_t x, int32_t y, int32_t button, bool moved) override;
  bool IsFinished() override { return finished_; }

 private:
  bool finished_ = false;
};
