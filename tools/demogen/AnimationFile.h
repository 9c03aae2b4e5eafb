// Builds an animation file (".ani") of frame pictures: a header of four
// little-endian u16 (version 0x0100, the frame count, two zeros), then per
// frame its name ("part frame", Shift-JIS, zero-terminated), width, height,
// depth 32, the offsets from the picture's top-left and the pixels (blue,
// green, red, alpha; rows top-down).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class Canvas;

class AnimationFile {
 public:
  // name: already Shift-JIS.
  void Add(const std::string& name, const Canvas& part, int x, int y);
  // Written through a temporary file, so a failed write leaves no half file.
  bool Write(const std::string& path) const;

 private:
  std::vector<uint8_t> frames_;
  int count_ = 0;
};
