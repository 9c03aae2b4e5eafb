// Reads an existing regular file.
#pragma once
#include <cstdint>

#include "runtime/io/FileBase.h"

class FileReader : public FileBase {
 public:
  ~FileReader() override { Close(); }
  using FileBase::Open;
  // Opens an existing regular file for reading; a directory, pipe, device
  // or socket is refused at once, without waiting. The handle stays
  // non-blocking, which reads of a regular file ignore.
  bool Open(const std::string& path) override;
  void Close() override;
  // The file's size as the open found it, without asking the system again;
  // 0 when no file is open. Size64 asks again, for a file that may change.
  uint64_t OpenedSize() const { return openedSize_; }
  // The last-write time in local time as the open found it, the same way;
  // false when no file is open or the time does not convert.
  bool OpenedLocalTime(int* year, int* month, int* day, int* hour, int* minute) const;
  // The number of bytes read (less than count only at the end of the file);
  // -1 when no file is open or the read fails.
  int32_t Read(void* buffer, uint32_t count);
  // The last-write time in local time; each output is written when given.
  bool GetLocalTime(int* year, int* month, int* day, int* dayOfWeek, int* hour, int* minute,
                    int* second);
  // The three file times in nanoseconds since 1970; a missing creation time is the last-write time.
  bool GetFileTime(int64_t* creation, int64_t* lastAccess, int64_t* lastWrite);

 private:
  uint64_t openedSize_ = 0;
  int64_t openedLastWrite_ = 0;
};
