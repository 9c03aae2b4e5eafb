#include "runtime/movie/MovieSourceStream.h"

#include <algorithm>

#include "runtime/io/DataSource.h"

MovieSourceStream::MovieSourceStream(DataSource* source) : source_(source), length_(source ? source->Size() : 0) {}

bool MovieSourceStream::SetPointer(int64_t position) {
  std::lock_guard<std::mutex> hold(lock_);
  if (!source_ || position < 0 || position > length_) return false;
  // The archive's reader moves only within its entry; the end needs no move.
  if (position < length_ && !source_->Seek(static_cast<uint32_t>(position))) return false;
  position_ = position;
  return true;
}

int32_t MovieSourceStream::Read(uint8_t* buffer, uint32_t count) {
  std::lock_guard<std::mutex> hold(lock_);
  if (!source_) return -1;
  // A read that reaches past the end delivers what is left, so the tail of
  // the movie is not lost.
  uint32_t n = static_cast<uint32_t>(std::min<int64_t>(count, length_ - position_));
  uint32_t done = 0;
  while (done < n) {
    int32_t got = source_->Read(buffer + done, n - done);
    if (got < 0) return done ? int32_t(done) : -1;
    if (got == 0) break;
    done += std::min(static_cast<uint32_t>(got), n - done);
  }
  position_ += done;
  return int32_t(done);
}

platform::MovieIo MovieSourceStream::Io() {
  platform::MovieIo io;
  io.read = [this](uint8_t* buffer, uint32_t count) { return Read(buffer, count); };
  io.seek = [this](uint64_t position) { return SetPointer(static_cast<int64_t>(position)); };
  io.size = [this] { return static_cast<uint64_t>(length_); };
  return io;
}
