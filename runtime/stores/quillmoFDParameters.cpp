/*
 * Holds the program's settings in plain members and copies them to and from a store of keyed
 * values. Tables tie the numbers and switches to key, member and fallback; Load and Save walk one
 * order list over them, then handle the voice switches. Construction loads and destruction saves.
 * In between, some setters change memory alone and others save at once.
 */
#include "runtime/stores/quillmoFDParameters.h"

#include <algorithm>
#include <climits>

#include "platform/DebugOutput.h"

Parameters* parameters = nullptr;

namespace {

using P = quillmoFDParameters;

// Numbers that become sizes, indexes, counts or intervals are kept to what
// the program can use, so a hand-edited file cannot break it.
struct IntSetting {
  const char* key;
  int P::*field;
  // Used without a clamp when the key is absent, so it must itself lie between lowest and highest.
  int fallback;
  int lowest;
  int highest;
};
struct BoolSetting {
  const char* key;
  bool P::*field;
  bool fallback;
};

// String has no table: it stands for the font name alone, and its index goes unused.
enum class Kind { Int, Bool, String };
struct Setting {
  Kind kind;
  int index;  // into the int or bool table
};

// The rows must stand in the order of IntIndex, whose names are the subscripts used here; a row
// added on one side only would give InRange another setting's limits. INT_MIN to INT_MAX leaves a
// number unbounded.
constexpr IntSetting kInts[] = {
    {"messageSpeedTBR", &P::messageSpeedTBR, 50, 0, 100},
    {"messageSpeedRead", &P::messageSpeedRead, 50, 0, 100},
    {"messageSpeedAutoPlay", &P::messageSpeedAutoPlay, 50, 0, 100},
    {"volumeBGM", &P::volumeBGM, 100, 0, 100},
    {"volumeVoice", &P::volumeVoice, 100, 0, 100},
    {"volumeSE", &P::volumeSE, 100, 0, 100},
    {"quickSaveFileNumber", &P::quickSaveFileNumber, 1, 1, 9},
    {"lastSavePageNumber", &P::lastSavePageNumber, 0, 0, 9},
    {"fullScreenMode", &P::fullScreenMode, -1, -1, INT_MAX},
    {"autoSaveCycle", &P::autoSaveCycle, 200, INT_MIN, INT_MAX},
    {"autoSaveBacklogLimit", &P::autoSaveBacklogLimit, 100, INT_MIN, INT_MAX},
    {"bgCacheCount", &P::bgCacheCount, 3, 1, 64},
    {"stCacheCount", &P::stCacheCount, 10, 1, 64},
    {"effectDrawInterval", &P::effectDrawInterval, 10, 0, 100},
    {"transitionDrawInterval", &P::transitionDrawInterval, 5, 0, 100},
    {"scrollDrawInterval", &P::scrollDrawInterval, 2, 0, 100},
    {"shakeDrawInterval", &P::shakeDrawInterval, 3, 0, 100},
    {"kkGameSpeed", &P::kkGameSpeed, SpeedNumber(kDefaultGameSpeed), INT_MIN, INT_MAX},
    {"kkiTukiHana", &P::kkiTukiHana, 0, INT_MIN, INT_MAX},
    {"kkKaisen", &P::kkKaisen, 12, INT_MIN, INT_MAX},
};
enum IntIndex {
  kMessageSpeedTBR, kMessageSpeedRead, kMessageSpeedAutoPlay, kVolumeBGM, kVolumeVoice, kVolumeSE,
  kQuickSaveFileNumber, kLastSavePageNumber, kFullScreenMode, kAutoSaveCycle, kAutoSaveBacklogLimit,
  kBgCacheCount, kStCacheCount, kEffectDrawInterval, kTransitionDrawInterval, kScrollDrawInterval,
  kShakeDrawInterval, kKkGameSpeed, kKkiTukiHana, kKkKaisen,
};

// Rows follow BoolIndex one for one; a new switch also needs its entry in kOrder, or it is neither
// loaded nor saved.
constexpr BoolSetting kBools[] = {
    {"playMode", &P::playMode, true},
    {"screenMode", &P::screenMode, false},
    {"screenEffect", &P::screenEffect, true},
    {"animation", &P::animation, true},
    {"shadow", &P::shadow, true},
    {"skipShowing", &P::skipShowing, true},
    {"backlogVoicePlayback", &P::backlogVoicePlayback, true},
    {"stopVoiceAtNext", &P::stopVoiceAtNext, false},
    {"progressInBackground", &P::progressInBackground, false},
    {"muteBGM", &P::muteBGM, false},
    {"muteVoice", &P::muteVoice, false},
    {"muteSE", &P::muteSE, false},
    {"setWindowPriority", &P::setWindowPriority, false},
    {"joystickUsage", &P::joystickUsage, true},
    {"bltOnce", &P::bltOnce, true},
    {"cursorControl", &P::cursorControl, true},
    {"kkSerifu", &P::kkSerifu, true},
    {"kkb3Kou", &P::kkb3Kou, true},
    {"kkbAme4Kou", &P::kkbAme4Kou, true},
    {"kkbKoiTe4Kuttuki", &P::kkbKoiTe4Kuttuki, true},
    {"kKbOver7_2Bai", &P::kKbOver7_2Bai, true},
    {"kkbKoiBaiKaesi", &P::kkbKoiBaiKaesi, true},
};
enum BoolIndex {
  kPlayMode, kScreenMode, kScreenEffect, kAnimation, kShadow, kSkipShowing, kBacklogVoicePlayback,
  kStopVoiceAtNext, kProgressInBackground, kMuteBGM, kMuteVoice, kMuteSE, kSetWindowPriority,
  kJoystickUsage, kBltOnce, kCursorControl, kKkSerifu, kKkb3Kou, kKkbAme4Kou, kKkbKoiTe4Kuttuki,
  kKKbOver7_2Bai, kKkbKoiBaiKaesi,
};

constexpr const char* kFontNameKey = "fontname";
constexpr const char* kDefaultFontName = "ＭＳ Ｐゴシック";

// Every setting in the order in which it is loaded and saved.
constexpr Setting kOrder[] = {
    {Kind::Int, kMessageSpeedTBR}, {Kind::Int, kMessageSpeedRead}, {Kind::Int, kMessageSpeedAutoPlay},
    {Kind::String, 0}, {Kind::Bool, kPlayMode}, {Kind::Bool, kScreenMode}, {Kind::Bool, kScreenEffect},
    {Kind::Bool, kAnimation}, {Kind::Bool, kShadow}, {Kind::Bool, kSkipShowing},
    {Kind::Bool, kBacklogVoicePlayback}, {Kind::Bool, kStopVoiceAtNext}, {Kind::Bool, kProgressInBackground},
    {Kind::Int, kVolumeBGM}, {Kind::Int, kVolumeVoice}, {Kind::Int, kVolumeSE}, {Kind::Bool, kMuteBGM},
    {Kind::Bool, kMuteVoice}, {Kind::Bool, kMuteSE}, {Kind::Int, kQuickSaveFileNumber},
    {Kind::Int, kLastSavePageNumber}, {Kind::Int, kFullScreenMode}, {Kind::Bool, kSetWindowPriority},
    {Kind::Int, kAutoSaveCycle}, {Kind::Int, kAutoSaveBacklogLimit}, {Kind::Int, kBgCacheCount},
    {Kind::Int, kStCacheCount}, {Kind::Int, kEffectDrawInterval}, {Kind::Int, kTransitionDrawInterval},
    {Kind::Int, kScrollDrawInterval}, {Kind::Int, kShakeDrawInterval}, {Kind::Bool, kJoystickUsage},
    {Kind::Bool, kBltOnce}, {Kind::Bool, kCursorControl}, {Kind::Int, kKkGameSpeed}, {Kind::Bool, kKkSerifu},
    {Kind::Bool, kKkb3Kou}, {Kind::Bool, kKkbAme4Kou}, {Kind::Int, kKkiTukiHana},
    {Kind::Bool, kKkbKoiTe4Kuttuki}, {Kind::Int, kKkKaisen}, {Kind::Bool, kKKbOver7_2Bai},
    {Kind::Bool, kKkbKoiBaiKaesi},
};

constexpr const char* kVoiceCodes[] = {"yu", "ng", "yz", "ak", "ao", "as", "ks", "ck", "mz", "md", "sh", "ot"};
// The switch that answers for codes without one of their own.
constexpr const char* kOtherVoices = "ot";

// Both limits are allowed values: for a volume, -5 gives 0, 250 gives 100 and 100 stays.
int InRange(IntIndex index, int value) {
  return std::clamp(value, kInts[index].lowest, kInts[index].highest);
}

}  // namespace

