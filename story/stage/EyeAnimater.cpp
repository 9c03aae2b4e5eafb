/*
 * Plays a blink from a table of steps, each a frame and the time it stays. AddFrame can choose the
 * table by a number at the end of a part name, and Update counts the ticks down and shows the next
 * step when they run out. One call moves at most one step, so late updates stretch a blink and do
 * not skip its frames.
 */
#include "story/stage/EyeAnimater.h"

#include <charconv>

#include "runtime/base/RandomGenerator.h"

namespace {
// Ticks per step; the step at index 0 of patterns 0 to 4 gets a random pause on top.
constexpr EyeAnimater::Step kSlowest[] = {{0, 40}, {1, 40}, {2, 80}, {1, 40}, {0, 400}, {1, 40}, {2, 80},
                                          {1, 40}, {0, 3600}, {1, 40}, {2, 80}, {1, 40}, {0, 1200}, {-1, 1}};
constexpr EyeAnimater::Step kSlow[] = {{0, 10}, {1, 20}, {2, 40}, {1, 20}, {0, 200}, {1, 20}, {2, 40},
                                       {1, 20}, {0, 1800}, {1, 20}, {2, 40}, {1, 20}, {0, 600}, {-1, 1}};
constexpr EyeAnimater::Step kNormal[] = {{0, 10}, {1, 10}, {2, 20}, {1, 10}, {0, 100}, {1, 10}, {2, 20},
                                         {1, 10}, {0, 900}, {1, 10}, {2, 20}, {1, 10}, {0, 300}, {-1, 1}};
constexpr EyeAnimater::Step kQuick[] = {{0, 5}, {1, 5}, {2, 10}, {1, 5}, {0, 5}, {1, 5}, {2, 10},
                                        {1, 5}, {0, 450}, {1, 5}, {2, 10}, {1, 5}, {0, 150}, {-1, 1}};
constexpr EyeAnimater::Step kQuicker[] = {{0, 3}, {1, 3}, {2, 7}, {1, 3}, {0, 33}, {1, 3}, {2, 7},
                                          {1, 3}, {0, 225}, {1, 3}, {2, 7}, {1, 3}, {0, 75}, {-1, 1}};
// Without a pause, one round takes 12 ticks.
constexpr EyeAnimater::Step kSteady[] = {{0, 3}, {1, 3}, {2, 3}, {1, 3}, {-1, 0}};
// Patterns 0 to 4 pause this long, plus a random part, before each round.
constexpr int32_t kPauseBase = 50;
// Pattern 2 thus holds its first step for 10 + 50 to 10 + 549 ticks.
constexpr int32_t kPauseSpread = 500;
constexpr int32_t kResetSpread = 300;
constexpr int32_t kPausingPatterns = 5;
}  // namespace

const EyeAnimater::Step* const EyeAnimater::kPatterns[kPatternCount] = {kSlowest, kSlow,    kNormal,
                                                                        kQuick,   kQuicker, kSteady};

EyeAnimater::EyeAnimater(const std::string& name, LayerList* list, bool foreground)
    : EyeAnimater(name, list, foreground ? kForegroundPriority : kPagePriority) {}

EyeAnimater::EyeAnimater(const std::string& name, LayerList* list, int32_t priority)
    : Animater(name, list, priority), pattern_(kPatterns[kDefaultPattern]) {
  Restart();
}

EyeAnimater::~EyeAnimater() = default;

void EyeAnimater::AddFrame(const std::string& partName, PartPicture* picture) {
  const size_t space = partName.rfind(' ');
  if (space == std::string::npos) return Animater::AddFrame(partName, picture);
  const std::string number = partName.substr(space + 1);
  int32_t n = -1;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), n);
  // The number must fill the rest of the name: "3" picks 3, while "3a", "7" and a trailing space
  // give pattern 2.
  if (error != std::errc() || end != number.data() + number.size() || n < 0 || n >= kPatternCount)
    n = kDefaultPattern;
  patternNumber_ = n;
  pattern_ = kPatterns[n];
  Animater::AddFrame(partName.substr(0, space), picture);
}

void EyeAnimater::Reset() {
  ShowFrame(kEyeSlots);
  // A random wait before the next step, so that characters reset together do not blink in step.
  remaining_ = ProgramRand() % kResetSpread;
}

void EyeAnimater::Update(uint32_t tick) {
  if (!started_) {
    started_ = true;
    step_ = 0;
    // Makes the first call count as one tick gone, which shows step 0 at once.
    lastTick_ = tick - 1;
    remaining_ = 1;
  }
  if (tick == lastTick_) return;
  // The unsigned difference stays right when the tick counter wraps.
  remaining_ -= static_cast<int32_t>(tick - lastTick_);
  lastTick_ = tick;
  if (remaining_ > 0) return;
  // The step after the last one shown may be the end mark, which has no frame to show.
  if (pattern_[step_].frame < 0) step_ = 0;
  const Step& step = pattern_[step_];
  remaining_ = step.ticks;
  if (step_ == 0 && patternNumber_ < kPausingPatterns) remaining_ += ProgramRand() % kPauseSpread + kPauseBase;
  ShowFrame(kEyeSlots + step.frame);
  ++step_;
}
