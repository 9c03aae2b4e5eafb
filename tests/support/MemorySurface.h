// A presenter surface that keeps the frame in memory, as a streaming
// texture's upload would: the benchmarks' stand-in for the screen.
#pragma once
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/FrameSize.h"
#include "platform/PresenterSurface.h"

class MemorySurface : public platform::PresenterSurface {
 public:
  bool Open(int w, int h) override {
    pixels.assign(size_t(w) * h, 0);
    return open = true;
  }
  void Close() override { open = false; }
  bool IsOpen() const override { return open; }
  bool Upload(const uint8_t* data, int pitch, const RECT& r) override {
    for (int y = r.top; y < r.bottom; ++y)
      std::memcpy(&pixels[size_t(y) * kFrameWidth + r.left], data + size_t(y) * pitch + size_t(r.left) * 4,
                  size_t(r.right - r.left) * 4);
    return true;
  }
  bool Present() override {
    ++presents;
    return true;
  }
  bool IsLost() const override { return false; }

  std::vector<uint32_t> pixels;
  bool open = false;
  uint64_t presents = 0;
};
