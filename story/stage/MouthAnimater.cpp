#include "story/stage/MouthAnimater.h"

#include "runtime/display/Layer.h"
#include "runtime/sound/SoundLevelMeter.h"

MouthAnimater::MouthAnimater(const std::string& name, LayerList* list, bool foreground)
    : MouthAnimater(name, list, foreground ? kForegroundPriority : kPagePriority) {}

MouthAnimater::MouthAnimater(const std::string& name, LayerList* list, int32_t priority)
    : Animater(name, list, priority) {
  // A mouth picture replaces what lies beneath wherever it is not clear.
  layer_->opaqueCopy = true;
  Restart();
}

MouthAnimater::~MouthAnimater() = default;

void MouthAnimater::Reset() {
  // Closed in the picture and in the count: the next voice opens the mouth
  // from here, as the first one did.
  frame_ = 0;
  previousLevel_ = 0;
  ShowFrame(kMouthSlots);
}

void MouthAnimater::SetFrame(int32_t frame) {
  if (frame == frame_ || frame < 0 || frame > 2) return;
  frame_ = frame;
  ShowFrame(kMouthSlots + frame);
}

void MouthAnimater::UpdateLevel(const SoundLevelMeter& meter) {
  // One view of the record: the level belongs to the count it came with.
  const SoundLevelMeter::Reading reading = meter.Read();
  if (reading.segments == lastSegments_) return;
  lastSegments_ = reading.segments;
  const uint32_t level = reading.level < 0 ? 0u : static_cast<uint32_t>(reading.level);
  if (reading.updated && reading.level >= kLoudLevel) {
    if (level > previousLevel_)
      SetFrame(frame_ == 0 ? 1 : 2);
    else if (frame_ == 1)
      SetFrame(level < previousLevel_ / 2 ? 0 : 1);
    else
      SetFrame(1);
  } else {
    SetFrame(frame_ == 2 ? 1 : 0);
  }
  previousLevel_ = level;
}
