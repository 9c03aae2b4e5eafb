// The message panel's modes, by the number a script's ".panel" line, a save
// and a backlog entry write for them.
#pragma once
#include <cstdint>

enum class PanelMode : int32_t {
  kNone = 0,          // no panel
  kWindow = 1,        // the window at the bottom
  kPage = 2,          // the full-screen page
  kBands = 3,         // black bands at the top and the bottom
  kSmallWindow = 10,  // the small window with its buttons
};

// The number stands as written; the panel refuses one it has no mode for.
constexpr PanelMode PanelModeOf(int32_t number) { return static_cast<PanelMode>(number); }
constexpr int32_t PanelModeNumber(PanelMode mode) { return static_cast<int32_t>(mode); }
