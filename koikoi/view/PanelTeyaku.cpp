/*
 * Shows which sides were dealt a hand yaku and waits for one button. The constructor composes
 * names and rows into the panel picture, so nothing is redrawn later and the rows picture can be
 * dropped at once. Create adds the button; its click returns through the overlay's manager to
 * HandleMouseClicked, which sets the flag IsFinished reports.
 */
#include "koikoi/view/PanelTeyaku.h"

#include "platform/Geometry.h"
#include "koikoi/view/KoikoiTable.h"
#include "koikoi/view/PanelOverlay.h"
#include "platform/DebugOutput.h"

namespace {

constexpr const char* kPicture = "teyakuPanel.png";
constexpr const char* kRowsPicture = "teyaku.png";
constexpr int kRowCount = 2;

// Panel coordinates, by side (0 the player, 1 the opponent).
struct SideLayout {
  Point name;
  Point handYaku;
};
constexpr SideLayout kSides[2] = {
    {.name = {32, 49}, .handYaku = {128, 44}},
    {.name = {32, 84}, .handYaku = {128, 80}},
};

const PanelButtonSpec kOkButton("OK", "kpKAKUNIN.png", Rectangle::At({87, 125}, {50, 23}));

// The row of "teyaku.png", or -1 for none (also for a value the game never gives).
int RowOf(PanelTeyaku::HandYaku yaku) {
  // The range check keeps a stray value such as 2 from selecting a strip below the picture.
  const int row = static_cast<int>(yaku);
  return row >= 0 && row < kRowCount ? row : -1;
}

}  // namespace

PanelTeyaku::PanelTeyaku(const KoikoiTable& table, int playerRow, HandYaku player, int npcRow, HandYaku npc) {
  KoikoiTable::LoadPicture(image_, kPicture, false);
  CImage rows;
  KoikoiTable::LoadPicture(rows, kRowsPicture, true);
  const int32_t rowHeight = rows.Height() / kRowCount;
  const int nameRows[2] = {playerRow, npcRow};
  const HandYaku yaku[2] = {player, npc};
  for (int side = 0; side < 2; ++side) {
    const int row = RowOf(yaku[side]);
    if (row < 0) continue;
    const SideLayout& at = kSides[side];
    table.DrawPlayerName(&image_, at.name.x, at.name.y, nameRows[side], true);
    // A rows picture less than two pixels high gives 0 here; the name is still shown, without its
    // row.
    if (rowHeight <= 0) continue;
    // With a picture 80 high, row 1 is cut from y 40 to 80.
    const RECT source{0, row * rowHeight, rows.Width(), (row + 1) * rowHeight};
    const POINT to{at.handYaku.x, at.handYaku.y};
    image_.AlphaBlt(&rows, &source, &to);
  }
  visible_ = true;
  priority_ = koikoi_priority::kPanels;
  SetUp();
}

PanelTeyaku::~PanelTeyaku() { overlay_.reset(); }

void PanelTeyaku::Create() {
  overlay_ = std::make_unique<PanelOverlay>(*this);
  overlay_->AddButton(kOkButton);
}

void PanelTeyaku::HandleMouseClicked(const std::string& id) {
  DebugPrintf("PanelTeyaku::HandleMouseClicked( %s ) is called.\n", id.c_str());
  if (id == kOkButton.id) finished_ = true;
}

bool PanelTeyaku::OnMouseAction(int32_t x, int32_t y, int32_t button, bool) {
  // Before Create there is no overlay and the answer is false.
  return overlay_ && overlay_->OnMouseAction(x, y, button != 0);
}
