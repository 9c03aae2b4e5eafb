// Flying cards: a card picture that moves from a start point to an end point
// on its own layer, and the four-slot owner that starts and advances them.
//
// Motion runs in fixed 50-ms steps (five 10-ms ticks of the mover clock, an
// up-counter the timer thread advances), so its speed does not depend on the
// frame rate. Each step multiplies the scale s by the growth factor f; the
// card is at start + (dx, dy) * s, and the step where s passes 1.0 puts it at
// the end point and finishes it. By "kkGameSpeed": 0 jumps at the first step,
// 1 takes 3 steps, 2 takes 6; any other value moves as 2 (a speed with s = 0
// would never finish and hold the match for ever).
//
// A mover owns its image and layer; its layer is in the display list from
// the start until the mover is deleted. CardMovers owns the movers and is the
// drawing layer's card motion (KoikoiCardMotion); the table (which draws the
// card) and the display list are views. Main thread only.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "koikoi/game/KoikoiCardMotion.h"
#include "koikoi/rules/CFuda.h"
#include "platform/Geometry.h"
#include "runtime/base/Clocks.h"
#include "runtime/display/Layer.h"
#include "runtime/image/CImage.h"
#include "runtime/stores/KoikoiGameSpeed.h"

class KoikoiTable;
class LayerList;

// How a game speed moves a card: the first scale and the growth per step.
struct MoverPace {
  double scale = 0.0;
  double growth = 0.0;
  bool jumps = false;  // the card is at the end point from the start
};
// A value outside the enum moves as the full speed. faster multiplies the
// scale by 1.5.
MoverPace MoverPaceOf(KoikoiGameSpeed gameSpeed, bool faster);

class CardMover {
 public:
  static constexpr uint32_t kTicksPerStep = 5;

  // Draws the card face up with shadow into a card-sized image; the layer is
  // placed at the current point with priority `priority` and registered with
  // list (when not null).
  CardMover(const KoikoiTable& table, LayerList* list, int32_t priority, Point from, Point to, const CFuda& card,
            const MoverPace& pace);
  // The layer leaves the display list.
  ~CardMover();
  CardMover(const CardMover&) = delete;
  CardMover& operator=(const CardMover&) = delete;

  // Adds elapsed ticks; takes the whole steps in them and moves the layer
  // when at least one was taken. Returns the number of steps taken.
  int Advance(uint32_t elapsedTicks);

  Point Current() const { return current_; }
  Point Start() const { return start_; }
  Point End() const { return end_; }
  double Scale() const { return scale_; }
  bool IsDone() const { return done_; }
  const CImage& Image() const { return image_; }
  const Layer& CardLayer() const { return layer_; }

 private:
  Point current_;
  Point start_;
  Point end_;
  CImage image_;
  Layer layer_;
  int32_t remainder_ = 0;
  double dx_ = 0.0;
  double dy_ = 0.0;
  double scale_ = 0.0;
  double growth_ = 0.0;
  bool done_ = false;
  LayerList* list_ = nullptr;
};

class CardMovers final : public KoikoiCardMotion {
 public:
  static constexpr int kSlots = 4;

  // clock: the mover clock (the program's scene clock), read and reset here.
  // gameSpeed: the "kkGameSpeed" a move the game asks for goes at, read at
  // each start (none: full speed).
  CardMovers(const KoikoiTable& table, LayerList* list, Clock& clock, std::function<KoikoiGameSpeed()> gameSpeed = {});
  ~CardMovers() override;
  CardMovers(const CardMovers&) = delete;
  CardMovers& operator=(const CardMovers&) = delete;

  // False when all four slots are busy (the card is then drawn at its place).
  // Resets the mover clock.
  bool StartCardMove(int x1, int y1, int x2, int y2, const CFuda& card, bool faster, KoikoiGameSpeed gameSpeed);
  // At the speed gameSpeed reads.
  bool StartCardMove(int x1, int y1, int x2, int y2, const CFuda& card, bool faster) override;
  // Once per frame. True when no mover was in flight at the start of the call
  // (false also when the last one finished in this call).
  bool UpdateCardMovers();
  // Deletes every mover.
  void Clear();

  int InFlight() const;
  // The mover in a slot, or null.
  const CardMover* Slot(int slot) const;

 private:
  const KoikoiTable& table_;
  LayerList* list_;
  Clock& clock_;
  std::function<KoikoiGameSpeed()> gameSpeed_;
  std::array<std::unique_ptr<CardMover>, kSlots> movers_;
};
