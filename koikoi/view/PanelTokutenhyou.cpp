/*
 * Paints the complete score sheet once, in the constructor, and then waits for the OK button. The
 * background comes first, loaded or filled with a plain colour, then SetUp, then the names and
 * numbers on top of both. Create makes the overlay that takes mouse input; the OK id reaching
 * HandleMouseClicked sets the flag that the owner polls through IsFinished.
 */
#include "koikoi/view/PanelTokutenhyou.h"

#include <algorithm>

#include "koikoi/rules/CHanafuda.h"
#include "platform/Geometry.h"
#include "koikoi/view/KoikoiTable.h"
#include "koikoi/view/PanelOverlay.h"
#include "platform/DebugOutput.h"
#include "runtime/display/LayerList.h"

namespace {

constexpr const char* kSheet12 = "tokutenhyou.png";
constexpr const char* kSheet6 = "tokutenhyou6.png";
constexpr int kLongMatch = 12;
constexpr int kShortMatch = 6;

// Stand-ins for missing pictures.
constexpr int32_t kSheetWidth = 336;
constexpr int32_t kSheetHeight = 492;
constexpr COLORREF kMissingSheet = RGB(0, 0, 255);
constexpr COLORREF kMissingButton = RGB(255, 0, 0);
constexpr COLORREF kMissingOver = RGB(0, 255, 0);

// Panel coordinates, by side (0 the player, 1 the opponent).
struct SideLayout {
  Point name;
  int32_t scoreX;
};
constexpr SideLayout kSides[2] = {
    {.name = {88, 8}, .scoreX = 79},
    {.name = {216, 8}, .scoreX = 207},
};
// Row m lies at 41 + 32 * m: month 0 at 41 and month 11 at 393. The totals at 425 take the place a
// thirteenth row would have.
constexpr int32_t kFirstMonthY = 41;
constexpr int32_t kMonthPitch = 32;
constexpr int32_t kTotalY = 425;
constexpr int kScoreWidth = 3;
constexpr int kGlyphSize = 24;

const PanelButtonSpec kOkButton("OK", "kpKAKUNIN.png", Rectangle::At({143, 457}, {50, 23}),
                                // missing pictures
                                kMissingButton, kMissingOver);

void DrawScore(const KoikoiTable& table, CImage& image, int32_t x, int32_t y, int value) {
  // The unit glyph starts where the number ends, so the returned width has to be added to x.
  const int width = table.DrawNumber24(&image, x, y, value, kScoreWidth, true, true);
  table.DrawUnitGlyph(&image, x + width, y, true, kGlyphSize);
}

}  // namespace

// Anything above 6 takes the long sheet, so 7 does too; 6 and below take the short one.
const char* PanelTokutenhyou::SheetFor(int monthsToPlay) { return monthsToPlay > kShortMatch ? kSheet12 : kSheet6; }

PanelTokutenhyou::PanelTokutenhyou(const KoikoiTable& table, const CHanafuda& game, int opponentRow) {
  // Uses the same threshold as SheetFor, so the row limit and the picture agree.
  const int months = game.monthsToPlay > kShortMatch ? kLongMatch : kShortMatch;
  if (!KoikoiTable::LoadPicture(image_, SheetFor(game.monthsToPlay), false))
    PanelOverlay::FillBlock(image_, kSheetWidth, kSheetHeight, kMissingSheet);
  visible_ = true;
  priority_ = koikoi_priority::kPanels;
  SetUp();  // the button's look goes under the names and scores

  const int rows[2] = {0, opponentRow};
  // Rows up to the current month, never past the sheet or the score table.
  const int last = std::min({game.month, months - 1, CHanafuda::kMonthSlots - 1});
  for (int side = 0; side < 2; ++side) {
    const SideLayout& at = kSides[side];
    table.DrawPlayerName(&image_, at.name.x, at.name.y, rows[side], true);
    for (int m = 0; m <= last; ++m)
      DrawScore(table, image_, at.scoreX, kFirstMonthY + kMonthPitch * m, game.monthScore[side][m]);
    DrawScore(table, image_, at.scoreX, kTotalY, game.total[side]);
  }
  if (layerList != nullptr) layerList->Invalidate(&layer_, nullptr);
}

// Defined here because deleting the overlay needs the complete PanelOverlay type.
PanelTokutenhyou::~PanelTokutenhyou() { overlay_.reset(); }

void PanelTokutenhyou::Create() {
  overlay_ = std::make_unique<PanelOverlay>(*this);
  overlay_->AddButton(kOkButton);
}

void PanelTokutenhyou::HandleMouseClicked(const std::string& id) {
  DebugPrintf("PanelTokutenhyou::HandleMouseClicked( %s ) is called.\n", id.c_str());
  if (id == kOkButton.id) finished_ = true;
}

void PanelTokutenhyou::SetVisible(bool visible) {
  if (visible == visible_) return;
  GUIPanel::SetVisible(visible);
}

bool PanelTokutenhyou::OnMouseAction(int32_t x, int32_t y, int32_t button, bool) {
  // Until Create has run there is no overlay, and the action is reported as not handled.
  return overlay_ && overlay_->OnMouseAction(x, y, button != 0);
}
