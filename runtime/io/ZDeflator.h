// Writes a file of raw header bytes followed by one zlib stream of everything
// written through the stream. A failed file write stops the stream: the file
// is not replaced, and SetInput and Close report the failure.
#pragma once
#include <cstdint>

#include "runtime/base/CBuffer.h"
#include "runtime/io/FileWriter.h"
#include "runtime/io/ZStreamBase.h"

class ZDeflator : public ZStreamBase {
 public:
  explicit ZDeflator(int32_t bufferSize = 1024);
  ~ZDeflator() override;

  void Init(int32_t bufferSize);
  bool Open(const char* path);
  // Compresses the bytes into the file; a length of 0 writes nothing.
  bool SetInput(const void* data, uint32_t length);
  // Writes the bytes to the file as they are; only before the first SetInput.
  bool WriteRaw(const void* data, uint32_t length);
  bool deflate(bool finish);
  // Finishes the stream and puts the file in place; false when anything failed.
  bool Close();
  // Drops what was written; the named file stays as it was.
  void Abandon() { Fail(); }

 private:
  void Fail();

  FileWriter writer_;
  CBuffer output_;
  bool wroteStream_ = false;
  bool failed_ = false;
};
