/*
 * Opens a regular file, reads it in order and reports its times. The open records size and
 * last-write time as a snapshot, which OpenedLocalTime converts as it stands, while GetLocalTime
 * and GetFileTime ask the descriptor again and so see later changes. Close clears the snapshot
 * together with the descriptor.
 */
#include "runtime/io/FileReader.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "platform/RegularFile.h"

bool FileReader::Open(const std::string& path) {
  // Closing first keeps a reused reader from leaking its previous descriptor.
  Close();
  path_ = path;
  // A pipe or device in a file's place would hang the reader: regular files only.
  fd_ = platform::OpenRegularFileForReading(HostPath(path).c_str(), &openedSize_, &openedLastWrite_);
  return fd_ >= 0;
}

void FileReader::Close() {
  FileBase::Close();
  openedSize_ = 0;
  openedLastWrite_ = 0;
}

int32_t FileReader::Read(void* buffer, uint32_t count) {
  if (fd_ < 0 || (buffer == nullptr && count > 0)) return -1;
  // The result is a signed 32-bit count, so a larger request is cut to INT32_MAX.
  if (count > INT32_MAX) count = INT32_MAX;
  uint8_t* p = static_cast<uint8_t*>(buffer);
  uint32_t done = 0;
  // One read may deliver less than asked; the loop goes on until count is reached or a read gives
  // 0, the end of the file.
  while (done < count) {
    const ssize_t n = ::read(fd_, p + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (n == 0) break;
    done += static_cast<uint32_t>(n);
  }
  return static_cast<int32_t>(done);
}

bool FileReader::GetLocalTime(int* year, int* month, int* day, int* dayOfWeek, int* hour, int* minute,
                              int* second) {
  struct stat st;
  if (fd_ < 0 || fstat(fd_, &st) != 0) return false;
  struct tm local;
  const time_t t = st.st_mtime;
  if (localtime_r(&t, &local) == nullptr) return false;
  // tm_year counts from 1900 and tm_mon from 0: 124 and 0 become 2024 and 1.
  if (year) *year = local.tm_year + 1900;
  if (month) *month = local.tm_mon + 1;
  if (day) *day = local.tm_mday;
  if (dayOfWeek) *dayOfWeek = local.tm_wday;
  if (hour) *hour = local.tm_hour;
  if (minute) *minute = local.tm_min;
  if (second) *second = local.tm_sec;
  return true;
}

bool FileReader::OpenedLocalTime(int* year, int* month, int* day, int* hour, int* minute) const {
  struct tm local;
  const time_t t = static_cast<time_t>(openedLastWrite_);
  if (fd_ < 0 || localtime_r(&t, &local) == nullptr) return false;
  *year = local.tm_year + 1900;
  *month = local.tm_mon + 1;
  *day = local.tm_mday;
  *hour = local.tm_hour;
  *minute = local.tm_min;
  return true;
}

bool FileReader::GetFileTime(int64_t* creation, int64_t* lastAccess, int64_t* lastWrite) {
  struct stat st;
  if (fd_ < 0 || fstat(fd_, &st) != 0) return false;
  auto ns = [](const struct timespec& ts) {
    return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
  };
  if (creation) *creation = ns(st.st_mtim);
  if (lastAccess) *lastAccess = ns(st.st_atim);
  if (lastWrite) *lastWrite = ns(st.st_mtim);
  return true;
}