quillmoFDParameters::quillmoFDParameters(const std::string& saveDirectory) : fontname(kDefaultFontName) {
  for (const char* code : kVoiceCodes) {
    voiceSwitches[code] = true;
    DebugPrintf(":: %s\n", code);
  }
  // The name is appended as it stands, so saveDirectory must end with its separator: "save/" gives
  // "save/sysparams.txt".
  store.SetFileName(saveDirectory + "sysparams.txt");
  Load();
}

quillmoFDParameters::~quillmoFDParameters() {
  DebugPrintf("quillmoFDParameters::~quillmoFDParameters() is called.\n");
  Save();
}

// Overwrites the members, so changes not yet saved are lost. The result is true whatever
// store.Load returned.
bool quillmoFDParameters::Load() {
  store.Load();
  for (const Setting& setting : kOrder) {
    if (setting.kind == Kind::Int) {
      const IntSetting& s = kInts[setting.index];
      int32_t value = 0;
      // A value found is clamped, an absent one takes the fallback: for bgCacheCount, 500 becomes
      // 64, 0 becomes 1, and no key gives 3.
      this->*s.field = store.GetInt(s.key, value) ? std::clamp<int>(value, s.lowest, s.highest) : s.fallback;
    } else if (setting.kind == Kind::Bool) {
      const BoolSetting& s = kBools[setting.index];
      bool value = false;
      this->*s.field = store.GetBool(s.key, value) ? value : s.fallback;
    } else if (!store.GetString(kFontNameKey, fontname)) {
      fontname = kDefaultFontName;
    }
  }
  for (const char* code : kVoiceCodes) {
    bool on = false;
    // An absent code counts as on; a voice is switched off here only by a stored false.
    voiceSwitches[code] = store.GetBool(code, on) ? on : true;
  }
  return true;
}

