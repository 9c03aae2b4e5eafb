// A data source over bytes in memory with named entries, for tests and the fuzzer.
#pragma once
#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "runtime/io/DataSource.h"

// Serves reads from a map of names to bytes that the test fills. OpenEntry picks an entry and
// rewinds, Read and Seek move a single position within it, and after CloseEntry a Read gives -1
// and Size 0.
class ByteSource : public DataSource {
 public:
  std::map<std::string, std::vector<uint8_t>> entries;
  int opens = 0;

  bool Open(const char*) override { return true; }
  bool OpenPart(const char*) override { return false; }
  bool Close() override { return CloseEntry(); }
  bool OpenEntry(const char* entryName) override {
    // Counts attempts, so a name that isn't found adds one too.
    ++opens;
    name_ = entryName;
    auto it = entries.find(name_);
    current_ = it == entries.end() ? nullptr : &it->second;
    position_ = 0;
    return current_ != nullptr;
  }
  int32_t Read(void* buffer, uint32_t count) override {
    if (!current_) return -1;
    // Seek never passes the end, so the subtraction can't wrap; at the end a read gives 0, not -1.
    const size_t n = std::min<size_t>(count, current_->size() - position_);
    if (n) std::memcpy(buffer, current_->data() + position_, n);
    position_ += n;
    return static_cast<int32_t>(n);
  }
  bool Seek(uint32_t position) override {
    if (!current_ || position > current_->size()) return false;
    position_ = position;
    return true;
  }
  bool CloseEntry() override {
    current_ = nullptr;
    return true;
  }
  bool Reset() override { return CloseEntry(); }
  uint32_t Size() override { return current_ ? static_cast<uint32_t>(current_->size()) : 0; }
  std::unique_ptr<DataSource> Clone() override { return nullptr; }
  const std::string& GetEntryName() override { return name_; }

 private:
  std::string name_;
  // Points into the map, so the open entry must not be erased.
  const std::vector<uint8_t>* current_ = nullptr;
  size_t position_ = 0;
};
