/*
 * Turns an AVI or MPEG movie, read through the caller's callbacks, into BGRA pictures and
 * interleaved 16-bit stereo sound. Open sets up the demuxer and codecs; after that nothing is
 * decoded until NextVideoFrame or ReadAudio runs short and calls DemuxOne, which reads one packet
 * and passes it to Decode. Pictures and samples come out of the same packet stream, so asking for
 * one kind can also fill the queue of the other. Close releases the FFmpeg objects and restores
 * the starting values, and Open begins with it, so one decoder can open several movies in turn.
 */
#include "platform/FfmpegMovieDecoder.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/mem.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace platform {

namespace {

constexpr int kIoBufferSize = 32 * 1024;
// Largest picture accepted from a stream or asked for as output.
constexpr int kMaxSide = 4096;
// How far the demuxer may run ahead of the consumer before it stops reading.
constexpr size_t kMaxQueuedFrames = 30;
constexpr size_t kMaxQueuedSamples = size_t(MovieDecoder::kSampleRate) * MovieDecoder::kChannels * 10;
constexpr int kMinSampleRate = 4000;
constexpr int kMaxSampleRate = 192000;
constexpr int kMaxChannels = 8;
// The unit of the frame times, the step and the duration: one second is 10,000,000.
constexpr AVRational kHundredNanoseconds = {1, 10000000};

}  // namespace

FfmpegMovieDecoder::FfmpegMovieDecoder() = default;

FfmpegMovieDecoder::~FfmpegMovieDecoder() { Close(); }

// Hands FFmpeg the next bytes, never past ioSize_. With 100 bytes in all and 90 read, a request
// for 32768 asks the callback for 10. The end is reported as AVERROR_EOF, since FFmpeg does not
// take 0 to mean the end.
int FfmpegMovieDecoder::ReadPacket(void* opaque, uint8_t* buffer, int size) {
  auto* self = static_cast<FfmpegMovieDecoder*>(opaque);
  if (size <= 0) return 0;
  if (self->ioPosition_ >= self->ioSize_) return AVERROR_EOF;
  uint64_t left = self->ioSize_ - self->ioPosition_;
  uint32_t want = static_cast<uint32_t>(std::min<uint64_t>(uint64_t(size), left));
  int32_t n = self->io_.read(buffer, want);
  if (n < 0) return AVERROR(EIO);
  if (n == 0) return AVERROR_EOF;
  n = std::min<int32_t>(n, int32_t(want));
  self->ioPosition_ += uint64_t(n);
  return n;
}

int64_t FfmpegMovieDecoder::SeekPacket(void* opaque, int64_t offset, int whence) {
  auto* self = static_cast<FfmpegMovieDecoder*>(opaque);
  // AVSEEK_FORCE is a flag bit on top of whence and would match no case below.
  whence &= ~AVSEEK_FORCE;
  const int64_t size = int64_t(self->ioSize_);
  if (whence == AVSEEK_SIZE) return size;
  int64_t target;
  switch (whence) {
    case SEEK_SET: target = offset; break;
    case SEEK_CUR: target = int64_t(self->ioPosition_) + offset; break;
    case SEEK_END: target = size + offset; break;
    default: return AVERROR(EINVAL);
  }
  if (target < 0 || target > size) return AVERROR(EINVAL);
  // The position just past the end needs no move: every read there ends.
  if (target < size && !self->io_.seek(uint64_t(target))) return AVERROR(EIO);
  self->ioPosition_ = uint64_t(target);
  return target;
}

