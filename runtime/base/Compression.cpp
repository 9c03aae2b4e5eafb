/*
 * Runs zlib over a whole block in a single call, with the same steps both ways: set up the stream,
 * point it at input and output, finish, and work out the size from the room left. Every failure
 * after a successful set-up still ends the stream, which frees zlib's internal state.
 */
#include "runtime/base/Compression.h"

#include <zlib.h>

#include "platform/DebugOutput.h"

int32_t Deflate(const void* source, uint32_t length, void* destination, uint32_t capacity) {
  z_stream z{};
  if (deflateInit(&z, Z_DEFAULT_COMPRESSION) != Z_OK) {
    DebugPrintf("Deflate() : zlib initialize failed.\n");
    return -1;
  }
  z.next_in = static_cast<Bytef*>(const_cast<void*>(source));
  z.avail_in = length;
  Bytef none = 0;  // zlib refuses a null output even with no room
  z.next_out = destination ? static_cast<Bytef*>(destination) : &none;
  z.avail_out = capacity;
  // Z_FINISH in one call gives Z_STREAM_END only when all the output fitted; a full destination
  // therefore counts as failure.
  if (deflate(&z, Z_FINISH) != Z_STREAM_END) {
    deflateEnd(&z);
    DebugPrintf("Deflate() : zlib deflate() failed.\n");
    return -1;
  }
  // A capacity of 100 with 40 bytes left means 60 were produced.
  const int32_t produced = static_cast<int32_t>(capacity - z.avail_out);
  if (deflateEnd(&z) != Z_OK) {
    DebugPrintf("Deflate() : zlib deflateEnd() failed.\n");
    return -1;
  }
  DebugPrintf("Deflate() : %d -> %d bytes\n", static_cast<int>(length), static_cast<int>(produced));
  return produced;
}

int32_t Inflate(const void* source, uint32_t length, void* destination, uint32_t capacity) {
  z_stream z{};
  if (inflateInit(&z) != Z_OK) {
    DebugPrintf("Inflate() : zlib initialize failed.\n");
    return -1;
  }
  z.next_in = static_cast<Bytef*>(const_cast<void*>(source));
  z.avail_in = length;
  Bytef none = 0;
  z.next_out = destination ? static_cast<Bytef*>(destination) : &none;
  z.avail_out = capacity;
  // The input must contain the stream's end, so truncated data gives -1; bytes after that end are
  // not looked at.
  if (inflate(&z, Z_FINISH) != Z_STREAM_END) {
    inflateEnd(&z);
    DebugPrintf("Inflate() : zlib inflate() failed.\n");
    return -1;
  }
  const int32_t produced = static_cast<int32_t>(capacity - z.avail_out);
  if (inflateEnd(&z) != Z_OK) {
    DebugPrintf("Inflate() : zlib inflateEnd() failed.\n");
    return -1;
  }
  return produced;
}
