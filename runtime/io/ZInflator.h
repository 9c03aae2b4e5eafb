// Reads a file written by ZDeflator: raw bytes first, then the zlib stream,
// through one byte-block reader or line by line.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "runtime/base/CBuffer.h"
#include "runtime/io/FileReader.h"
#include "runtime/io/ZStreamBase.h"

class ZInflator : public ZStreamBase {
 public:
  // The longest line of a compressed line file, far above any line the
  // program writes; a longer one is a damaged file and fails the read.
  static constexpr size_t kMaxLineBytes = 64 * 1024;

  explicit ZInflator(int32_t bufferSize = 1024);
  ~ZInflator() override;

  void Init(int32_t bufferSize);
  bool Open(const char* path);
  // Inflates once into the buffer; the bytes produced (0 after the end or on failure).
  uint32_t inflate(void* buffer, uint32_t length);
  // One line without its LF (or zero byte); the bytes taken, or -1 at the end
  // of the data (the string keeps what was gathered) and for a line longer
  // than kMaxLineBytes (the stream is closed then).
  int32_t ReadLine(std::string& out);
  // The stream has ended, failed or was never opened: inflate gives nothing more.
  bool AtEnd() const { return ended_ || !reader_.IsOpen(); }
  // Reads bytes from the file as they are, through the input block; only
  // before the first inflate.
  int32_t ReadRaw(void* buffer, uint32_t length);
  bool Close();

 private:
  FileReader reader_;
  CBuffer input_;
  bool ended_ = false;
};
