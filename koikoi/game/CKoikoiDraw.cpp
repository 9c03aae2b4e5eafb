/*
 * Paints the koi-koi specific parts from the game's state: scores, yaku marks, panels and the deal
 * animation. Painting goes through the scene's table and panels, and the game's hands, piles and
 * records are read in place. The yaku window works in two halves: drawYakuWindowEachGame shows the
 * panel and returns, its callback later stores the answer in decision, and IsBreakGame is polled
 * until that answer is there. The deal is stepped in the same way: initKubari rewinds it, then
 * KoikoiKubari is called until it returns true.
 */
#include "koikoi/game/CKoikoiDraw.h"

#include "koikoi/game/KoikoiLayout.h"
#include "koikoi/rules/KoikoiLevels.h"
#include "platform/DebugOutput.h"

using namespace koikoi_layout;

namespace {

// Deal animation: steps 0..5 lay four cards each, then a pause, the sort and
// the end.
constexpr int kDealSteps = 6;
constexpr int kDealPauseStep = 6;
constexpr int kDealSortStep = 7;
constexpr int kDealWait = 375;
constexpr int kDealPause = 500;

// Yaku-window entry geometry, relative to the entry's card row.
constexpr int kEntryColumnX[2] = {4, 186};
// Card y of the first row. BuildYakuWindow subtracts it again for the texts, so name, count and
// points sit at the top of their row, 42 above the cards.
constexpr int kEntryFirstRowY = 42;
constexpr int kNameDx = 30;
constexpr int kCountDx = 60;
constexpr int kPointsDx = 120;

// Kind whose captured cards a count yaku shows.
int CountedKind(int id) {
  switch (id) {
    case cards::kKasu: return cards::kChaff;
    case cards::kTan: return cards::kRibbon;
    case cards::kTane: return cards::kAnimal;
    case cards::kSankou: case cards::kAmeShikou: return cards::kBright;
    default: return -1;
  }
}

}  // namespace

void CKoikoiDraw::create(CKoikoi* game, const KoikoiSceneServices& scene) {
  DebugPrintf("CKoikoiDraw::create() is called.\n");
  CHanafudaDraw::create(game, scene);
}

void CKoikoiDraw::initEachGame() { createCard2Players(); }

void CKoikoiDraw::drawGameName() { DebugPrintf("CKoikoiDraw::drawGameName() is called.\n"); }

void CKoikoiDraw::drawScoreEachGame(int who) {
  const Point box = kScoreBox[who == 0 ? 0 : 1];
  // Clearing the whole box first keeps digits of a longer old score from showing beside a shorter
  // new one. The score is then drawn from the box's right edge.
  scene_.table->ClearTable(Rectangle::At(box, {kScoreBoxWidth, kScoreGlyph}));
  scene_.table->DrawScoreOnTable(box.x + kScoreBoxWidth, box.y, game_->total[who], true, true, kScoreGlyph);
}

void CKoikoiDraw::drawTorifudaKasuNo(int count, const Rectangle& area) {
  scene_.table->DrawChaffCountOnTable(area.right, area.bottom, count, true);
}

void CKoikoiDraw::createScoreBook() { DebugPrintf("CKoikoiDraw::createScoreBook() is called.\n"); }

void CKoikoiDraw::InitialScoreBoard() {
  const int m = game_->month;
  // The guard keeps the month a valid index into monthScore. With 7 against 0 for seat 0 the
  // computers get the won-by-human line; equal scores say nothing. The panel is shown in every
  // case.
  if (m >= 0 && m < CHanafuda::kMonthSlots) {
    const int human = game_->monthScore[0][m];
    const int other = game_->monthScore[1][m];
    if (human != other) game_->SayToComputers(other > human ? NpcMessage::kMonthWonByComputer : NpcMessage::kMonthWonByHuman);
  }
  scene_.panels->ShowScoreBookPanel();
}

