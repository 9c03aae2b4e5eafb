/*
 * Builds a still picture of one side's captured cards in the constructor and places it on the
 * screen. Each kind's cards are drawn left to right from its box corner, later cards over earlier
 * ones. After that the panel only waits for a press, which sets the flag behind IsFinished.
 */
#include "koikoi/view/PanelTorifudaZoom.h"

#include <algorithm>

#include "koikoi/game/KoikoiLayout.h"
#include "koikoi/rules/CHanafuda.h"
#include "platform/Geometry.h"
#include "koikoi/view/KoikoiTable.h"
#include "runtime/display/LayerList.h"

namespace {

constexpr const char* kPicture = "panelZoom.png";
// Screen position by side: over the side's captured-cards box.
constexpr Point kPosition[2] = {{421, 411}, {421, 4}};
// Panel coordinates of the kind boxes: bright, animal, ribbon, chaff.
constexpr Point kBox[cards::kKindCount] = {{8, 7}, {188, 7}, {8, 93}, {188, 93}};

}  // namespace

PanelTorifudaZoom::PanelTorifudaZoom(const KoikoiTable& table, const CHanafuda& game, int side) {
  const int who = side == 0 ? 0 : 1;
  KoikoiTable::LoadPicture(image_, kPicture, false);
  const int cardWidth = table.CardSize().x;
  for (int kind = 0; kind < cards::kKindCount; ++kind) {
    // The clamp keeps the reads inside the pile's slots; a count of 0 leaves the box empty.
    const int n = std::clamp(game.pileCount[who][kind], 0, CHanafuda::kPileSlots);
    const int step = koikoi_layout::OverlapStep(n, cardWidth, kBoxWidth);
    for (int i = 0; i < n; ++i)
      table.DrawCard(&image_, kBox[kind].x + i * step, kBox[kind].y, game.pile[who][kind][i], false, false, false,
                     false);
  }
  visible_ = true;
  priority_ = koikoi_priority::kZoom;
  SetUp();
  const POINT at{kPosition[who].x, kPosition[who].y};
  // Find returns Count for a layer not in the list. A listed layer is moved through the list, an
  // unlisted one just gets its position.
  if (layerList != nullptr && layerList->Find(&layer_) != layerList->Count())
    layerList->Move(&layer_, &at, false);
  else
    layer_.SetPosition(&at);
}

void PanelTorifudaZoom::SetVisible(bool visible) {
  if (visible == visible_) return;
  GUIPanel::SetVisible(visible);
}

bool PanelTorifudaZoom::OnMouseAction(int32_t, int32_t, int32_t button, bool moved) {
  if (button != 0 && !moved) finished_ = true;
  // Every action counts as handled, moves included.
  return true;
}
