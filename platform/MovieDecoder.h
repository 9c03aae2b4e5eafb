// A movie decoder that reads its data through callbacks, not from a file, so a
// movie can play straight out of an archive entry. Video comes out as BGRA
// pictures, audio as 44100 Hz 16-bit stereo PCM, times in 100 ns units.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace platform {

struct MovieIo {
  // Copies up to count bytes from the current position; the count delivered,
  // 0 at the end, below 0 on a failure.
  std::function<int32_t(uint8_t* buffer, uint32_t count)> read;
  // Moves to a position from the start; false when it cannot.
  std::function<bool(uint64_t position)> seek;
  // The length of the data.
  std::function<uint64_t()> size;
};

// The container the data is in, taken from the entry's extension.
enum class MovieContainer { MpegSystem, Avi };

struct MovieFrame {
  int width = 0;
  int height = 0;
  int64_t time = 0;              // from the start of the movie, 100 ns
  std::vector<uint8_t> pixels;   // width * height * 4 bytes, B G R A, top row first
};

class MovieDecoder {
 public:
  static constexpr int kSampleRate = 44100;
  static constexpr int kChannels = 2;

  virtual ~MovieDecoder() = default;

  // Reads the header and prepares the decoders; false for data that is not a
  // movie of that container or has no video. The callbacks must outlive Close.
  virtual bool Open(MovieIo io, MovieContainer container) = 0;
  virtual void Close() = 0;
  virtual bool IsOpen() const = 0;

  // The picture size of the video stream.
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  virtual bool HasAudio() const = 0;
  // Frames come out scaled to this size (the video's own size until set).
  virtual void SetOutputSize(int width, int height) = 0;

  // The next picture in display order; false when the video has ended.
  virtual bool NextVideoFrame(MovieFrame& frame) = 0;
  // Up to frames stereo sample frames (2 * frames values); fewer when the
  // audio has ended or runs ahead of the video by more than a few frames.
  virtual size_t ReadAudio(int16_t* samples, size_t frames) = 0;
  // The place on the movie's timeline, in sample frames from its start, of the
  // next frame ReadAudio hands out; frames the decoder let go count.
  virtual int64_t AudioFrame() const = 0;

  // The length of the movie, -1 when the container does not tell it.
  virtual int64_t Duration() const = 0;
  // The time of the last picture handed out, 0 before the first.
  virtual int64_t Position() const = 0;
  // Everything has been demuxed and handed out.
  virtual bool AtEnd() const = 0;
};

}  // namespace platform
