// Sound output for tests: nothing reaches a device; Render mixes the next
// frames into memory so a test reads what a listener would hear. Before each
// step it lets the writers of streaming buffers (those with notification
// positions) catch up, so that what is heard does not depend on how fast the
// test machine is: a writer whose buffer has not started yet is still filling
// it, and one whose buffer plays has caught up when it sleeps on its events.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/SoundMixer.h"
#include "platform/SoundOutput.h"

namespace platform {

class HeadlessSoundOutput : public SoundOutput {
 public:
  bool Open() override;
  void Close() override { open_ = false; }
  bool IsOpen() const override { return open_; }
  std::unique_ptr<SoundBuffer> CreateBuffer(const PcmFormat& format, uint32_t bytes) override;
  void SetMasterVolume(int32_t volume) override { mixer_.SetMasterVolume(volume); }
  int32_t GetMasterVolume() const override { return mixer_.GetMasterVolume(); }

  // Makes Open fail, as on a machine without a sound device.
  void SetOpenFails(bool fails) { openFails_ = fails; }
  // Mixes frames of stereo (2 values each) in steps of at most stepFrames.
  std::vector<int16_t> Render(int frames, int stepFrames = 441);
  // How long Render waits at most for a writer before it mixes on anyway.
  void SetWriterWait(uint32_t milliseconds) { writerWaitMilliseconds_ = milliseconds; }
  uint64_t FramesRendered() const { return framesRendered_; }

 private:
  void WaitForWriters();
  SoundMixer mixer_;
  bool open_ = false;
  bool openFails_ = false;
  uint32_t writerWaitMilliseconds_ = 2000;
  uint64_t framesRendered_ = 0;
};

}  // namespace platform
