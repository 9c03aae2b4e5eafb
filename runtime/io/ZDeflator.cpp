/*
 * Compresses data through a fixed output block into a FileWriter. Open starts the file, WriteRaw
 * passes leading bytes around zlib, SetInput feeds deflate, and Close ends the stream and has the
 * writer rename the file into place. The zlib state that Init prepares serves one file: Close and
 * Fail release it, after which Open refuses.
 */
#include "runtime/io/ZDeflator.h"

#include "platform/DebugOutput.h"

ZDeflator::ZDeflator(int32_t bufferSize) { Init(bufferSize); }

ZDeflator::~ZDeflator() {
  // Destroying a deflator with an open file finishes that file and puts it in place, unless
  // Abandon came first.
  Close();
  output_.Free();
}

void ZDeflator::Init(int32_t bufferSize) {
  stream_ = z_stream{};
  const int r = deflateInit(&stream_, Z_DEFAULT_COMPRESSION);
  streamReady_ = r == Z_OK;
  if (!streamReady_)
    DebugPrintf("ZDeflator::ZDeflator() : deflateInit() failed : %s\n", stream_.msg ? stream_.msg : zError(r));
  output_.Allocate(bufferSize, CBuffer::kArray);
}

bool ZDeflator::Open(const char* path) {
  if (output_.Empty() || !streamReady_ || path == nullptr) return false;
  if (!writer_.Open(std::string(path))) return false;
  stream_.next_in = nullptr;
  stream_.avail_in = 0;
  stream_.next_out = output_.Data();
  stream_.avail_out = static_cast<uInt>(output_.Size());
  return true;
}

bool ZDeflator::SetInput(const void* data, uint32_t length) {
  if (length == 0) return !failed_;
  if (failed_ || !writer_.IsOpen() || data == nullptr) return false;
  // Tells Close that there is a stream to finish; a file of raw bytes alone gets none.
  wroteStream_ = true;
  stream_.next_in = static_cast<Bytef*>(const_cast<void*>(data));
  stream_.avail_in = length;
  return deflate(false);
}

bool ZDeflator::WriteRaw(const void* data, uint32_t length) {
  if (failed_ || !writer_.IsOpen()) return false;
  if (length == 0) return true;
  if (writer_.Write(data, length) != static_cast<int32_t>(length)) {
    Fail();
    return false;
  }
  return true;
}

bool ZDeflator::deflate(bool finish) {
  if (failed_ || !writer_.IsOpen()) return false;
  for (;;) {
    const int r = ::deflate(&stream_, finish ? Z_FINISH : Z_NO_FLUSH);
    // Without finish, Z_BUF_ERROR only means that no progress was possible, as when the input ran
    // out just as the block filled on the previous turn.
    if (r != Z_OK && r != Z_STREAM_END && !(r == Z_BUF_ERROR && !finish)) {
      DebugPrintf("ZDeflator::deflate() : deflate() failed : %s\n", stream_.msg ? stream_.msg : zError(r));
      Fail();
      return false;
    }
    // Room left in the block means zlib has taken all the input; the bytes stay there, so small
    // inputs gather into whole blocks.
    if (!finish && stream_.avail_out != 0) return true;
    // With a 1024-byte block and avail_out at 24, 1000 bytes are written.
    const uint32_t filled = static_cast<uint32_t>(output_.Size()) - stream_.avail_out;
    if (filled > 0 && writer_.Write(output_.Data(), filled) != static_cast<int32_t>(filled)) {
      Fail();
      return false;
    }
    stream_.next_out = output_.Data();
    stream_.avail_out = static_cast<uInt>(output_.Size());
    if (r == Z_STREAM_END) return true;
  }
}

void ZDeflator::Fail() {
  failed_ = true;
  writer_.Discard();
  // The flag keeps deflateEnd from running twice when Close follows a failure.
  if (streamReady_) {
    deflateEnd(&stream_);
    streamReady_ = false;
  }
}

bool ZDeflator::Close() {
  if (!writer_.IsOpen()) {
    if (streamReady_) {
      deflateEnd(&stream_);
      streamReady_ = false;
    }
    return !failed_;
  }
  if (wroteStream_) {
    if (!deflate(true)) {
      DebugPrintf("ZDeflator::Close() : deflate finish failed.\n");
      return false;
    }
  }
  const int r = deflateEnd(&stream_);
  streamReady_ = false;
  // An unfinished stream (only raw bytes written) ends with a data error; that is expected.
  if (wroteStream_ && r != Z_OK) {
    DebugPrintf("ZDeflator::Close() : deflateEnd() failed : %s\n", zError(r));
    failed_ = true;
    writer_.Discard();
    return false;
  }
  if (!writer_.Finish()) {
    failed_ = true;
    return false;
  }
  return true;
}
