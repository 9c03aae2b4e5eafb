// The program's one settings object, kept in "sysparams.txt" in the save
// directory. The overlays read and write the fields directly.
#pragma once
#include <map>
#include <string>

#include "runtime/stores/KoikoiGameSpeed.h"
#include "runtime/stores/ParameterStore.h"
#include "runtime/stores/Parameters.h"

// Holds the settings as public fields and serves them to the program through the Parameters
// interface. Load replaces the fields with the file's values and Save writes them back, so what an
// inline setter assigns outlasts the run only once Save has succeeded. Setters that are only
// declared here can do more than assign, and a direct write to the field bypasses them. The fields
// without accessors are reached by name alone.
class quillmoFDParameters : public Parameters {
 public:
  // Reads saveDirectory + "sysparams.txt"; the directory ends with a separator.
  explicit quillmoFDParameters(const std::string& saveDirectory);
  ~quillmoFDParameters() override;

  int GetMessageSpeedTBR() const override { return messageSpeedTBR; }
  void SetMessageSpeedTBR(int value) override;
  int GetMessageSpeedRead() const override { return messageSpeedRead; }
  void SetMessageSpeedRead(int value) override;
  int GetMessageSpeedAutoPlay() const override { return messageSpeedAutoPlay; }
  void SetMessageSpeedAutoPlay(int value) override;
  // Returns a reference to the field itself, so a caller that keeps it sees the new name after
  // SetFontName. Copy the string to keep the old one.
  const std::string& GetFontName() const override { return fontname; }
  void SetFontName(const std::string& name) override { fontname = name; }
  bool GetPlayMode() const override { return playMode; }
  void SetPlayMode(bool value) override { playMode = value; }
  bool GetScreenMode() const override { return screenMode; }
  // Unlike the inline switch setters this one returns a result, which a direct write to screenMode
  // cannot give.
  bool SetScreenMode(bool fullScreen) override;
  bool GetScreenEffect() const override { return screenEffect; }
  void SetScreenEffect(bool value) override { screenEffect = value; }
  bool GetAnimation() const override { return animation; }
  void SetAnimation(bool value) override { animation = value; }
  bool GetShadow() const override { return shadow; }
  void SetShadow(bool value) override { shadow = value; }
  bool GetSkipShowing() const override { return skipShowing; }
  void SetSkipShowing(bool value) override { skipShowing = value; }
  bool GetBacklogVoicePlayback() const override { return backlogVoicePlayback; }
  void SetBacklogVoicePlayback(bool value) override { backlogVoicePlayback = value; }
  bool GetStopVoiceAtNext() const override { return stopVoiceAtNext; }
  void SetStopVoiceAtNext(bool value) override { stopVoiceAtNext = value; }
  bool GetProgressInBackground() const override { return progressInBackground; }
  void SetProgressInBackground(bool value) override { progressInBackground = value; }
  int GetVolumeBGM() const override { return volumeBGM; }
  void SetVolumeBGM(int value) override;
  int GetVolumeVoice() const override { return volumeVoice; }
  void SetVolumeVoice(int value) override;
  int GetVolumeSE() const override { return volumeSE; }
  void SetVolumeSE(int value) override;
  bool GetMuteBGM() const override { return muteBGM; }
  void SetMuteBGM(bool value) override { muteBGM = value; }
  bool GetMuteVoice() const override { return muteVoice; }
  void SetMuteVoice(bool value) override { muteVoice = value; }
  bool GetMuteSE() const override { return muteSE; }
  void SetMuteSE(bool value) override { muteSE = value; }

  bool GetVoiceEnabled(const char* code) const override;
  bool GetVoiceEnabled(const std::string& code) const override;
  bool SetVoiceEnabled(const char* code, bool on) override;
  bool SetVoiceEnabled(const std::string& code, bool on) override;

  // Not const, unlike the other getters, so do not count on it leaving the object unchanged.
  int GetQuickSaveFileNumber() override;
  bool AdvanceQuickSaveFileNumber() override;
  int GetLastSavePageNumber() const override { return lastSavePageNumber; }
  bool SetLastSavePageNumber(int page) override;

  // This getter and those down to GetShakeDrawInterval have no setter in this class. Their values
  // change through Load or a direct write to the field.
  int GetFullScreenMode() const override { return fullScreenMode; }
  bool GetSetWindowPriority() const override { return setWindowPriority; }
  int GetAutoSaveCycle() const override { return autoSaveCycle; }
  int GetAutoSaveBacklogLimit() const override { return autoSaveBacklogLimit; }
  int GetBgCacheCount() const override { return bgCacheCount; }
  int GetStCacheCount() const override { return stCacheCount; }
  int GetEffectDrawInterval() const override { return effectDrawInterval; }
  int GetTransitionDrawInterval() const override { return transitionDrawInterval; }
  int GetScrollDrawInterval() const override { return scrollDrawInterval; }
  int GetShakeDrawInterval() const override { return shakeDrawInterval; }

  // Has no field behind it: the value is fixed in code, so the settings file cannot change it.
  uint32_t GetConstantColor() const override { return 0xFF7799FFu; }

  bool GetJoystickUsage() const override { return joystickUsage; }
  bool GetBltOnce() const override { return bltOnce; }
  bool GetCursorControl() const override { return cursorControl; }

  // Reads every value from the file; a missing key takes its default and a
  // value outside what the program can use is brought into range. Always true.
  bool Load() override;
  // Writes every value; false when the file could not be written.
  bool Save() override;

  // Members are built in this order, so the store exists before the first setting and is destroyed
  // after the last.
  ParameterStore store;
  // These initial values hold until Load or a setter replaces them. Load also gives defaults to
  // missing keys, so keep both in step when changing one.
  int messageSpeedTBR = 50;
  int messageSpeedRead = 50;
  int messageSpeedAutoPlay = 50;
  std::string fontname;
  bool playMode = true;
  bool screenMode = false;
  bool screenEffect = true;
  bool animation = true;
  bool shadow = true;
  bool skipShowing = true;
  bool backlogVoicePlayback = true;
  bool stopVoiceAtNext = false;
  bool progressInBackground = false;
  int volumeBGM = 100;
  int volumeVoice = 100;
  int volumeSE = 100;
  // The only negative default among these fields, so do not treat the value as unsigned.
  int fullScreenMode = -1;
  bool setWindowPriority = false;
  bool muteBGM = false;
  bool muteVoice = false;
  bool muteSE = false;
  // Starts empty, and an absent code is distinct from one stored as false. Reading with operator[]
  // would add the code as false, so look it up with find.
  std::map<std::string, bool> voiceSwitches;
  int quickSaveFileNumber = 1;
  int lastSavePageNumber = 0;
  int autoSaveCycle = 200;
  int autoSaveBacklogLimit = 100;
  int bgCacheCount = 3;
  int stCacheCount = 10;
  int effectDrawInterval = 10;
  int transitionDrawInterval = 5;
  int scrollDrawInterval = 2;
  int shakeDrawInterval = 3;
  bool joystickUsage = true;
  bool bltOnce = true;
  bool cursorControl = true;
  // Kept as a plain int, which is why SpeedNumber converts the default. From here to the end the
  // fields have no accessors, so code that writes them must keep each value in range itself.
  int kkGameSpeed = SpeedNumber(kDefaultGameSpeed);
  bool kkSerifu = true;
  bool kkb3Kou = true;
  bool kkbAme4Kou = true;
  int kkiTukiHana = 0;
  bool kkbKoiTe4Kuttuki = true;
  int kkKaisen = 12;
  bool kKbOver7_2Bai = true;
  bool kkbKoiBaiKaesi = true;
};
