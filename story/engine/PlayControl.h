// The engine's play mode and whether the story skips now: the mode chosen
// (auto, skip or none), whether the script allows skipping, and the Ctrl key
// held down. Auto and skip keep the screen saver off while they run.
//
// Main thread only. Reads the main window, the settings and the Ctrl flag of
// the window's activation (runtime/frame/quillmoFD.h), all views; owns only
// the mode and the script's permission.
#pragma once
#include "story/engine/PlayMode.h"

class PlayControl {
 public:
  // A new story: no mode, skipping allowed; the screen saver is left alone.
  void Reset();
  PlayMode Mode() const { return mode_; }
  // Auto or skip runs.
  bool IsRunning() const { return mode_ != PlayMode::kNormal; }
  // Changes the mode; leaving or entering a run turns the screen saver back on or off.
  void Set(PlayMode mode);
  // The mode when another, none when this one already runs.
  void Toggle(PlayMode mode) { Set(mode_ == mode ? PlayMode::kNormal : mode); }
  void Stop() { Set(PlayMode::kNormal); }
  // The run the settings prefer for the popup's single item: auto or skip.
  static PlayMode PreferredRun();
  // The script's permission; without it nothing skips.
  void AllowSkip(bool allowed) { skipAllowed_ = allowed; }
  // Skipping now: allowed, the window in front (or progress in the background
  // set), and skip mode on or Ctrl held since after the window came to front.
  bool IsSkipping() const;

 private:
  PlayMode mode_ = PlayMode::kNormal;
  bool skipAllowed_ = true;
};
