// Writes a file so that a failure never costs the old one: the bytes go to a
// temporary file in the same folder, which Finish flushes and renames over the
// named file. A failed write is sticky: later writes fail too, and Finish
// discards the temporary file and reports the failure.
#pragma once
#include <cstdint>

#include "runtime/io/FileBase.h"

class FileWriter : public FileBase {
 public:
  ~FileWriter() override;
  using FileBase::Open;
  // Starts a new file that will replace the named one.
  bool Open(const std::string& path) override;
  // Writes all count bytes and returns count; -1 when no file is open or the write fails.
  int32_t Write(const void* buffer, uint32_t count);
  // Flushes, closes and renames the file into place; false when anything failed
  // (then the named file is as it was before).
  bool Finish();
  // Abandons what was written; the named file is as it was before.
  void Discard();
  // Finish, ignoring its result.
  void Close() override;
  bool Failed() const { return failed_; }

 private:
  std::string temporary_;
  bool failed_ = false;
};
