// A mouth that follows the loudness of a voice: closed, half open or open,
// one step at a time as new levels arrive.
#pragma once
#include <cstdint>
#include <string>

#include "story/stage/Animater.h"

struct SoundLevelMeter;

class MouthAnimater : public Animater {
 public:
  // Levels at or above this count as speaking.
  static constexpr int32_t kLoudLevel = 800;

  MouthAnimater(const std::string& name, LayerList* list, bool foreground);
  MouthAnimater(const std::string& name, LayerList* list, int32_t priority);
  ~MouthAnimater() override;

  void Reset() override;
  void Update(uint32_t) override {}

  // Acts once per new segment count of the record.
  void UpdateLevel(const SoundLevelMeter& meter);
  void SetFrame(int32_t frame);
  int32_t CurrentFrame() const { return frame_; }

 private:
  int32_t frame_ = 0;
  uint32_t previousLevel_ = 0;
  int32_t lastSegments_ = -1;
};
