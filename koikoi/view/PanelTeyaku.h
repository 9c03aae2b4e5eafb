// The hand yaku found at the deal: for each side that holds one, its name
// and the row of "teyaku.png" for its hand yaku; "OK" finishes the panel.
//
// "teyaku.png" holds two rows of equal height, four cards of one month
// above four pairs. A side without a hand yaku shows neither row nor name.
//
// Pictures: "teyakuPanel.png", "teyaku.png", "kpKAKUNIN.png" and its over
// picture from the "sys" archive; a missing one is the loader's blank
// picture. The table is read only while the constructor runs. Main thread
// only.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "runtime/gui/GUIPanel.h"

class KoikoiTable;
class PanelOverlay;

class PanelTeyaku : public GUIPanel {
 public:
  // The game's hand-yaku type less one.
  enum class HandYaku : int32_t { kNone = -1, kFourOfAMonth = 0, kFourPairs = 1 };

  // Rows of the names: 0 for the player, the opponent number for the opponent.
  PanelTeyaku(const KoikoiTable& table, int playerRow, HandYaku player, int npcRow, HandYaku npc);
  ~PanelTeyaku() override;

  void HandleMouseClicked(const std::string& id) override;
  void Create() override;
  bool OnMouseAction(int32_t x, int32_t y, int32_t button, bool moved) override;
  bool IsFinished() override { return finished_; }

 private:
  bool finished_ = false;
  std::unique_ptr<PanelOverlay> overlay_;
};
