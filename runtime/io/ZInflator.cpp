/*
 * Reads raw leading bytes and then inflated data through one shared input block. Open attaches a
 * file to the zlib state that Init prepared. ReadRaw advances next_in and avail_in as it copies,
 * so inflate carries on at the very next byte, and ReadLine is built on one-byte inflate calls.
 * Close releases the zlib state along with the file, after which Open refuses.
 */
#include "runtime/io/ZInflator.h"

#include <algorithm>
#include <cstring>

#include "platform/DebugOutput.h"

ZInflator::ZInflator(int32_t bufferSize) { Init(bufferSize); }

ZInflator::~ZInflator() {
  Close();
  // Close returns early when no file is open, so a state that was prepared but never used is
  // released here.
  if (streamReady_) {
    inflateEnd(&stream_);
    streamReady_ = false;
  }
  input_.Free();
}

void ZInflator::Init(int32_t bufferSize) {
  stream_ = z_stream{};
  const int r = inflateInit(&stream_);
  streamReady_ = r == Z_OK;
  if (!streamReady_)
    DebugPrintf("ZInflator::ZInflator() : inflateInit() failed : %s\n", stream_.msg ? stream_.msg : zError(r));
  input_.Allocate(bufferSize, CBuffer::kArray);
}

bool ZInflator::Open(const char* path) {
  if (input_.Empty() || !streamReady_ || path == nullptr) return false;
  if (!reader_.Open(std::string(path))) return false;
  // Empties the block, so that the first read fetches from the new file.
  stream_.next_in = nullptr;
  stream_.avail_in = 0;
  ended_ = false;
  return true;
}

uint32_t ZInflator::inflate(void* buffer, uint32_t length) {
  if (ended_ || !reader_.IsOpen() || !streamReady_ || buffer == nullptr || length == 0) return 0;
  stream_.next_out = static_cast<Bytef*>(buffer);
  stream_.avail_out = length;
  int flush = Z_NO_FLUSH;
  // The block is refilled at most once per call, so the result can be shorter than length well
  // before the end; a caller that needs more must call again.
  if (stream_.avail_in == 0) {
    const int32_t got = reader_.Read(input_.Data(), static_cast<uint32_t>(input_.Size()));
    if (got <= 0) {
      flush = Z_FINISH;
    } else {
      stream_.next_in = input_.Data();
      stream_.avail_in = static_cast<uInt>(got);
    }
  }
  const int r = ::inflate(&stream_, flush);
  if (r != Z_OK && r != Z_STREAM_END) {
    DebugPrintf("ZInflator::inflate() : inflate() failed : %s\n", stream_.msg ? stream_.msg : zError(r));
    // Closing makes AtEnd true, so later calls give 0.
    Close();
    return 0;
  }
  // The call that reaches the end still returns its bytes; the next one gives 0.
  if (r == Z_STREAM_END) ended_ = true;
  return length - stream_.avail_out;
}

int32_t ZInflator::ReadLine(std::string& out) {
  out.clear();
  int32_t taken = 0;
  for (;;) {
    char c = 0;
    if (inflate(&c, 1) != 1) {
      DebugPrintf("ZInflator::ReadLine() : read failed.\n");
      return -1;
    }
    ++taken;
    // The terminator counts in the result but not in out: "ab" and LF return 3 and leave two
    // characters.
    if (c == '\n' || c == '\0') return taken;
    // Tested after the terminator, so a line of exactly 65536 bytes passes if its LF comes next.
    if (out.size() == kMaxLineBytes) {
      DebugPrintf("ZInflator::ReadLine() : line longer than %u bytes.\n", static_cast<unsigned>(kMaxLineBytes));
      Close();
      return -1;
    }
    out.push_back(c);
  }
}

int32_t ZInflator::ReadRaw(void* buffer, uint32_t length) {
  if (!reader_.IsOpen() || (buffer == nullptr && length > 0)) return -1;
  // Served from the input block, which inflate then goes on with: a header
  // read byte by byte costs no read of the file per byte.
  uint8_t* out = static_cast<uint8_t*>(buffer);
  uint32_t done = 0;
  while (done < length) {
    if (stream_.avail_in == 0) {
      const int32_t got = reader_.Read(input_.Data(), static_cast<uint32_t>(input_.Size()));
      if (got < 0) return -1;
      if (got == 0) break;
      stream_.next_in = input_.Data();
      stream_.avail_in = static_cast<uInt>(got);
    }
    // A request may span blocks: 1500 bytes through a full 1024-byte block copy 1024, then 476
    // after a refill.
    const uint32_t n = std::min<uint32_t>(length - done, stream_.avail_in);
    std::memcpy(out + done, stream_.next_in, n);
    stream_.next_in += n;
    stream_.avail_in -= n;
    done += n;
  }
  return static_cast<int32_t>(done);
}

bool ZInflator::Close() {
  if (!reader_.IsOpen()) return true;
  bool ok = true;
  if (streamReady_) {
    const int r = inflateEnd(&stream_);
    streamReady_ = false;
    if (r != Z_OK) {
      DebugPrintf("ZInflator::Close() : inflateEnd() failed : %s\n", zError(r));
      ok = false;
    }
  }
  reader_.Close();
  return ok;
}
