// Blinking eyes: the open, half-closed and closed pictures of one character
// shown on a timed blink pattern with random pauses between the blinks.
#pragma once
#include <cstdint>
#include <string>

#include "story/stage/Animater.h"

class EyeAnimater : public Animater {
 public:
  struct Step {
    int32_t frame;  // 0 open, 1 half, 2 closed; negative ends the pattern
    int32_t ticks;  // 10 ms units
  };
  static constexpr int32_t kPatternCount = 6;
  static constexpr int32_t kDefaultPattern = 2;
  static const Step* const kPatterns[kPatternCount];

  // The stage's form: priority 40001 for the foreground, 20000 otherwise.
  EyeAnimater(const std::string& name, LayerList* list, bool foreground);
  // The sprite's form.
  EyeAnimater(const std::string& name, LayerList* list, int32_t priority);
  ~EyeAnimater() override;

  // "開き目 3" picks pattern 3 for the whole animation; an unreadable or
  // out-of-range number picks the default.
  void AddFrame(const std::string& partName, PartPicture* picture) override;
  void Reset() override;
  void Update(uint32_t tick) override;

  int32_t PatternNumber() const { return patternNumber_; }

 private:
  const Step* pattern_;
  int32_t patternNumber_ = kDefaultPattern;
};
