/*
 * Frames are turned into finished bytes as they are added and kept in one growing buffer, in the
 * order of the Add calls. Only the count is held apart, because the header that carries it is
 * built in Write.
 */
#include "tools/demogen/AnimationFile.h"

#include <cstdio>
#include <fstream>

#include "runtime/image/CImage.h"
#include "tools/demogen/Canvas.h"

namespace {
// Keeps the low 16 bits, low byte first: 0x0100 gives 00 01, and an offset of -2 gives FE FF.
void PutU16(std::vector<uint8_t>& out, int v) {
  out.push_back(uint8_t(v & 0xFF));
  out.push_back(uint8_t((v >> 8) & 0xFF));
}
}  // namespace

void AnimationFile::Add(const std::string& name, const Canvas& part, int x, int y) {
  frames_.insert(frames_.end(), name.begin(), name.end());
  frames_.push_back(0);
  CImage image;
  part.ToImage(image);
  PutU16(frames_, image.Width());
  PutU16(frames_, image.Height());
  PutU16(frames_, 32);
  PutU16(frames_, x);
  PutU16(frames_, y);
  frames_.insert(frames_.end(), image.Bits(), image.Bits() + image.Size());
  ++count_;
}

bool AnimationFile::Write(const std::string& path) const {
  std::vector<uint8_t> bytes;
  PutU16(bytes, 0x0100);
  PutU16(bytes, count_);
  PutU16(bytes, 0);
  PutU16(bytes, 0);
  bytes.insert(bytes.end(), frames_.begin(), frames_.end());
  const std::string temporary = path + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // A stream that failed to open or to write fails here too, so the rename is not reached.
    if (!out.flush()) return false;
  }
  return std::rename(temporary.c_str(), path.c_str()) == 0;
}
