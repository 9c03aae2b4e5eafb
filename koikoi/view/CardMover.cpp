/*
 * Moves card pictures in straight lines at fixed steps and keeps up to four of them in flight.
 * StartCardMove puts a mover in the first free slot, UpdateCardMovers hands the ticks read from
 * the shared clock to the movers in flight, and a mover that is done gets deleted, which takes its
 * layer out of the display list. The table, the display list and the clock are held by reference
 * or pointer and have to outlive the movers.
 */
#include "koikoi/view/CardMover.h"

#include "koikoi/view/KoikoiTable.h"
#include "runtime/display/LayerList.h"

namespace {

struct PaceSpec {
  KoikoiGameSpeed gameSpeed;
  MoverPace pace;
};
// By "kkGameSpeed". Speed 0 puts the card at the end point and finishes at
// the first step (1.0 * 100 passes 1.0).
constexpr PaceSpec kPaces[] = {
    {KoikoiGameSpeed::kQuarter, {1.0, 100.0, true}},
    {KoikoiGameSpeed::kHalf, {0.2, 1.75, false}},
    {KoikoiGameSpeed::kFull, {0.1, 1.5, false}},
};
// Speeds outside the table move as this one, so that no card stays at scale 0.
constexpr KoikoiGameSpeed kFallbackSpeed = KoikoiGameSpeed::kFull;
constexpr double kFasterScale = 1.5;

}  // namespace

// The first loop sets the fallback pace and the second replaces it when the speed has an entry of
// its own. With faster, the half speed starts at 0.3 and still needs 3 steps (0.525, 0.919,
// 1.608), while the full speed starts at 0.15 and needs 5 instead of 6.
MoverPace MoverPaceOf(KoikoiGameSpeed gameSpeed, bool faster) {
  MoverPace pace{};
  for (const PaceSpec& entry : kPaces)
    if (entry.gameSpeed == kFallbackSpeed) pace = entry.pace;
  for (const PaceSpec& entry : kPaces)
    if (entry.gameSpeed == gameSpeed) pace = entry.pace;
  if (faster) pace.scale *= kFasterScale;
  return pace;
}

CardMover::CardMover(const KoikoiTable& table, LayerList* list, int32_t priority, Point from, Point to,
                     const CFuda& card, const MoverPace& pace)
    : current_(pace.jumps ? to : from),
      start_(from),
      end_(to),
      dx_(double(to.x) - from.x),
      dy_(double(to.y) - from.y),
      scale_(pace.scale),
      growth_(pace.growth),
      list_(list) {
  const Point size = table.CardSize();
  if (image_.Create(size.x, size.y, 32)) {
    image_.Clear();
    CFuda faceUp = card;
    faceUp.shown = 1;
    table.DrawCard(&image_, 0, 0, faceUp, false, false, false, true);
  }
  layer_.SetUp(&image_, {.priority = priority, .at = POINT{current_.x, current_.y}, .shown = true, .blend = true});
  layer_.alpha = 255;
  if (list_) list_->Add(&layer_);
}

CardMover::~CardMover() {
  if (list_) list_->Remove(&layer_);
}

int CardMover::Advance(uint32_t elapsedTicks) {
  if (done_) return 0;
  // The remainder, 0 to 4 ticks, carries over so that short frames still add up: 4 left over plus
  // 12 new ticks give 3 steps and leave 1. The 64-bit sum cannot overflow.
  const uint64_t ticks = uint64_t(uint32_t(remainder_)) + elapsedTicks;
  uint64_t steps = ticks / kTicksPerStep;
  remainder_ = int32_t(ticks % kTicksPerStep);
  int taken = 0;
  for (; steps > 0; --steps) {
    ++taken;
    scale_ *= growth_;
    if (scale_ > 1.0) {
      // Exactly 1.0, so that the truncated offset below is the full distance and the card lands on
      // the end point. Steps left over after this one are dropped.
      scale_ = 1.0;
      done_ = true;
      break;
    }
  }
  if (taken > 0) {
    // Truncated toward zero, as a double-to-int conversion does.
    current_ = Point{start_.x + int32_t(dx_ * scale_), start_.y + int32_t(dy_ * scale_)};
    const POINT at{current_.x, current_.y};
    if (list_)
      list_->Move(&layer_, &at, false);
    else
      layer_.SetPosition(&at);
  }
  return taken;
}

CardMovers::CardMovers(const KoikoiTable& table, LayerList* list, Clock& clock, std::function<KoikoiGameSpeed()> gameSpeed)
    : table_(table), list_(list), clock_(clock), gameSpeed_(std::move(gameSpeed)) {}

CardMovers::~CardMovers() { Clear(); }

bool CardMovers::StartCardMove(int x1, int y1, int x2, int y2, const CFuda& card, bool faster, KoikoiGameSpeed gameSpeed) {
  int slot = 0;
  while (slot < kSlots && movers_[slot]) ++slot;
  if (slot == kSlots) return false;
  auto mover = std::make_unique<CardMover>(table_, list_, koikoi_priority::kMovers + slot, Point{x1, y1},
                                           Point{x2, y2}, card, MoverPaceOf(gameSpeed, faster));
  // A mover without its picture stays out: the card is drawn at its place.
  if (!mover->Image().IsValid()) return false;
  movers_[slot] = std::move(mover);
  // Ticks counted before the start must not move the new card. The clock is shared, so ticks still
  // waiting for other cards in flight are dropped too.
  SetClock(clock_, 0);
  return true;
}

bool CardMovers::StartCardMove(int x1, int y1, int x2, int y2, const CFuda& card, bool faster) {
  return StartCardMove(x1, y1, x2, y2, card, faster, gameSpeed_ ? gameSpeed_() : kFallbackSpeed);
}

bool CardMovers::UpdateCardMovers() {
  const uint32_t elapsed = clock_.load();
  SetClock(clock_, 0);
  bool any = false;
  for (auto& mover : movers_) {
    if (!mover) continue;
    any = true;
    mover->Advance(elapsed);
    if (mover->IsDone()) mover.reset();
  }
  return !any;
}

void CardMovers::Clear() {
  for (auto& mover : movers_) mover.reset();
}

int CardMovers::InFlight() const {
  int n = 0;
  for (const auto& mover : movers_) n += mover ? 1 : 0;
  return n;
}

const CardMover* CardMovers::Slot(int slot) const {
  return slot >= 0 && slot < kSlots ? movers_[size_t(slot)].get() : nullptr;
}
