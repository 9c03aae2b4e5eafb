// The settings as every subsystem sees them: typed getters and setters over
// the one settings object.
#pragma once
#include <cstdint>
#include <string>

class Parameters {
 public:
  virtual ~Parameters() = default;

  virtual int GetMessageSpeedTBR() const = 0;
  virtual void SetMessageSpeedTBR(int value) = 0;
  virtual int GetMessageSpeedRead() const = 0;
  virtual void SetMessageSpeedRead(int value) = 0;
  virtual int GetMessageSpeedAutoPlay() const = 0;
  virtual void SetMessageSpeedAutoPlay(int value) = 0;
  virtual const std::string& GetFontName() const = 0;
  virtual void SetFontName(const std::string& name) = 0;
  virtual bool GetPlayMode() const = 0;
  virtual void SetPlayMode(bool value) = 0;
  virtual bool GetScreenMode() const = 0;
  // Stores the mode and saves the settings at once; the save's result.
  virtual bool SetScreenMode(bool fullScreen) = 0;
  virtual bool GetScreenEffect() const = 0;
  virtual void SetScreenEffect(bool value) = 0;
  virtual bool GetAnimation() const = 0;
  virtual void SetAnimation(bool value) = 0;
  virtual bool GetShadow() const = 0;
  virtual void SetShadow(bool value) = 0;
  virtual bool GetSkipShowing() const = 0;
  virtual void SetSkipShowing(bool value) = 0;
  virtual bool GetBacklogVoicePlayback() const = 0;
  virtual void SetBacklogVoicePlayback(bool value) = 0;
  virtual bool GetStopVoiceAtNext() const = 0;
  virtual void SetStopVoiceAtNext(bool value) = 0;
  virtual bool GetProgressInBackground() const = 0;
  virtual void SetProgressInBackground(bool value) = 0;
  virtual int GetVolumeBGM() const = 0;
  virtual void SetVolumeBGM(int value) = 0;
  virtual int GetVolumeVoice() const = 0;
  virtual void SetVolumeVoice(int value) = 0;
  virtual int GetVolumeSE() const = 0;
  virtual void SetVolumeSE(int value) = 0;
  virtual bool GetMuteBGM() const = 0;
  virtual void SetMuteBGM(bool value) = 0;
  virtual bool GetMuteVoice() const = 0;
  virtual void SetMuteVoice(bool value) = 0;
  virtual bool GetMuteSE() const = 0;
  virtual void SetMuteSE(bool value) = 0;

  // Per-character voice switches by two-letter code; unknown codes share "ot".
  virtual bool GetVoiceEnabled(const char* code) const = 0;
  virtual bool GetVoiceEnabled(const std::string& code) const = 0;
  virtual bool SetVoiceEnabled(const char* code, bool on) = 0;
  virtual bool SetVoiceEnabled(const std::string& code, bool on) = 0;

  virtual int GetQuickSaveFileNumber() = 0;
  // Moves on to the next quick-save slot (1 to 9, then 1 again) and saves.
  virtual bool AdvanceQuickSaveFileNumber() = 0;
  virtual int GetLastSavePageNumber() const = 0;
  // Stores the page and saves at once; the save's result.
  virtual bool SetLastSavePageNumber(int page) = 0;

  virtual int GetFullScreenMode() const = 0;
  virtual bool GetSetWindowPriority() const = 0;
  virtual int GetAutoSaveCycle() const = 0;
  virtual int GetAutoSaveBacklogLimit() const = 0;
  virtual int GetBgCacheCount() const = 0;
  virtual int GetStCacheCount() const = 0;
  virtual int GetEffectDrawInterval() const = 0;
  virtual int GetTransitionDrawInterval() const = 0;
  virtual int GetScrollDrawInterval() const = 0;
  virtual int GetShakeDrawInterval() const = 0;

  // 0xFF7799FF: alpha 0xFF, red 0x77, green 0x99, blue 0xFF.
  virtual uint32_t GetConstantColor() const = 0;

  virtual bool GetJoystickUsage() const = 0;
  virtual bool GetBltOnce() const = 0;
  virtual bool GetCursorControl() const = 0;

  virtual bool Load() = 0;
  virtual bool Save() = 0;
};

// The one settings object; null until the program objects create it.
extern Parameters* parameters;
