// The items of the settings overlay. The numbers are the overlay's own: the
// hovered and pressed item of SystemMenuOverlay and the shared items of
// SettingsOverlayBase (screen mode, volumes, OK, Cancel) speak them, so each
// item keeps its number.
#pragma once
#include "menus/overlays/SettingsButton.h"

enum class ConfigItem : int {
  kNone = 0,
  kSpeedTBR = 1,
  kSpeedRead = 2,
  kSpeedAutoPlay = 3,
  kPreviousFont = 4,
  kNextFont = 5,
  kPlayModeOn = 6,
  kPlayModeOff = 7,
  kFullScreen = 8,
  kWindow = 9,
  kScreenEffect = 10,
  kAnimation = 11,
  kShadow = 12,
  kSkipShowing = 13,
  kBacklogVoicePlayback = 14,
  kStopVoiceAtNext = 15,
  kProgressInBackground = 16,
  kVolumeBGM = 17,
  kVolumeVoice = 18,
  kVolumeSE = 19,
  kMuteBGM = 20,
  kMuteVoice = 21,
  kMuteSE = 22,
  kTestBGM = 23,
  kTestVoice = 24,
  kTestSE = 25,
  // The twelve voice switches: the left column top to bottom, then the right.
  kFirstVoice = 26,
  kLastVoice = 37,
  kOk = ButtonNumber(SettingsButton::kOk),
  kCancel = ButtonNumber(SettingsButton::kCancel),
};

// The number the overlay's int interfaces take, and the item of a number.
constexpr int ItemNumber(ConfigItem item) { return static_cast<int>(item); }
constexpr ConfigItem ConfigItemOf(int number) { return static_cast<ConfigItem>(number); }

// The two arrows that step through the fonts.
constexpr bool StepsFont(ConfigItem item) { return item == ConfigItem::kPreviousFont || item == ConfigItem::kNextFont; }
// The two choices of the play mode.
constexpr bool ChoosesPlayMode(ConfigItem item) {
  return item == ConfigItem::kPlayModeOn || item == ConfigItem::kPlayModeOff;
}
// One of the twelve voice switches.
constexpr bool IsVoiceSwitch(ConfigItem item) {
  return item >= ConfigItem::kFirstVoice && item <= ConfigItem::kLastVoice;
}
// The place of a voice switch in the list of voice codes, 0..11, and back.
constexpr int VoiceSwitchIndex(ConfigItem item) { return ItemNumber(item) - ItemNumber(ConfigItem::kFirstVoice); }
constexpr ConfigItem VoiceSwitch(int index) { return ConfigItemOf(ItemNumber(ConfigItem::kFirstVoice) + index); }