void CKoikoiDraw::UpdateAnyoneYaku() {
  if (!scene_.table->PaintsTable()) return;
  for (int who = 0; who <= game_->lastPlayer && who < 2; ++who) {
    // A seat whose hand still fills its slots is skipped, so its mark area is neither cleared nor
    // drawn.
    if (game_->handCount[who] >= CHanafuda::kHandSlots) continue;
    const Point area = kYakuMarks[who];
    scene_.table->ClearTable(Rectangle::At(area, {kYakuMarkColumns * kYakuMarkPitchX, kYakuMarkRows * kYakuMarkPitchY}));
    int place = 0;
    for (int id = 1; id <= 12; ++id) {
      const YakuProgress& record = game_->progress[who][id];
      // A mark needs a live record that is complete (red) or in reach (blue). Skipped ids take no
      // place, so the marks stay packed.
      if (!record.Alive() || (!record.complete && !record.reach)) continue;
      // Places fill downwards, then to the right: place kYakuMarkRows is the top of the second
      // column. Yaku ids start at 1 and mark pictures at 0, hence id - 1.
      scene_.table->DrawYakuMarkOnTable(area.x + (place / kYakuMarkRows) * kYakuMarkPitchX,
                                        area.y + (place % kYakuMarkRows) * kYakuMarkPitchY, id - 1,
                                        record.complete ? YakuMarkColour::kRed : YakuMarkColour::kBlue);
      // Stops when the grid is full, so no mark lands outside the area cleared above.
      if (++place >= kYakuMarkColumns * kYakuMarkRows) break;
    }
  }
}

YakuWindowLayout CKoikoiDraw::BuildYakuWindow(int who) const {
  YakuWindowLayout layout;
  const int n = game_->yakuCount[who];
  // Two entries share a row and the window keeps at least one row: n = 0 to 2 gives 1, n = 3 gives
  // 2, n = 5 gives 3.
  const int rows = n <= 2 ? 1 : (n + 1) / 2;
  layout.height = YakuWindowLayout::kRowHeight * rows;
  const int w = cardSize_.x;
  layout.entries.reserve(static_cast<size_t>(n));
  for (int k = 0; k < n; ++k) {
    YakuWindowEntry entry;
    entry.id = game_->yakuId[who][k];
    entry.points = game_->yakuPoint[who][k];
    // Even k goes left and odd k right. Entry k = 3 gets x = 186 and the second row, one
    // kRowHeight below 42.
    const int x = kEntryColumnX[k % 2];
    const int y = kEntryFirstRowY + YakuWindowLayout::kRowHeight * (k / 2);
    entry.origin = {x, y};
    entry.namePoint = {x + kNameDx, y - kEntryFirstRowY};
    entry.pointsPoint = {x + kPointsDx, y - kEntryFirstRowY};
    const int kind = CountedKind(entry.id);
    entry.cards.reserve(kind >= 0 ? static_cast<size_t>(game_->pileCount[who][kind]) : 5);
    // Counted yaku show the pile as captured, so extra cards appear too; the others copy their
    // fixed list. An id outside the table leaves the entry without cards instead of reading past
    // kYakuCards.
    if (kind >= 0) {
      for (int i = 0; i < game_->pileCount[who][kind]; ++i) entry.cards.push_back(game_->pile[who][kind][i].index);
    } else if (entry.id > 0 && entry.id < cards::kYakuIdCount) {
      const cards::YakuCardList& list = cards::kYakuCards[entry.id];
      for (int i = 0; i < list.count; ++i) entry.cards.push_back(list.cards[i]);
    }
    if (entry.id >= cards::kKasu && entry.id <= cards::kTane) {
      entry.cardCount = static_cast<int32_t>(entry.cards.size());
      entry.countPoint = {x + kCountDx, y - kEntryFirstRowY};
    }
    // The step depends on the number of cards, so it can be worked out only after the list above
    // is filled.
    const int step = OverlapStep(static_cast<int>(entry.cards.size()), w, YakuWindowLayout::kCardLimit);
    entry.cardPoints.reserve(entry.cards.size());
    for (size_t i = 0; i < entry.cards.size(); ++i) {
      entry.cardPoints.push_back({x + static_cast<int32_t>(i) * step, y});
    }
    layout.entries.push_back(std::move(entry));
  }
  return layout;
}

