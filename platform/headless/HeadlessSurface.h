// A presenter surface in memory: the uploaded picture stays readable by tests,
// with a count of uploads and presents.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/PresenterSurface.h"

namespace platform {

class HeadlessSurface : public PresenterSurface {
 public:
  bool Open(int width, int height) override;
  void Close() override;
  bool IsOpen() const override { return open_; }
  bool Upload(const uint8_t* pixels, int pitch, const RECT& rect) override;
  bool Present() override;
  bool IsLost() const override { return lost_; }

  // What a render reset does: the picture is gone and copies are refused until Open.
  void Lose();

  // The picture as uploaded, BGRA rows of width * 4 bytes.
  const std::vector<uint8_t>& Pixels() const { return pixels_; }
  // The picture at the last Present.
  const std::vector<uint8_t>& Shown() const { return shown_; }
  uint32_t PixelAt(int x, int y) const;  // 0xAARRGGBB as read from the BGRA bytes
  uint32_t ShownAt(int x, int y) const;  // the same, of what the screen shows

  int width = 0;
  int height = 0;
  int uploads = 0;
  int presents = 0;
  std::vector<RECT> uploadedRects;
  bool refuseOpen = false;
  bool refusePresent = false;  // the screen refuses the copy
  int opens = 0;

 private:
  bool open_ = false;
  bool lost_ = false;
  std::vector<uint8_t> pixels_;
  std::vector<uint8_t> shown_;
};

}  // namespace platform
