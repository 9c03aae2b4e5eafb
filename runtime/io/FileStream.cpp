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
  std::string path = entryName_;
  if (folder_ && !folder_->empty()) path = *folder_ + "\\" + entryName_;
  auto file = std::make_unique<FileReader>();
  if (!file->Open(path)) return false;
  file_ = std::move(file);
  return true;
}

int32_t FileStream::Read(void* buffer, uint32_t count) {
  if (!file_) return 0;
  const int32_t n = file_->Read(buffer, count);
  return n < 0 ? 0 : n;
}

bool FileStream::Seek(uint32_t position) { return file_ && file_->Seek(uint64_t{position}); }

bool FileStream::CloseEntry() {
  file_.reset();
  return true;
}

// The size the entry's open found: an entry is read as it was opened, and a
// page of thumbnails asks no second time.
uint32_t FileStream::Size() { return file_ ? static_cast<uint32_t>(file_->OpenedSize()) : 0; }

std::unique_ptr<DataSource> FileStream::Clone() {
  return std::make_unique<FileStream>(folder_ ? folder_->c_str() : nullptr);
}
