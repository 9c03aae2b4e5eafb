// Movie data from an archive entry through the decoder's I/O callbacks:
// demuxing, decoding and conversion must survive any bytes.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/FfmpegMovieDecoder.h"

namespace {

// The lambdas share position and hold references to locals, so io works only during this call;
// each call starts again at byte 0.
void Play(const uint8_t* data, size_t size, platform::MovieContainer container) {
  uint64_t position = 0;
  platform::MovieIo io;
  io.read = [&](uint8_t* buffer, uint32_t count) -> int32_t {
    // Never past the end: with 10 bytes, position 8 and count 4, n is 2; at the end it is 0.
    uint64_t n = std::min<uint64_t>(count, size - position);
    if (n) std::memcpy(buffer, data + position, n);
    position += n;
    return int32_t(n);
  };
  io.seek = [&](uint64_t to) {
    // A refused seek leaves position unchanged, keeping size - position from wrapping.
    if (to >= size) return false;
    position = to;
    return true;
  };
  io.size = [&] { return uint64_t(size); };

  platform::FfmpegMovieDecoder decoder;
  if (!decoder.Open(io, container)) return;
  decoder.SetOutputSize(16, 16);
  platform::MovieFrame frame;
  int16_t pcm[2 * 1152];
  // At most 64 frames, so a long stream cannot stall an input.
  for (int i = 0; i < 64 && decoder.NextVideoFrame(frame); ++i) decoder.ReadAudio(pcm, 1152);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Play(data, size, platform::MovieContainer::MpegSystem);
  Play(data, size, platform::MovieContainer::Avi);
  return 0;
}
