/*
 * Runs a panel that lists scored entries with their cards, shows a total beside a player name, and
 * records the button the user picks. The constructors paint the name and score into the panel
 * picture and keep the entry list as one tall image. Create builds the overlay, which must exist
 * before DrawView copies a window of that image into it. Scrolling only moves the shared offset
 * and copies again. A click either scrolls or sets the result, which then blocks further clicks.
 */
#include "koikoi/view/PanelKoikoi.h"

#include <algorithm>

#include "koikoi/rules/CFuda.h"
#include "koikoi/view/KoikoiTable.h"
#include "koikoi/view/PanelOverlay.h"
#include "platform/DebugOutput.h"
#include "platform/Geometry.h"

namespace {

// Panel coordinates.
constexpr const char* kPicture = "koikoiPanel.png";
constexpr Point kNamePoint{160, 40};
constexpr Point kScorePoint{222, 312};
constexpr int kGlyphSize = 24;
// The view's place, filled whole from the view picture at the offset: two
// rows of entries, each 114 high, the scroll step. (Filling only its first
// 213 rows and 360 columns would cut the lower row's cards and the right
// column's last card.)
constexpr int32_t kViewRows = 306 - 78;
const Rectangle kViewPlace = Rectangle::At({18, 78}, {382 - 18, kViewRows});
constexpr int32_t kScrollStep = YakuWindowLayout::kRowHeight;

// HandleMouseClicked switches on the first character of the id, so each id here must start with a
// different letter.
const PanelButtonSpec kKoikoiButton("K", "kpKOI.png", Rectangle::At({95, 348}, {50, 23}));
const PanelButtonSpec kStopButton("S", "kpSHOUBU.png", Rectangle::At({257, 348}, {50, 23}));
const PanelButtonSpec kConfirmButton("N", "kpKAKUNIN.png", Rectangle::At({175, 348}, {50, 23}));
const PanelButtonSpec kUpButton("U", "kpUP.png", Rectangle::At({368, 55}, {17, 17}));
const PanelButtonSpec kDownButton("D", "kpDOWN.png", Rectangle::At({368, 311}, {17, 17}));

}  // namespace

PanelKoikoi::PanelKoikoi(const KoikoiTable& table, const CImage& view, int score, int nameRow, bool withChoice)
    : withChoice_(withChoice) {
  // The delegating constructor passes a temporary that is destroyed once construction ends, while
  // DrawView still reads the view on every later scroll.
  view_.Copy(&view);
  KoikoiTable::LoadPicture(image_, kPicture, false);
  table.DrawPlayerName(&image_, kNamePoint.x, kNamePoint.y, nameRow, true);
  // The returned width puts the unit glyph right after the number: a number 48 pixels wide puts it
  // at x = 222 + 48 = 270.
  const int width = table.DrawNumber24(&image_, kScorePoint.x, kScorePoint.y, score, 0, true, true);
  table.DrawUnitGlyph(&image_, kScorePoint.x + width, kScorePoint.y, true, kGlyphSize);
  visible_ = true;
  priority_ = koikoi_priority::kPanels;
  SetUp();
}

// PaintYakuView runs before any member is constructed, so it must work from its arguments alone.
// Its result is dereferenced unchecked, so it must never return null.
PanelKoikoi::PanelKoikoi(const KoikoiTable& table, const YakuWindowLayout& view, int score, int nameRow,
                         bool withChoice)
    : PanelKoikoi(table, *PaintYakuView(table, view), score, nameRow, withChoice) {}

// The overlay was built from this panel, so it goes first, while the other members still exist.
PanelKoikoi::~PanelKoikoi() { overlay_.reset(); }

std::unique_ptr<CImage> PanelKoikoi::PaintYakuView(const KoikoiTable& table, const YakuWindowLayout& view) {
  auto image = std::make_unique<CImage>();
  // An empty layout still gives a 1x1 image, and a failed Create returns the image object undrawn,
  // not null.
  if (!image->Create(std::max(view.width, 1), std::max(view.height, 1), 32)) return image;
  image->Clear();
  for (const YakuWindowEntry& e : view.entries) {
    // Entry ids count from 1 and picture rows from 0, so id 1 takes row 0.
    table.DrawYakuName(image.get(), e.namePoint.x, e.namePoint.y, e.id - 1, true);
    // A negative count means the entry shows none; zero is still drawn.
    if (e.cardCount >= 0) table.DrawNumber24(image.get(), e.countPoint.x, e.countPoint.y, e.cardCount, 0, true, true);
    const int width = table.DrawNumber24(image.get(), e.pointsPoint.x, e.pointsPoint.y, e.points, 0, true, true);
    table.DrawUnitGlyph(image.get(), e.pointsPoint.x + width, e.pointsPoint.y, true, kGlyphSize);
    // Cards without a matching point are skipped: five cards with four points draw four.
    const size_t n = std::min(e.cards.size(), e.cardPoints.size());
    for (size_t i = 0; i < n; ++i)
      table.DrawCard(image.get(), e.cardPoints[i].x, e.cardPoints[i].y, CFuda(e.cards[i]), false, false, false, false);
  }
  return image;
}

