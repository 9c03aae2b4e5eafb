#include "platform/headless/HeadlessSoundOutput.h"

#include <algorithm>
#include <thread>

#include "platform/Event.h"

namespace platform {

bool HeadlessSoundOutput::Open() {
  open_ = !openFails_;
  return open_;
}

std::unique_ptr<SoundBuffer> HeadlessSoundOutput::CreateBuffer(const PcmFormat& format, uint32_t bytes) {
  if (!open_) return nullptr;
  return mixer_.CreateBuffer(format, bytes);
}

// A writer has caught up when its buffer plays and it sleeps on the
// buffer's notifications with none of them pending. Before its buffer plays,
// a writer is still filling it.
void HeadlessSoundOutput::WaitForWriters() {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(writerWaitMilliseconds_);
  for (;;) {
    bool idle = true;
    for (const auto& buffer : mixer_.StreamingBuffers()) {
      if (!buffer.playing) {
        idle = false;
        break;
      }
      bool waited = false;
      for (Event* e : buffer.events) {
        if (e->IsSet()) {
          idle = false;
          break;
        }
        if (e->HasWaiter()) waited = true;
      }
      if (!waited) idle = false;
      if (!idle) break;
    }
    if (idle || std::chrono::steady_clock::now() >= deadline) return;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
}

std::vector<int16_t> HeadlessSoundOutput::Render(int frames, int stepFrames) {
  std::vector<int16_t> out(static_cast<size_t>(frames > 0 ? frames : 0) * 2);
  if (stepFrames <= 0) stepFrames = frames;
  for (int done = 0; done < frames;) {
    int n = std::min(stepFrames, frames - done);
    WaitForWriters();
    mixer_.Mix(out.data() + 2 * done, n);
    done += n;
    framesRendered_ += static_cast<uint64_t>(n);
  }
  return out;
}

std::unique_ptr<SoundOutput> MakeHeadlessSoundOutput() { return std::make_unique<HeadlessSoundOutput>(); }

}  // namespace platform
