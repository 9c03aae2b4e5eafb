// What a button of the wallpaper preview asks for, kept until the next Exec
// carries it out. The three sizes come first; Return stays set once chosen,
// which changes nothing while the gallery is pending.
#pragma once

enum class WallpaperAction {
  kNone = 0,
  kLarge = 1,
  kMiddle = 2,
  kSmall = 3,
  kSetting = 4,  // install the picture
  kPrev = 5,
  kNext = 6,
  kReturn = 7,  // back to the gallery page that holds the picture
};

// Whether the action picks one of the three sizes.
constexpr bool ChoosesSize(WallpaperAction action) {
  return action == WallpaperAction::kLarge || action == WallpaperAction::kMiddle || action == WallpaperAction::kSmall;
}