void CKoikoiDraw::drawYakuWindowEachGame(int who) {
  YakuWindowLayout layout = BuildYakuWindow(who);
  DebugPrintf("CKoikoiDraw::drawYakuWindowEachGame() : new CImage( %d, %d )\n", layout.width, layout.height);
  // The callback captures this, so the drawing object must still exist when the panel answers.
  scene_.panels->ShowKoikoiPanel(layout, game_->yakuTotal[who], NameRow(who), OffersKoikoi(who),
                          [this](KoikoiDecision answer) { decision = answer; });
}

KoikoiDecision CKoikoiDraw::IsBreakGame(int who) {
  // Anything but the three listed answers counts as still pending and leaves the window up, so the
  // caller may ask again on each pass.
  switch (decision) {
    case KoikoiDecision::kKoikoi:
    case KoikoiDecision::kStop:
    case KoikoiDecision::kConfirmed:
      break;
    default:
      return KoikoiDecision::kPending;
  }
  eraseYakuWindow();
  yakuWindowRect = Rectangle{};
  return decision;
}

void CKoikoiDraw::InitialTeyakuKoikoi() {
  scene_.panels->ShowTeyakuPanel(NameRow(0), TeyakuRow(game_->teyakuType[0]), NameRow(1), TeyakuRow(game_->teyakuType[1]));
}

void CKoikoiDraw::recoverBaseKoiDekiyaku() { DebugPrintf("CKoikoiDraw::recoverBaseKoiDekiyaku() is called.\n"); }
void CKoikoiDraw::recoverDrawKoiDekiyaku() { DebugPrintf("CKoikoiDraw::recoverDrawKoiDekiyaku() is called.\n"); }
void CKoikoiDraw::LButtonDownSbr(const Point&) { DebugPrintf("CKoikoiDraw::LButtonDownSbr( XPoint point ) is called.\n"); }
void CKoikoiDraw::LButtonUpSbr(const Point&) { DebugPrintf("CKoikoiDraw::LButtonUpSbr( XPoint point ) is called.\n"); }
void CKoikoiDraw::MouseMoveSbr(const Point&) { DebugPrintf("CKoikoiDraw::MouseMoveSbr( XPoint point ) is called.\n"); }

void CKoikoiDraw::initKubari() { kubariStep_ = 0; }

// Steps 0 to 7 each do their work, advance and return false. Step 8 returns true without
// advancing, so later calls stay true until initKubari.
bool CKoikoiDraw::KoikoiKubari() {
  const int step = kubariStep_;
  if (step < kDealSteps) {
    // Non-dealer, dealer, field; twice. The game has dealt already; this
    // only shows the cards in that order.
    const int round = step / 3;
    const int part = step % 3;
    const int nonDealer = game_->dealer == 0 ? 1 : 0;
    for (int i = 0; i < 4 && scene_.table->PaintsTable(); ++i) {
      const int at = round * 4 + i;
      if (part == 2) {
        PlaceFieldCard(at);
      } else {
        const int who = part == 0 ? nonDealer : game_->dealer;
        const Point p = HandPoint(who, at);
        scene_.table->DrawTableCard(who != 0, game_->hand[who][at], p.x, p.y, false, false);
      }
    }
    // Sound and wait stay outside the painting check, so the deal keeps its pace when the table
    // isn't painted.
    KoikoiVoice(KoikoiSound::kDeal, 0);
    KoikoiWait(kDealWait, 0);
  } else if (step == kDealPauseStep) {
    KoikoiWait(kDealPause, 0);
  } else if (step == kDealSortStep) {
    // Sorting waits until the deal has been shown, because the steps above read the hand by
    // position and an earlier sort would change which cards they show. It comes before the two
    // redraws so that they paint the sorted order.
    game_->SortTefuda(0);
    game_->SortTefuda(1);
    PlaceHand(0);
    redrawTefuda(1, 0);
  } else {
    return true;
  }
  ++kubariStep_;
  return false;
}