bool FfmpegMovieDecoder::Open(MovieIo io, MovieContainer container) {
  Close();
  // Damaged movies are expected input: FFmpeg's own complaints would only be noise.
  av_log_set_level(AV_LOG_QUIET);
  if (!io.read || !io.seek || !io.size) return false;
  io_ = std::move(io);
  ioSize_ = io_.size();
  ioPosition_ = 0;
  if (ioSize_ == 0 || !io_.seek(0)) {
    Close();
    return false;
  }

  auto* buffer = static_cast<uint8_t*>(av_malloc(kIoBufferSize));
  if (!buffer) return false;
  avio_ = avio_alloc_context(buffer, kIoBufferSize, 0, this, &ReadPacket, nullptr, &SeekPacket);
  if (!avio_) {
    av_free(buffer);
    Close();
    return false;
  }
  format_ = avformat_alloc_context();
  if (!format_) {
    Close();
    return false;
  }
  format_->pb = avio_;
  // Marks pb as ours, so that avformat_close_input leaves avio_ for Close to free.
  format_->flags |= AVFMT_FLAG_CUSTOM_IO;
  const AVInputFormat* input = av_find_input_format(container == MovieContainer::Avi ? "avi" : "mpeg");
  if (!input || avformat_open_input(&format_, nullptr, input, nullptr) < 0) {
    format_ = nullptr;  // freed by avformat_open_input on failure
    Close();
    return false;
  }
  if (avformat_find_stream_info(format_, nullptr) < 0) {
    Close();
    return false;
  }

  videoIndex_ = av_find_best_stream(format_, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (videoIndex_ < 0 || !OpenCodec(videoIndex_, video_)) {
    Close();
    return false;
  }
  width_ = video_->width;
  height_ = video_->height;
  if (width_ <= 0 || height_ <= 0 || width_ > kMaxSide || height_ > kMaxSide) {
    Close();
    return false;
  }
  outWidth_ = width_;
  outHeight_ = height_;
  // Sound is optional: with no stream or no decoder for it the movie still opens, and HasAudio is
  // false. Passing videoIndex_ prefers sound that belongs to the same programme.
  audioIndex_ = av_find_best_stream(format_, AVMEDIA_TYPE_AUDIO, -1, videoIndex_, nullptr, 0);
  if (audioIndex_ >= 0 && !OpenCodec(audioIndex_, audio_)) audioIndex_ = -1;

  const AVStream* stream = format_->streams[videoIndex_];
  // Subtracted from each stamp, so the first picture of a stream that starts late is near time 0.
  videoStart_ = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
  if (stream->avg_frame_rate.num > 0 && stream->avg_frame_rate.den > 0)
    frameStep_ = av_rescale_q(1, av_inv_q(stream->avg_frame_rate), kHundredNanoseconds);
  if (format_->duration != AV_NOPTS_VALUE && format_->duration > 0)
    duration_ = av_rescale_q(format_->duration, AV_TIME_BASE_Q, kHundredNanoseconds);
  else if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
    duration_ = av_rescale_q(stream->duration, stream->time_base, kHundredNanoseconds);

  packet_ = av_packet_alloc();
  frame_ = av_frame_alloc();
  if (!packet_ || !frame_) {
    Close();
    return false;
  }
  return true;
}

bool FfmpegMovieDecoder::OpenCodec(int streamIndex, AVCodecContext*& context) {
  const AVCodecParameters* parameters = format_->streams[streamIndex]->codecpar;
  const AVCodec* codec = avcodec_find_decoder(parameters->codec_id);
  if (!codec) return false;
  context = avcodec_alloc_context3(codec);
  if (!context) return false;
  if (avcodec_parameters_to_context(context, parameters) < 0 || avcodec_open2(context, codec, nullptr) < 0) {
    avcodec_free_context(&context);
    return false;
  }
  return true;
}

void FfmpegMovieDecoder::Close() {
  // The demuxer goes before avio_, which it may still use.
  if (format_) avformat_close_input(&format_);
  format_ = nullptr;
  if (avio_) {
    // avio_context_free does not free the buffer. It is taken from avio_ because FFmpeg may have
    // replaced the one Open allocated.
    av_freep(&avio_->buffer);
    avio_context_free(&avio_);
  }
  avcodec_free_context(&video_);
  avcodec_free_context(&audio_);
  sws_freeContext(sws_);
  sws_ = nullptr;
  swr_free(&swr_);
  swrRate_ = 0;
  swrFormat_ = -1;
  swrChannels_ = 0;
  av_packet_free(&packet_);
  av_frame_free(&frame_);
  videoQueue_.clear();
  audioQueue_.clear();
  audioFrame_ = 0;
  videoIndex_ = audioIndex_ = -1;
  demuxDone_ = false;
  width_ = height_ = outWidth_ = outHeight_ = 0;
  duration_ = -1;
  position_ = 0;
  videoStart_ = 0;
  lastFrameTime_ = -1;
  frameStep_ = 0;
  io_ = {};
  ioSize_ = ioPosition_ = 0;
}

// Applies to pictures decoded from now on; those already queued keep their size. Sizes out of
// range leave the old one in place.
void FfmpegMovieDecoder::SetOutputSize(int width, int height) {
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return;
  outWidth_ = width;
  outHeight_ = height;
}

// Returning false does not mean the queues are empty: the last step flushes the decoders, which
// may add pictures and sound. Callers therefore look at their queue once more after the loop.
// Packets of other streams are dropped and still count as progress.
bool FfmpegMovieDecoder::DemuxOne() {
  if (!format_ || demuxDone_) return false;
  int result = av_read_frame(format_, packet_);
  if (result < 0) {
    // End of data or a damaged stream: drain what the decoders still hold.
    demuxDone_ = true;
    Decode(video_, nullptr);
    if (audio_) Decode(audio_, nullptr);
    return false;
  }
  if (packet_->stream_index == videoIndex_)
    Decode(video_, packet_);
  else if (audio_ && packet_->stream_index == audioIndex_)
    Decode(audio_, packet_);
  av_packet_unref(packet_);
  return true;
}

// One packet may give no frame, one or several, so frames are taken until the decoder has none
// ready. With a null packet the decoder gives out the frames it held back.
void FfmpegMovieDecoder::Decode(AVCodecContext* context, const AVPacket* packet) {
  if (avcodec_send_packet(context, packet) < 0 && packet) return;  // a damaged packet is passed over
  while (avcodec_receive_frame(context, frame_) >= 0) {
    if (context == video_)
      TakeVideoFrame();
    else
      TakeAudioFrame();
    av_frame_unref(frame_);
  }
}

void FfmpegMovieDecoder::TakeVideoFrame() {
  if (frame_->width <= 0 || frame_->height <= 0 || frame_->width > kMaxSide || frame_->height > kMaxSide) return;
  sws_ = sws_getCachedContext(sws_, frame_->width, frame_->height, static_cast<AVPixelFormat>(frame_->format),
                              outWidth_, outHeight_, AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
  if (!sws_) return;
  MovieFrame out;
  out.width = outWidth_;
  out.height = outHeight_;
  out.pixels.resize(size_t(outWidth_) * size_t(outHeight_) * 4);
  uint8_t* planes[4] = {out.pixels.data(), nullptr, nullptr, nullptr};
  int strides[4] = {outWidth_ * 4, 0, 0, 0};
  if (sws_scale(sws_, frame_->data, frame_->linesize, 0, frame_->height, planes, strides) <= 0) return;

  int64_t stamp = frame_->best_effort_timestamp;
  int64_t time;
  // A stamp 9000 past the start in a 1/90000 time base gives 1,000,000, a tenth of a second. A
  // picture without a stamp follows the last by one frame step.
  if (stamp != AV_NOPTS_VALUE)
    time = av_rescale_q(stamp - videoStart_, format_->streams[videoIndex_]->time_base, kHundredNanoseconds);
  else
    time = lastFrameTime_ < 0 ? 0 : lastFrameTime_ + frameStep_;
  // A stamp before the stream's start would give a negative time, and lastFrameTime_ below 0 means
  // no picture yet.
  out.time = std::max<int64_t>(0, time);
  lastFrameTime_ = out.time;
  videoQueue_.push_back(std::move(out));
}

void FfmpegMovieDecoder::TakeAudioFrame() {
  AVChannelLayout in;
  if (frame_->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || frame_->ch_layout.nb_channels <= 0)
    av_channel_layout_default(&in, std::max(1, frame_->ch_layout.nb_channels));
  else if (av_channel_layout_copy(&in, &frame_->ch_layout) < 0)
    return;
  // A rate far outside what movies use would make one frame into millions of samples.
  if (frame_->sample_rate < kMinSampleRate || frame_->sample_rate > kMaxSampleRate || frame_->nb_samples <= 0 ||
      in.nb_channels > kMaxChannels) {
    av_channel_layout_uninit(&in);
    return;
  }
  // The resampler keeps samples between frames, so it is reused while rate, format and channel
  // count stay the same. After a failure swr_ is null and the next frame tries again.
  if (!swr_ || swrRate_ != frame_->sample_rate || swrFormat_ != frame_->format || swrChannels_ != in.nb_channels) {
    swr_free(&swr_);
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    if (swr_alloc_set_opts2(&swr_, &stereo, AV_SAMPLE_FMT_S16, kSampleRate, &in,
                            static_cast<AVSampleFormat>(frame_->format), frame_->sample_rate, 0, nullptr) < 0 ||
        swr_init(swr_) < 0) {
      swr_free(&swr_);
      av_channel_layout_uninit(&in);
      return;
    }
    swrRate_ = frame_->sample_rate;
    swrFormat_ = frame_->format;
    swrChannels_ = in.nb_channels;
  }
  av_channel_layout_uninit(&in);

  int room = swr_get_out_samples(swr_, frame_->nb_samples);
  if (room <= 0) return;
  std::vector<int16_t> pcm(size_t(room) * kChannels);
  uint8_t* out[1] = {reinterpret_cast<uint8_t*>(pcm.data())};
  int made = swr_convert(swr_, out, room, const_cast<const uint8_t**>(frame_->extended_data), frame_->nb_samples);
  if (made <= 0) return;
  audioQueue_.insert(audioQueue_.end(), pcm.begin(), pcm.begin() + ptrdiff_t(made) * kChannels);
  // Nobody is taking the sound: keep only the latest seconds.
  if (audioQueue_.size() > kMaxQueuedSamples) {
    // Whole sample frames are dropped so left and right stay in step, and audioFrame_ moves on by
    // the same count to keep naming the queue's front.
    const size_t over = (audioQueue_.size() - kMaxQueuedSamples) / kChannels * kChannels;
    audioQueue_.erase(audioQueue_.begin(), audioQueue_.begin() + ptrdiff_t(over));
    audioFrame_ += int64_t(over / kChannels);
  }
}

bool FfmpegMovieDecoder::NextVideoFrame(MovieFrame& frame) {
  while (videoQueue_.empty() && DemuxOne()) {
  }
  if (videoQueue_.empty()) return false;
  frame = std::move(videoQueue_.front());
  videoQueue_.pop_front();
  position_ = frame.time;
  return true;
}

// Returns sample frames, fewer than asked at the end of the data or once 30 pictures wait
// undelivered. That limit keeps a caller who takes only sound from filling memory with pictures.
// With two channels, a request for 4 frames that finds just 7 samples gives 3 frames.
size_t FfmpegMovieDecoder::ReadAudio(int16_t* samples, size_t frames) {
  if (!audio_) return 0;
  const size_t wanted = frames * kChannels;
  while (audioQueue_.size() < wanted && videoQueue_.size() < kMaxQueuedFrames && DemuxOne()) {
  }
  size_t n = std::min(wanted, audioQueue_.size()) / kChannels * kChannels;
  std::copy_n(audioQueue_.begin(), n, samples);
  audioQueue_.erase(audioQueue_.begin(), audioQueue_.begin() + ptrdiff_t(n));
  audioFrame_ += int64_t(n / kChannels);
  return n / kChannels;
}

// A leftover smaller than one sample frame cannot be read and counts as empty.
bool FfmpegMovieDecoder::AtEnd() const {
  return !format_ || (demuxDone_ && videoQueue_.empty() && audioQueue_.size() < size_t(kChannels));
}

}  // namespace platform
