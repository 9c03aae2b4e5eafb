// The speech balloon of the card game: a picture of the opponent's words that
// grows out of its right edge, stays, and shrinks away.
//
// Opening multiplies the scale by 1.5 per step of 3 ticks from 0.01 (12
// steps), a timed balloon then stays kHoldSteps steps and closes by itself, an
// untimed one stays until Close; closing halves the scale per step down to
// 0.01 (7 steps). Steps run on a 10-ms up-counter of the timer thread: one
// of the four balloon clocks, or the idle clock for another index; the
// balloon sets it to 0 when it starts and when it closes. Update catches up
// with missed steps, at most up to the next change of state per call.
//
// The balloon owns its picture, the frame its layer shows and the layer
// (priority koikoi_priority::kBalloon, opacity kOpacity), registered in the program-wide
// display list for the balloon's life. A picture that cannot be loaded leaves
// a balloon that is not loaded and shows nothing; its owner deletes it. Main
// thread only.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "koikoi/view/KoikoiPriority.h"
#include "runtime/archive/ArchiveId.h"
#include "runtime/base/Clocks.h"

class CImage;
class Layer;

class speechBaloon {
 public:
  enum class State : int32_t { kCreated = 0, kOpening = 1, kOpen = 2, kCloseRequested = 3, kClosing = 4, kClosed = 5 };

  static constexpr int kArchive = ArchiveNumber(ArchiveId::kSystem);  // "sys"
  static constexpr int32_t kOpacity = 230;
  static constexpr uint32_t kStepTicks = 3;
  static constexpr int32_t kHoldSteps = 30;
  static constexpr double kSmallest = 0.01;
  static constexpr double kGrowth = 1.5;
  static constexpr double kShrink = 0.5;
  static constexpr int kClockCount = 4;

  speechBaloon(int32_t x, int32_t y, const std::string& pictureName, int clockIndex, bool timed);
  ~speechBaloon();
  speechBaloon(const speechBaloon&) = delete;
  speechBaloon& operator=(const speechBaloon&) = delete;

  // Starts closing from full size, unless it closes already.
  void Close();
  // Once per frame; true once the balloon has closed.
  bool Update();

  bool IsLoaded() const { return loaded_; }
  bool IsTimed() const { return timed_; }
  void SetTimed(bool timed) { timed_ = timed; }
  State GetState() const { return state_; }
  double Scale() const { return scale_; }
  int32_t Hold() const { return hold_; }
  const std::string& Name() const { return name_; }
  Layer* GetLayer() const { return layer_.get(); }
  const CImage* Frame() const { return frame_.get(); }

 private:
  void Redraw(bool clear);

  std::string name_;
  std::unique_ptr<Layer> layer_;
  std::unique_ptr<CImage> picture_;
  std::unique_ptr<CImage> frame_;
  double scale_ = kSmallest;
  State state_ = State::kCreated;
  int32_t hold_ = 0;
  Clock* clock_ = nullptr;
  int64_t lastTick_ = -1;
  int32_t x_ = 0, y_ = 0;
  bool loaded_ = false;
  bool timed_ = false;
};