// Copies the members into the store before writing it. They go in unclamped; the limits are
// applied when Load reads them back.
bool quillmoFDParameters::Save() {
  for (const Setting& setting : kOrder) {
    if (setting.kind == Kind::Int) {
      const IntSetting& s = kInts[setting.index];
      store.SetInt(s.key, this->*s.field);
    } else if (setting.kind == Kind::Bool) {
      const BoolSetting& s = kBools[setting.index];
      store.SetBool(s.key, this->*s.field);
    } else {
      store.SetString(kFontNameKey, fontname);
    }
  }
  for (const auto& [code, on] : voiceSwitches) store.SetBool(code, on);
  return store.Save();
}

// This setter and the five after it clamp to the table's limits and change memory alone; a later
// Save writes the new value.
void quillmoFDParameters::SetMessageSpeedTBR(int value) { messageSpeedTBR = InRange(kMessageSpeedTBR, value); }
void quillmoFDParameters::SetMessageSpeedRead(int value) { messageSpeedRead = InRange(kMessageSpeedRead, value); }
void quillmoFDParameters::SetMessageSpeedAutoPlay(int value) {
  messageSpeedAutoPlay = InRange(kMessageSpeedAutoPlay, value);
}
void quillmoFDParameters::SetVolumeBGM(int value) { volumeBGM = InRange(kVolumeBGM, value); }
void quillmoFDParameters::SetVolumeVoice(int value) { volumeVoice = InRange(kVolumeVoice, value); }
void quillmoFDParameters::SetVolumeSE(int value) { volumeSE = InRange(kVolumeSE, value); }

bool quillmoFDParameters::SetScreenMode(bool fullScreen) {
  screenMode = fullScreen;
  return Save();
}

// The code must not be null, as it goes straight into a std::string.
bool quillmoFDParameters::GetVoiceEnabled(const char* code) const { return GetVoiceEnabled(std::string(code)); }

// A code without a switch of its own takes that of "ot"; a map that lacks both gives false.
bool quillmoFDParameters::GetVoiceEnabled(const std::string& code) const {
  auto it = voiceSwitches.find(code);
  if (it == voiceSwitches.end()) it = voiceSwitches.find(kOtherVoices);
  return it != voiceSwitches.end() && it->second;
}

bool quillmoFDParameters::SetVoiceEnabled(const char* code, bool on) { return SetVoiceEnabled(std::string(code), on); }

bool quillmoFDParameters::SetVoiceEnabled(const std::string& code, bool on) {
  auto it = voiceSwitches.find(code);
  // No entry is made for an unknown code: the call turns "ot" instead, and with it the other codes
  // that fall back there. Nothing is saved here.
  if (it == voiceSwitches.end()) voiceSwitches[kOtherVoices] = on;
  else it->second = on;
  return true;
}

// Not const, because a number out of range is corrected in the member as well as in the result: 12
// becomes 9.
int quillmoFDParameters::GetQuickSaveFileNumber() {
  quickSaveFileNumber = InRange(kQuickSaveFileNumber, quickSaveFileNumber);
  return quickSaveFileNumber;
}

bool quillmoFDParameters::AdvanceQuickSaveFileNumber() {
  // Clamping first keeps the step within 1 to 9: 8 gives 9, 9 gives 9 % 9 + 1 = 1, and a stray 0
  // counts as 1 and gives 2.
  quickSaveFileNumber = InRange(kQuickSaveFileNumber, quickSaveFileNumber) % 9 + 1;
  return Save();
}

// Pages run from 0 to 9, so 10 is kept as 9. When the save fails the result is false, but the
// member keeps the new page.
bool quillmoFDParameters::SetLastSavePageNumber(int page) {
  lastSavePageNumber = InRange(kLastSavePageNumber, page);
  return Save();
}
