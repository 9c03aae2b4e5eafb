// A presenter surface that keeps the frame in memory, as a streaming
// texture's upload would: the benchmarks' stand-in for the screen. Like the
// real surfaces, it takes only the changed parts of a picture it holds.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/FrameSize.h"
#include "platform/PresenterSurface.h"
#include "platform/SurfaceSource.h"

class MemorySurface : public platform::PresenterSurface {
 public:
  bool Open(int w, int h) override {
    pixels.assign(size_t(w) * h, 0);
    source_.Forget();
    return open = true;
  }
  void Close() override {
    open = false;
    source_.Forget();
  }
  bool IsOpen() const override { return open; }
  bool Upload(const uint8_t* data, int pitch, const RECT& r) override {
    Copy(data, pitch, r);
    source_.Copied(data, r, kFrameWidth, kFrameHeight);
    return true;
  }
  bool UploadChanged(const uint8_t* data, int pitch, const RECT& r, const RECT* parts, size_t count) override {
    if (!source_.HoldsWhole(data)) return Upload(data, pitch, r);
    for (size_t i = 0; i < count; ++i)
      Copy(data, pitch,
           RECT{std::max(r.left, parts[i].left), std::max(r.top, parts[i].top), std::min(r.right, parts[i].right),
                std::min(r.bottom, parts[i].bottom)});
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

 private:
  platform::SurfaceSource source_;
  void Copy(const uint8_t* data, int pitch, const RECT& r) {
    for (int y = r.top; y < r.bottom; ++y)
      std::memcpy(&pixels[size_t(y) * kFrameWidth + r.left], data + size_t(y) * pitch + size_t(r.left) * 4,
                  size_t(std::max(0, r.right - r.left)) * 4);
  }
};
