// The koi-koi decision after a new yaku: the side's yaku view (scrollable
// when it is taller than the panel's view), its name and yaku total, and
// either the koi-koi and stop buttons (the player's yaku) or a confirm button
// (the opponent's). A press outside the panel hides it so that the player can
// look at the table; the next press anywhere only shows it again.
//
// The panel hands back its own result: Result() is empty until one of the
// decision buttons was clicked, and IsFinished() is true from then on. The
// scene hands the result to the game before it deletes the panel.
//
// Pictures: "koikoiPanel.png" and the buttons' pictures from the "sys"
// archive; a missing one is the loader's blank picture. The table is read
// only while the constructor runs. Main thread only.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "koikoi/game/KoikoiDecision.h"
#include "koikoi/game/YakuWindowLayout.h"
#include "runtime/gui/GUIPanel.h"
#include "runtime/image/CImage.h"

class GUIComponent;
class KoikoiTable;
class PanelOverlay;

class PanelKoikoi : public GUIPanel {
 public:
  // The game's decision word; never kPending once finished.
  using Decision = KoikoiDecision;

  // view: the yaku view picture, copied; score: the side's yaku total;
  // nameRow: 0 for the player, the opponent number for the opponent;
  // withChoice: koi-koi and stop (true) or confirm (false).
  PanelKoikoi(const KoikoiTable& table, const CImage& view, int score, int nameRow, bool withChoice);
  // Paints the yaku window first (PaintYakuView).
  PanelKoikoi(const KoikoiTable& table, const YakuWindowLayout& view, int score, int nameRow, bool withChoice);
  ~PanelKoikoi() override;

  void HandleMouseClicked(const std::string& id) override;
  void Create() override;
  void SetVisible(bool visible) override;
  bool OnMouseAction(int32_t x, int32_t y, int32_t button, bool moved) override;
  bool IsFinished() override { return result_.has_value(); }

  std::optional<Decision> Result() const { return result_; }
  // The first row of the view shown (0 until scrolled).
  int32_t ViewOffset() const { return offset_; }
  // Null when the panel has no button of that id ("K", "S", "N", "U", "D").
  const GUIComponent* FindButton(const std::string& id) const;

  // The yaku window as a picture: each entry's name, card count (ids 1..3),
  // points with the unit glyph, and its cards, where the layout puts them.
  static std::unique_ptr<CImage> PaintYakuView(const KoikoiTable& table, const YakuWindowLayout& view);

 private:
  void DrawView();
  void ScrollUp();
  void ScrollDown();

  CImage view_;
  bool withChoice_;
  bool scrollable_ = false;
  int32_t offset_ = 0;
  int32_t maxOffset_ = 0;
  std::optional<Decision> result_;
  std::unique_ptr<PanelOverlay> overlay_;
};
