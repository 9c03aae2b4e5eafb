// The movie decoder on FFmpeg: the demuxer reads through a custom I/O context
// over the caller's callbacks; swscale makes BGRA, swresample makes the PCM.
#pragma once
#include <deque>
#include <memory>

#include "platform/MovieDecoder.h"

// Declared here so that includers need no FFmpeg headers.
struct AVIOContext;
struct AVFormatContext;
struct AVCodecContext;
struct AVPacket;
struct AVFrame;
struct SwsContext;
struct SwrContext;

namespace platform {

class FfmpegMovieDecoder : public MovieDecoder {
 public:
  FfmpegMovieDecoder();
  ~FfmpegMovieDecoder() override;
  // Not copyable: avio_ holds this object's address for its callbacks, and the FFmpeg pointers
  // have one owner.
  FfmpegMovieDecoder(const FfmpegMovieDecoder&) = delete;
  FfmpegMovieDecoder& operator=(const FfmpegMovieDecoder&) = delete;

  bool Open(MovieIo io, MovieContainer container) override;
  void Close() override;
  bool IsOpen() const override { return format_ != nullptr; }
  int Width() const override { return width_; }
  int Height() const override { return height_; }
  bool HasAudio() const override { return audio_ != nullptr; }
  void SetOutputSize(int width, int height) override;
  bool NextVideoFrame(MovieFrame& frame) override;
  size_t ReadAudio(int16_t* samples, size_t frames) override;
  int64_t AudioFrame() const override { return audioFrame_; }
  int64_t Duration() const override { return duration_; }
  int64_t Position() const override { return position_; }
  bool AtEnd() const override;

 private:
  // FFmpeg calls these with the decoder as opaque; they keep ioPosition_ in step with the caller's
  // stream.
  static int ReadPacket(void* opaque, uint8_t* buffer, int size);
  static int64_t SeekPacket(void* opaque, int64_t offset, int whence);

  // On failure context stays or becomes null, which HasAudio relies on.
  bool OpenCodec(int streamIndex, AVCodecContext*& context);
  // Reads and decodes one packet; false once the demuxer has nothing more.
  bool DemuxOne();
  // A null packet drains the decoder at the end of the data.
  void Decode(AVCodecContext* context, const AVPacket* packet);
  void TakeVideoFrame();
  void TakeAudioFrame();

  MovieIo io_;
  uint64_t ioSize_ = 0;
  uint64_t ioPosition_ = 0;
  AVIOContext* avio_ = nullptr;
  AVFormatContext* format_ = nullptr;
  AVCodecContext* video_ = nullptr;
  AVCodecContext* audio_ = nullptr;
  int videoIndex_ = -1;
  int audioIndex_ = -1;
  SwsContext* sws_ = nullptr;
  SwrContext* swr_ = nullptr;
  // Input settings swr_ was built for; a frame that differs in one of them rebuilds it.
  int swrRate_ = 0;
  int swrFormat_ = -1;
  int swrChannels_ = 0;
  AVPacket* packet_ = nullptr;
  AVFrame* frame_ = nullptr;

  std::deque<MovieFrame> videoQueue_;
  // Interleaved 16-bit samples at kSampleRate.
  std::deque<int16_t> audioQueue_;
  int64_t audioFrame_ = 0;  // the timeline frame of audioQueue_'s front
  bool demuxDone_ = false;
  int width_ = 0;
  int height_ = 0;
  int outWidth_ = 0;
  int outHeight_ = 0;
  // In 100 ns units; -1 when the movie does not tell.
  int64_t duration_ = -1;
  int64_t position_ = 0;
  // In the video stream's own time base, unlike the times around it.
  int64_t videoStart_ = 0;
  // -1 until the first picture is queued.
  int64_t lastFrameTime_ = -1;
  int64_t frameStep_ = 0;
};

}  // namespace platform
