// The base of the file classes: a host file descriptor and the path it was
// opened with. Paths are host paths; "\" is taken as the folder separator.
#pragma once
#include <cstdint>
#include <string>

class FileBase {
 public:
  FileBase() = default;
  virtual ~FileBase() = default;
  FileBase(const FileBase&) = delete;
  FileBase& operator=(const FileBase&) = delete;

  // Moves to the position from the file's start; false when no file is open or the system refuses.
  virtual bool Seek(uint64_t position);
  bool Seek(uint32_t low, uint32_t high) { return Seek((static_cast<uint64_t>(high) << 32) | low); }
  // The current position; -1 when no file is open or on failure.
  virtual int64_t Tell();
  // Opens by text; the base does nothing and succeeds.
  bool Open(const char* path) { return Open(std::string(path ? path : "")); }
  virtual bool Open(const std::string& path);
  virtual void Close();
  virtual bool IsOpen() const { return fd_ >= 0; }
  // The file's size (low 32 bits), 0 when no file is open.
  virtual uint32_t Size();
  // The file's full size, 0 when no file is open.
  uint64_t Size64();

  const std::string& GetPath() const { return path_; }
  int Handle() const { return fd_; }

  // A host path: "\" becomes "/".
  static std::string HostPath(const std::string& path);

 protected:
  std::string path_;
  int fd_ = -1;
};
