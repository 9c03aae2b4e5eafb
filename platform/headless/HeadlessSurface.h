// A presenter surface in memory: the uploaded picture stays readable by tests,
// with a count of uploads and presents.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/PresenterSurface.h"
#include "platform/SurfaceSource.h"

namespace platform {

class HeadlessSurface : public PresenterSurface {
 public:
  bool Open(int width, int height) override;
  void Close() override;
  bool IsOpen() const override { return open_; }
  bool Upload(const uint8_t* pixels, int pitch, const RECT& rect) override;
  // Counted and recorded as an upload of rect; only the parts are copied
  // while the surface holds its copy of the picture.
  bool UploadChanged(const uint8_t* pixels, int pitch, const RECT& rect, const RECT* parts, size_t count) override;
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
  // The parts copied by uploads that took only what changed.
  std::vector<RECT> changedParts;
  bool refuseOpen = false;
  bool refusePresent = false;  // the screen refuses the copy
  int opens = 0;

 private:
  // Copies r, which lies on the surface.
  void CopyRows(const uint8_t* pixels, int pitch, const RECT& r);

  SurfaceSource source_;
  bool open_ = false;
  bool lost_ = false;
  std::vector<uint8_t> pixels_;
  std::vector<uint8_t> shown_;
};

}  // namespace platform