void PanelKoikoi::Create() {
  overlay_ = std::make_unique<PanelOverlay>(*this);
  scrollable_ = view_.Height() > kViewRows;
  // A view of three 114-pixel rows is 342 high, giving 342 - 228 = 114, one scroll step; a view of
  // exactly 228 does not scroll.
  maxOffset_ = std::max(view_.Height() - kViewRows, 0);
  offset_ = 0;
  DrawView();
  if (withChoice_) {
    overlay_->AddButton(kKoikoiButton);
    overlay_->AddButton(kStopButton);
  } else {
    overlay_->AddButton(kConfirmButton);
  }
  if (scrollable_) {
    overlay_->AddButton(kUpButton);
    overlay_->AddButton(kDownButton);
    overlay_->SetEnabled(kUpButton.id, false);
  }
}

const GUIComponent* PanelKoikoi::FindButton(const std::string& id) const {
  return overlay_ ? overlay_->Find(id) : nullptr;
}

void PanelKoikoi::DrawView() {
  const RECT source{0, offset_, kViewPlace.right - kViewPlace.left, offset_ + kViewRows};
  overlay_->Image().Blt(&view_, &source, kViewPlace.left, kViewPlace.top);
  overlay_->Invalidate(kViewPlace);
}

// The offset is clamped at 0, so a short last step is undone cleanly: with a maximum of 72, down
// goes 0 to 114, cut to 72, and up goes to -42, cut to 0.
void PanelKoikoi::ScrollUp() {
  offset_ -= kScrollStep;
  overlay_->SetEnabled(kDownButton.id, true);
  if (offset_ <= 0) {
    offset_ = 0;
    overlay_->SetEnabled(kUpButton.id, false);
  }
  DrawView();
  overlay_->RedrawButtons();
}

void PanelKoikoi::ScrollDown() {
  offset_ += kScrollStep;
  overlay_->SetEnabled(kUpButton.id, true);
  if (offset_ >= maxOffset_) {
    offset_ = maxOffset_;
    overlay_->SetEnabled(kDownButton.id, false);
  }
  DrawView();
  overlay_->RedrawButtons();
}

void PanelKoikoi::HandleMouseClicked(const std::string& id) {
  DebugPrintf("PanelKoikoi::HandleMouseClicked( %s ) is called.\n", id.c_str());
  // Once decided the panel only waits to be taken down.
  if (id.empty() || result_) return;
  switch (id[0]) {
    case 'K':
      DebugPrintf("こい\n");
      result_ = Decision::kKoikoi;
      break;
    case 'S':
      DebugPrintf("勝負\n");
      result_ = Decision::kStop;
      break;
    case 'N':
      result_ = Decision::kConfirmed;
      break;
    case 'U':
      DebugPrintf("▲\n");
      // The scroll buttons are added only for a scrollable view, so this guard keeps their ids
      // from moving the offset otherwise.
      if (scrollable_) ScrollUp();
      break;
    case 'D':
      DebugPrintf("▼\n");
      if (scrollable_) ScrollDown();
      break;
    default:
      break;
  }
}

void PanelKoikoi::SetVisible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  PanelOverlay::ShowLayer(layer_, visible);
  if (overlay_) PanelOverlay::ShowLayer(overlay_->GetLayer(), visible);
}

// Every mouse action is consumed, even while hidden. A press outside the picture hides the panel,
// and the next press anywhere only brings it back without reaching a button.
bool PanelKoikoi::OnMouseAction(int32_t x, int32_t y, int32_t button, bool moved) {
  const bool press = button != 0 && !moved;
  if (!visible_) {
    if (press) SetVisible(true);
    return true;
  }
  if (overlay_ && overlay_->OnMouseAction(x, y, button != 0)) return true;
  const bool inside = Rectangle::At(layer_.position, Size{image_.Width(), image_.Height()}).Contains(x, y);
  if (press && !inside) SetVisible(false);
  return true;
}
