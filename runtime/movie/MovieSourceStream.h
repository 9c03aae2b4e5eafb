// The open movie entry as the movie decoder reads it: a position, reads that
// stop at the entry's end, and seeks anywhere within it. The movie archive
// stores its entries so that every position can be read directly.
#pragma once
#include <cstdint>
#include <mutex>

#include "platform/MovieDecoder.h"

class DataSource;

class MovieSourceStream {
 public:
  // The source's entry must be open; its size is taken now.
  explicit MovieSourceStream(DataSource* source);

  // False outside 0 to the length, or when the source cannot move there.
  bool SetPointer(int64_t position);
  // Up to count bytes from the position; fewer at the end of the entry, 0
  // there, -1 when the source fails.
  int32_t Read(uint8_t* buffer, uint32_t count);
  int64_t Size() const { return length_; }
  int64_t Position() const { return position_; }
  uint32_t Alignment() const { return 1; }
  void Lock() { lock_.lock(); }
  void Unlock() { lock_.unlock(); }

  // The callbacks the decoder reads through; they take the lock.
  platform::MovieIo Io();

 private:
  std::mutex lock_;
  DataSource* source_;
  int64_t length_;
  int64_t position_ = 0;
};
