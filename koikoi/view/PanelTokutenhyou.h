// The score sheet after each month: both names, each side's score of every
// month played so far (up to the game's current month) and both totals; "OK"
// finishes the panel.
//
// The sheet follows the months the match plays: "tokutenhyou.png" for a
// 12-month match, "tokutenhyou6.png" for a 6-month one, so that a month's row
// always lies on the sheet. Missing pictures have stand-ins that show where
// they belong: an opaque blue 336 x 492 sheet, an opaque red 50 x 23 button
// and an opaque green 50 x 23 over picture.
//
// Everything is drawn in the constructor; the game and the table are read
// only then. Main thread only.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "runtime/gui/GUIPanel.h"

class CHanafuda;
class KoikoiTable;
class PanelOverlay;

class PanelTokutenhyou : public GUIPanel {
 public:
  // The sheet of a match of monthsToPlay months.
  static const char* SheetFor(int monthsToPlay);

  // opponentRow: the opponent number, the row of its name.
  PanelTokutenhyou(const KoikoiTable& table, const CHanafuda& game, int opponentRow);
  ~PanelTokutenhyou() override;

  void HandleMouseClicked(const std::string& id) override;
  void Create() override;
  void SetVisible(bool visible) override;
  bool OnMouseAction(int32_t x, int32_t y, int32_t button, bool moved) override;
  bool IsFinished() override { return finished_; }

 private:
  bool finished_ = false;
  std::unique_ptr<PanelOverlay> overlay_;
};
