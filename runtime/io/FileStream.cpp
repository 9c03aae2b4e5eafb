#include "runtime/io/FileStream.h"

FileStream::FileStream(const char* folder) {
  if (folder != nullptr) Open(folder);
}

bool FileStream::Open(const char* folder) {
  Close();
  if (folder != nullptr) folder_ = folder;
  return true;
}

bool FileStream::Close() {
  CloseEntry();
  folder_.reset();
  entryName_.clear();
  return true;
}

bool FileStream::IsSafeEntryName(const std::string& name) {
  if (name.empty() || name[0] == '/' || name[0] == '\\') return false;
  if (name.size() >= 2 && name[1] == ':') return false;  // a drive letter
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find_first_of("/\\", start);
    if (end == std::string::npos) end = name.size();
    if (name.compare(start, end - start, "..") == 0) return false;
    start = end + 1;
  }
  return true;
}

bool FileStream::OpenEntry(const char* entryName) {
  CloseEntry();
  entryName_ = entryName ? entryName : "";
  if (!IsSafeEntryName(entryName_)) return false;
  // The path and the reader are kept from entry to entry: a page of
  // thumbnails opens a dozen entries and asks the heap for nothing.
  if (folder_ && !folder_->empty())
    entryPath_.assign(*folder_).append("\\").append(entryName_);
  else
    entryPath_.assign(entryName_);
  return file_.Open(entryPath_);
}

int32_t FileStream::Read(void* buffer, uint32_t count) {
  if (!file_.IsOpen()) return 0;
  const int32_t n = file_.Read(buffer, count);
  return n < 0 ? 0 : n;
}

bool FileStream::Seek(uint32_t position) { return file_.IsOpen() && file_.Seek(uint64_t{position}); }

bool FileStream::CloseEntry() {
  file_.Close();
  return true;
}

// The size the entry's open found: an entry is read as it was opened, and a
// page of thumbnails asks no second time.
uint32_t FileStream::Size() { return file_.IsOpen() ? static_cast<uint32_t>(file_.OpenedSize()) : 0; }

std::unique_ptr<DataSource> FileStream::Clone() {
  return std::make_unique<FileStream>(folder_ ? folder_->c_str() : nullptr);
}
