/*
 * Serves reads from a private copy of another source's entry. LoadFrom fills the buffer, and Read
 * and Seek then move position_ within size_. OpenEntry only changes the name and rewinds, while
 * Reset, also reached through CloseEntry, frees the data but keeps the name.
 */
#include "runtime/io/MemoryStream.h"

#include <climits>
#include <cstring>

MemoryStream::MemoryStream(const char* name) { Open(name); }

bool MemoryStream::Open(const char* name) {
  entryName_ = name ? name : "";
  return true;
}

bool MemoryStream::OpenEntry(const char* entryName) {
  entryName_ = entryName ? entryName : "";
  position_ = 0;
  return true;
}

int32_t MemoryStream::Read(void* buffer, uint32_t count) {
  if (!data_) return -1;
  if (position_ >= size_) return 0;
  // Only what is left is copied: with size_ 10 and position_ 8, a count of 5 gives 2.
  uint32_t n = size_ - position_;
  if (count < n) n = count;
  if (n > static_cast<uint32_t>(INT32_MAX)) n = INT32_MAX;
  if (buffer == nullptr) return 0;
  std::memcpy(buffer, data_->Data() + position_, n);
  position_ += n;
  return static_cast<int32_t>(n);
}

bool MemoryStream::Seek(uint32_t position) {
  if (!data_ || position >= size_) return false;
  position_ = position;
  return true;
}

bool MemoryStream::Reset() {
  data_.reset();
  size_ = 0;
  position_ = 0;
  return true;
}

bool MemoryStream::LoadFrom(DataSource* source) {
  if (source == nullptr || source->GetEntryName().empty()) return false;
  // Earlier data is dropped only here, so a null source or one without an entry name leaves it
  // intact.
  Reset();
  const uint32_t size = source->Size();
  // The buffer's size is a signed 32-bit count; a failed allocation is a failed load.
  if (size > static_cast<uint32_t>(INT32_MAX)) return false;
  auto data = std::make_unique<CBuffer>();
  if (size > 0) {
    data->Allocate(static_cast<int32_t>(size), CBuffer::kArray);
    if (data->Empty()) return false;
  }
  const int32_t got = size > 0 ? source->Read(data->Data(), size) : 0;
  size_ = size;
  data_ = std::move(data);
  return got >= 0 && static_cast<uint32_t>(got) == size;
}
