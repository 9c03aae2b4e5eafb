/*
 * Builds a short movie in memory with FFmpeg: each picture is painted as BGRA, converted to
 * YUV420P, encoded as MPEG-1 video and muxed, with an optional MP2 tone beside it. Drain passes
 * encoded packets to the muxer, whose output goes through a custom I/O context to WritePacket and
 * so into the vector that Make returns. The order matters: encoders are opened before the header,
 * each one is flushed with a null frame after the last picture, and the trailer and the I/O flush
 * come last.
 */
#include "tests/runtime/movie/TestMovie.h"

#include <cmath>
#include <cstring>
#include <stdexcept>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/mem.h>
#include <libswscale/swscale.h>
}

namespace test_movie {

namespace {

void Check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(what);
}

// Appends to the vector passed as the opaque pointer. Returning the full size tells the I/O
// context that every byte was taken.
int WritePacket(void* opaque, uint8_t* buffer, int size) {
  auto* out = static_cast<std::vector<uint8_t>*>(opaque);
  out->insert(out->end(), buffer, buffer + size);
  return size;
}

struct Stream {
  AVCodecContext* codec = nullptr;
  AVStream* stream = nullptr;
};

// Sends one frame and writes whatever packets are ready, which may be none, because an encoder
// that uses B-frames holds pictures back. A null frame marks the end of the stream, and the loop
// then empties the encoder. Any negative result ends the loop, including the usual "needs more
// input" and "end of stream".
void Drain(AVFormatContext* format, Stream& s, AVFrame* frame) {
  Check(avcodec_send_frame(s.codec, frame) >= 0, "send frame");
  AVPacket* packet = av_packet_alloc();
  while (avcodec_receive_packet(s.codec, packet) >= 0) {
    // Writing the header may replace the stream's time base, so stamps are converted here. With a
    // 1/90000 clock, picture 1 at 25 fps becomes 3600.
    av_packet_rescale_ts(packet, s.codec->time_base, s.stream->time_base);
    packet->stream_index = s.stream->index;
    Check(av_interleaved_write_frame(format, packet) >= 0, "write frame");
  }
  av_packet_free(&packet);
}

}  // namespace

// Four bands of colour that slide four pixels to the right per frame.
void PatternColour(int frame, int x, int y, uint8_t bgr[3]) {
  static const uint8_t kBands[4][3] = {{0, 0, 255}, {0, 255, 0}, {255, 0, 0}, {255, 255, 255}};
  // Frame 3, x 20, y 30 gives (20 + 12) / 16 = 2, plus 30 / 24 = 1, so band 3, white. The mask
  // wraps the sum, so the pattern repeats every 64 pixels and every 16 frames.
  int band = (((x + frame * 4) / 16) + (y / 24)) & 3;
  std::memcpy(bgr, kBands[band], 3);
}

