// An entry held in memory, read the way the players read archive entries;
// shared by the sound tests, fuzz targets and benchmarks.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "runtime/io/DataSource.h"

namespace sound_test {

// Plays a single entry from bytes it owns, whatever name is asked for. Opening rewinds to the
// start, while closing and resetting change nothing, so the bytes stay readable and the position
// stays put.
class BytesSource : public DataSource {
 public:
  explicit BytesSource(std::vector<uint8_t> bytes, std::string name = "entry")
      : bytes_(std::move(bytes)), name_(std::move(name)) {}
  bool Open(const char*) override { return true; }
  bool OpenPart(const char*) override { return true; }
  bool Close() override { return true; }
  bool OpenEntry(const char*) override {
    position_ = 0;
    return true;
  }
  int32_t Read(void* buffer, uint32_t count) override {
    // Counts every call, including those at the end that return 0.
    ++reads;
    // Gives what is left when less than asked: with 10 bytes and the position at 8, a request for
    // 4 returns 2.
    size_t n = std::min<size_t>(count, bytes_.size() - position_);
    if (n) std::memcpy(buffer, bytes_.data() + position_, n);
    position_ += n;
    return static_cast<int32_t>(n);
  }
  bool Seek(uint32_t position) override {
    // A position equal to the size is allowed and makes the next read return 0.
    if (position > bytes_.size()) return false;
    position_ = position;
    return true;
  }
  bool CloseEntry() override { return true; }
  bool Reset() override { return true; }
  uint32_t Size() override { return static_cast<uint32_t>(bytes_.size()); }
  std::unique_ptr<DataSource> Clone() override { return nullptr; }
  const std::string& GetEntryName() override { return name_; }
  int reads = 0;

 private:
  std::vector<uint8_t> bytes_;
  std::string name_;
  size_t position_ = 0;
};

}  // namespace sound_test
