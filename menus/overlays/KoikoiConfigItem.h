// The items of the card game's settings overlay. The numbers are the
// overlay's own: the hovered and pressed item of SystemMenuOverlay and the
// shared items of SettingsOverlayBase (screen mode, volumes, OK, Cancel)
// speak them, so each item keeps its number.
#pragma once
#include "menus/overlays/SettingsButton.h"

enum class KoikoiConfigItem : int {
  kNone = 0,
  // "kkGameSpeed" 0, 1, 2.
  kSpeedQuarter = 1,
  kSpeedHalf = 2,
  kSpeedFull = 3,
  // "kkSerifu".
  kBalloonsOn = 4,
  kBalloonsOff = 5,
  // The shared groups: full screen, window; three sliders, mutes and tests.
  kFullScreen = 6,
  kWindow = 7,
  kVolumeBGM = 8,
  kTestSE = 16,
  // The rules, each on and off (or its values in order).
  kThreeBrightOn = 17,
  kThreeBrightOff = 18,
  kRainFourBrightOn = 19,
  kRainFourBrightOff = 20,
  kSakeCup0 = 21,
  kSakeCup1 = 22,
  kSakeCup2 = 23,
  kHandYakuOn = 24,
  kHandYakuOff = 25,
  kTwelveMonths = 26,
  kSixMonths = 27,
  kDoubleOver7On = 28,
  kDoubleOver7Off = 29,
  kDoubleAfterKoikoiOn = 30,
  kDoubleAfterKoikoiOff = 31,
  kOk = ButtonNumber(SettingsButton::kOk),
  kCancel = ButtonNumber(SettingsButton::kCancel),
};

// The number the overlay's int interfaces take, and the item of a number.
constexpr int ItemNumber(KoikoiConfigItem item) { return static_cast<int>(item); }
constexpr KoikoiConfigItem KoikoiConfigItemOf(int number) { return static_cast<KoikoiConfigItem>(number); }
