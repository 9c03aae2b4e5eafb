// What a stage and the message panel may ask of the story engine that owns
// them. The engine implements it; the parts below the engine hold it as a
// view (never owned) and may be given none.
#pragma once
#include <string>

#include "runtime/sound/SoundLevelMeter.h"

class ScriptEngineQuery {
 public:
  virtual ~ScriptEngineQuery() = default;
  // The engine's clearing flag, fixed when the engine starts; it also picks
  // how stands are placed and how the panel spaces its text.
  virtual bool GetFlag() const = 0;
  // The loudness of the voice that plays, for lip sync.
  virtual SoundLevelMeter* GetVoiceLevel() = 0;
  // The name of the character whose voice plays; the panel sets it when it
  // shows a speaker.
  virtual const std::string* GetSpeakerKey() = 0;
  virtual void SetSpeakerKey(const std::string& name) = 0;
};
