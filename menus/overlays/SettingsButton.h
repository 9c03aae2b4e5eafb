// The two buttons every settings overlay ends with. Their numbers are items
// of the overlay's own numbering (above every other item), so each overlay's
// item enum takes them from here.
#pragma once

enum class SettingsButton : int {
  kOk = 100,
  kCancel = 101,
};

constexpr int ButtonNumber(SettingsButton button) { return static_cast<int>(button); }
