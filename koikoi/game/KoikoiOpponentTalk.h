// The computer opponent speaking: its face, the voice of a line and the
// speech balloon of the line's words. Lines are 1..22 with variants 0..2
// (the game's messages map to lines through NpcLines.h). A missing face,
// voice or balloon is left out. Main thread only; nothing blocks.
#pragma once
#include <string>

class KoikoiOpponentTalk {
 public:
  virtual ~KoikoiOpponentTalk() = default;

  virtual std::string BuildVoiceName(int line, int variant) const = 0;
  virtual void SetNpcFace(int number) = 0;
  virtual void SetNpcFaceForLine(int line, int variant) = 0;
  // False when no voice started.
  virtual bool PlayNpcVoice(const std::string& voice) = 0;
  virtual bool IsNpcVoicePlaying() = 0;
  virtual void ShowBalloon(const std::string& picture) = 0;
  // now: delete at once; else the balloon closes by its animation.
  virtual void EraseBalloon(bool now) = 0;
  virtual bool IsBalloonOpen() = 0;
  virtual void SetBalloonTimed(bool timed) = 0;
  virtual bool IsBalloonTimed() = 0;
  // The "muteVoice" setting.
  virtual bool IsVoiceMuted() const = 0;
};