std::vector<uint8_t> Make(const Options& options) {
  av_log_set_level(AV_LOG_QUIET);
  std::vector<uint8_t> out;
  AVFormatContext* format = nullptr;
  Check(avformat_alloc_output_context2(&format, nullptr, options.muxer, nullptr) >= 0, "output context");
  const int ioSize = 4096;
  // The I/O context may free or replace this buffer, so it must come from av_malloc, and the
  // teardown frees the context's own pointer, not this one.
  auto* ioBuffer = static_cast<uint8_t*>(av_malloc(ioSize));
  format->pb = avio_alloc_context(ioBuffer, ioSize, 1, &out, nullptr, &WritePacket, nullptr);

  Stream video;
  const AVCodec* videoCodec = avcodec_find_encoder(AV_CODEC_ID_MPEG1VIDEO);
  Check(videoCodec, "mpeg1video encoder");
  video.stream = avformat_new_stream(format, nullptr);
  video.codec = avcodec_alloc_context3(videoCodec);
  video.codec->width = options.width;
  video.codec->height = options.height;
  video.codec->time_base = AVRational{1, options.fps};
  video.codec->framerate = AVRational{options.fps, 1};
  video.codec->pix_fmt = AV_PIX_FMT_YUV420P;
  video.codec->gop_size = 12;
  video.codec->max_b_frames = 2;
  video.codec->bit_rate = 800000;
  // The flag makes the encoder hold a fixed quantiser, here 2, in place of aiming at the bit rate,
  // so the grain is not smoothed away.
  if (options.grain) {
    video.codec->flags |= AV_CODEC_FLAG_QSCALE;
    video.codec->global_quality = FF_QP2LAMBDA * 2;
  }
  Check(avcodec_open2(video.codec, videoCodec, nullptr) >= 0, "open video encoder");
  avcodec_parameters_from_context(video.stream->codecpar, video.codec);
  video.stream->time_base = video.codec->time_base;

  Stream audio;
  if (options.audio) {
    const AVCodec* audioCodec = avcodec_find_encoder(AV_CODEC_ID_MP2);
    Check(audioCodec, "mp2 encoder");
    audio.stream = avformat_new_stream(format, nullptr);
    audio.codec = avcodec_alloc_context3(audioCodec);
    audio.codec->sample_rate = 44100;
    audio.codec->sample_fmt = AV_SAMPLE_FMT_S16;
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    av_channel_layout_copy(&audio.codec->ch_layout, &stereo);
    audio.codec->bit_rate = 128000;
    audio.codec->time_base = AVRational{1, 44100};
    Check(avcodec_open2(audio.codec, audioCodec, nullptr) >= 0, "open audio encoder");
    avcodec_parameters_from_context(audio.stream->codecpar, audio.codec);
    audio.stream->time_base = audio.codec->time_base;
  }
  Check(avformat_write_header(format, nullptr) >= 0, "header");

  AVFrame* picture = av_frame_alloc();
  picture->format = AV_PIX_FMT_BGRA;
  picture->width = options.width;
  picture->height = options.height;
  av_frame_get_buffer(picture, 0);
  AVFrame* yuv = av_frame_alloc();
  yuv->format = AV_PIX_FMT_YUV420P;
  yuv->width = options.width;
  yuv->height = options.height;
  av_frame_get_buffer(yuv, 0);
  SwsContext* sws = sws_getContext(options.width, options.height, AV_PIX_FMT_BGRA, options.width, options.height,
                                   AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr);

  AVFrame* sound = nullptr;
  int64_t samplesDone = 0;
  if (options.audio) {
    sound = av_frame_alloc();
    sound->format = AV_SAMPLE_FMT_S16;
    sound->sample_rate = 44100;
    sound->nb_samples = audio.codec->frame_size;
    av_channel_layout_copy(&sound->ch_layout, &audio.codec->ch_layout);
    av_frame_get_buffer(sound, 0);
  }

  const int64_t totalSamples = int64_t(options.frames) * 44100 / options.fps;
  for (int i = 0; i < options.frames; ++i) {
    av_frame_make_writable(picture);
    for (int y = 0; y < options.height; ++y) {
      uint8_t* row = picture->data[0] + y * picture->linesize[0];
      for (int x = 0; x < options.width; ++x) {
        PatternColour(i, x, y, row + x * 4);
        if (options.grain) {
          // A hash of position and frame number makes the noise repeatable from run to run. Each
          // channel takes its own five bits, at shifts 0, 8 and 16, for an offset of -16 to 15,
          // clamped to a byte: 255 + 15 stays 255.
          uint32_t h = (uint32_t(x) * 73856093u) ^ (uint32_t(y) * 19349663u) ^ (uint32_t(i) * 83492791u);
          for (int c = 0; c < 3; ++c) {
            int v = row[x * 4 + c] + int((h >> (c * 8)) & 31) - 16;
            row[x * 4 + c] = uint8_t(v < 0 ? 0 : v > 255 ? 255 : v);
          }
        }
        row[x * 4 + 3] = 255;
      }
    }
    // The encoder may still hold a reference to the last picture's data, so the frame gets a fresh
    // buffer when it is shared.
    av_frame_make_writable(yuv);
    sws_scale(sws, picture->data, picture->linesize, 0, options.height, yuv->data, yuv->linesize);
    yuv->pts = i;
    Drain(format, video, yuv);

    // Keep the sound level with the pictures so the muxer interleaves them.
    const int64_t due = int64_t(i + 1) * 44100 / options.fps;
    // Sound goes out in whole encoder frames. With 1152 samples a frame at 25 fps, picture 0 needs
    // 1764 samples and gets two frames, 2304; the default second ends at 39 frames, 44928 samples,
    // slightly over the total.
    while (sound && samplesDone < due && samplesDone < totalSamples) {
      av_frame_make_writable(sound);
      auto* pcm = reinterpret_cast<int16_t*>(sound->data[0]);
      for (int k = 0; k < sound->nb_samples; ++k) {
        // Time comes from the running sample count, so the sine continues without a jump from one
        // frame to the next.
        double t = double(samplesDone + k) / 44100.0;
        int16_t v = static_cast<int16_t>(std::lround(8000.0 * std::sin(2.0 * M_PI * 440.0 * t)));
        pcm[2 * k] = v;
        pcm[2 * k + 1] = v;
      }
      sound->pts = samplesDone;
      Drain(format, audio, sound);
      samplesDone += sound->nb_samples;
    }
  }
  Drain(format, video, nullptr);
  if (sound) Drain(format, audio, nullptr);
  Check(av_write_trailer(format) >= 0, "trailer");
  // Bytes still in the I/O buffer reach the vector only with this flush, so it must come before
  // the return.
  avio_flush(format->pb);

  sws_freeContext(sws);
  av_frame_free(&picture);
  av_frame_free(&yuv);
  av_frame_free(&sound);
  avcodec_free_context(&video.codec);
  avcodec_free_context(&audio.codec);
  av_freep(&format->pb->buffer);
  avio_context_free(&format->pb);
  avformat_free_context(format);
  return out;
}

const std::vector<uint8_t>& OneSecond() {
  // Made on the first call. If Make throws, the static stays unset and the next call tries again.
  static const std::vector<uint8_t> movie = Make({});
  return movie;
}

}  // namespace test_movie
