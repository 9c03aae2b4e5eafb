/*
 * Paints a night scene picture by picture, synthesises a chord to match, and encodes both into an
 * MPEG-1 system stream held in memory. Run checks each description line, calls Make and stores the
 * bytes it returns; Make sets up the muxer and two encoders, then alternates Paint and Chord,
 * handing their frames to Send. Muxed bytes reach the result vector through the WritePacket
 * callback. The order in Make is fixed: open the encoders, write the header, send frames, drain
 * both encoders, write the trailer, flush, free.
 */
#include "tools/demogen/MovieWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "tools/demogen/DescriptionReader.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/mem.h>
#include <libswscale/swscale.h>
}

namespace {

// The audio rate divides evenly by the picture rate: 44100 / 25 = 1764 samples for each picture,
// so the sound cannot drift through rounding.
constexpr int kFps = 25;
constexpr int kAudioRate = 44100;
constexpr double kTwoPi = 6.283185307179586;

// Called by libavformat whenever its I/O buffer is to be emptied; opaque is the vector given to
// avio_alloc_context. Returning size reports that every byte was taken.
int WritePacket(void* opaque, uint8_t* buffer, int size) {
  auto* out = static_cast<std::vector<uint8_t>*>(opaque);
  out->insert(out->end(), buffer, buffer + size);
  return size;
}

// The codec context is freed separately at the end of Make, while the stream belongs to the format
// context and goes with it.
struct Output {
  AVCodecContext* codec = nullptr;
  AVStream* stream = nullptr;
};

// Hands one frame to the encoder and muxes whatever packets are ready, which may be none or
// several because the encoder can hold frames back. A null frame starts the drain, after which the
// encoder accepts no more frames.
bool Send(AVFormatContext* format, Output& o, AVFrame* frame) {
  if (avcodec_send_frame(o.codec, frame) < 0) return false;
  AVPacket* packet = av_packet_alloc();
  bool ok = packet != nullptr;
  while (ok && avcodec_receive_packet(o.codec, packet) >= 0) {
    // Encoder times count in the codec's own unit, but writing the header may have changed the
    // stream's. With a 90000 tick clock, one picture step of 1/25 s becomes 3600.
    av_packet_rescale_ts(packet, o.codec->time_base, o.stream->time_base);
    packet->stream_index = o.stream->index;
    // The muxer takes over the packet's data and leaves the packet blank, so the same one can be
    // received into again.
    ok = av_interleaved_write_frame(format, packet) >= 0;
  }
  av_packet_free(&packet);
  return ok;
}

// Mixes the bits of a pixel's index so that neighbours get unrelated values. It depends on nothing
// else, which keeps each star at the same pixel in every picture.
uint32_t Hash(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352du;
  x ^= x >> 15;
  x *= 0x846ca68bu;
  return x ^ (x >> 16);
}

// One picture of the scene at time t of a movie of the given length, BGRA.
void Paint(uint8_t* rows, int pitch, int w, int h, double t, double seconds) {
  // Rises over the first 0.6 s and falls over the last 0.8 s; at t = 0.3 of a long movie it is
  // 0.5. A movie shorter than 1.4 s never reaches full brightness.
  const double fade = std::clamp(std::min(t / 0.6, (seconds - t) / 0.8), 0.0, 1.0);
  const double dusk = std::clamp(t / seconds, 0.0, 1.0);
  // The moon travels from (0.3w, 0.75h) to (0.65w, 0.3h). It starts close to the hill's edge, and
  // the hill hides its lower part because hill pixels never reach the moon code.
  const double moonX = w * (0.3 + 0.35 * dusk), moonY = h * (0.75 - 0.45 * dusk), moonR = h * 0.07;
  for (int y = 0; y < h; ++y) {
    uint8_t* p = rows + static_cast<ptrdiff_t>(y) * pitch;
    const double v = static_cast<double>(y) / h;
    for (int x = 0; x < w; ++x) {
      // The hill's edge, a slow curve across the picture.
      const double edge = h * (0.72 + 0.05 * std::sin(x * 6.2 / w + 0.5) + 0.02 * std::sin(x * 23.0 / w));
      double r, g, b;
      if (y > edge) {
        r = 12, g = 14, b = 26;  // the hill
        // Lanterns along the hill's road, each flickering on its own.
        const int lantern = x / (w / 9);
        // The picture is split into ninths with a lantern in the middle of each: at w = 320 the
        // first stands at x = 17.8. The index divides by w / 9 in whole numbers, so w must be at
        // least 9.
        const double lx = (lantern + 0.5) * (w / 9.0), ly = edge + h * 0.06 + 6 * std::sin(lantern * 1.7);
        const double d = std::hypot(x - lx, y - ly);
        const double flicker = 0.75 + 0.25 * std::sin(t * (9 + lantern) + lantern);
        // Falls in a straight line from the lantern's centre to nothing at 0.03h, which is 7.2
        // pixels at h = 240.
        const double glow = std::max(0.0, 1 - d / (h * 0.03)) * flicker;
        r += 240 * glow, g += 150 * glow, b += 60 * glow;
      } else {
        // Sky from deep blue at the top to dusk orange at the horizon, darkening with time.
        const double warm = std::pow(v / 0.75, 3) * (1 - 0.7 * dusk);
        // At the start, the top row is (20, 24, 110) and a point at v = 0.75 is (220, 114, 70). As
        // dusk nears 1, warm shrinks to 30 percent of that.
        r = 20 + 200 * warm, g = 24 + 90 * warm, b = 70 + 40 * (1 - warm);
        const uint32_t star = Hash(static_cast<uint32_t>(y * 7919 + x));
        // Ten zero bits pick about one pixel in 1024. The next six bits set the twinkle's phase,
        // so stars do not pulse together.
        if ((star & 1023) == 0 && v < 0.6) {
          const double twinkle = 0.5 + 0.5 * std::sin(t * 3 + (star >> 10 & 63));
          const double s = 200 * twinkle * dusk;
          r += s, g += s, b += s;
        }
        const double m = std::hypot(x - moonX, y - moonY);
        // The disc replaces the sky and any star behind it, while the halo is added on top, fading
        // from 0.35 at the rim to 0 at three radii.
        if (m < moonR) {
          r = 245, g = 238, b = 200;
        } else if (m < moonR * 3) {
          const double halo = (1 - (m - moonR) / (moonR * 2)) * 0.35;
          r += 200 * halo, g += 200 * halo, b += 170 * halo;
        }
      }
      // Glow and halo can push a channel past 255, and converting an out-of-range double to a byte
      // is undefined, so the clamp comes first. Alpha stays at 255 during fades.
      p[4 * x + 0] = static_cast<uint8_t>(std::clamp(b * fade, 0.0, 255.0));
      p[4 * x + 1] = static_cast<uint8_t>(std::clamp(g * fade, 0.0, 255.0));
      p[4 * x + 2] = static_cast<uint8_t>(std::clamp(r * fade, 0.0, 255.0));
      p[4 * x + 3] = 255;
    }
  }
}

// A soft chord that swells and fades with the picture.
double Chord(double t, double seconds) {
  static const double kNotes[] = {220.0, 261.63, 329.63, 440.0};
  const double fade = std::clamp(std::min(t / 0.8, (seconds - t) / 0.8), 0.0, 1.0);
  double s = 0;
  // Each note swells at its own phase. Four notes at full level times 0.08 give at most 0.32, so
  // the 16-bit conversion in Make cannot overflow.
  for (int i = 0; i < 4; ++i) s += std::sin(kTwoPi * kNotes[i] * t + i) * (0.5 + 0.5 * std::sin(t * 1.3 + i));
  return s * 0.08 * fade;
}

}  // namespace

// After the muxer exists, failures only clear ok; later steps are then skipped and control still
// reaches the one cleanup block at the end.
std::vector<uint8_t> MovieWriter::Make(int width, int height, double seconds, std::string& error) {
  std::vector<uint8_t> out;
  av_log_set_level(AV_LOG_QUIET);
  AVFormatContext* format = nullptr;
  if (avformat_alloc_output_context2(&format, nullptr, "mpeg", nullptr) < 0 || !format) {
    error = "no MPEG-1 system muxer";
    return {};
  }
  const int ioSize = 4096;
  // The buffer must come from av_malloc because libavformat may replace it. The cleanup therefore
  // frees format->pb->buffer and not this pointer.
  auto* ioBuffer = static_cast<uint8_t*>(av_malloc(ioSize));
  // No seek callback is given, so output is strictly appended. The context keeps the address of
  // out, which has to stay in place until the last flush.
  format->pb = avio_alloc_context(ioBuffer, ioSize, 1, &out, nullptr, &WritePacket, nullptr);

  Output video, audio;
  bool ok = true;
  const AVCodec* videoCodec = avcodec_find_encoder(AV_CODEC_ID_MPEG1VIDEO);
  const AVCodec* audioCodec = avcodec_find_encoder(AV_CODEC_ID_MP2);
  if (!videoCodec || !audioCodec) {
    error = "no mpeg1video or mp2 encoder";
    ok = false;
  }
  if (ok) {
    video.stream = avformat_new_stream(format, nullptr);
    video.codec = avcodec_alloc_context3(videoCodec);
    video.codec->width = width;
    video.codec->height = height;
    video.codec->time_base = AVRational{1, kFps};
    video.codec->framerate = AVRational{kFps, 1};
    video.codec->pix_fmt = AV_PIX_FMT_YUV420P;
    video.codec->gop_size = 12;
    // B-pictures refer to later pictures, so the encoder delays and reorders its output; the drain
    // after the main loop collects what it still holds.
    video.codec->max_b_frames = 2;
    video.codec->bit_rate = 600000;
    ok = avcodec_open2(video.codec, videoCodec, nullptr) >= 0;
    if (ok) {
      // Copied only after opening, when the encoder has settled its parameters, and before the
      // header that needs them.
      avcodec_parameters_from_context(video.stream->codecpar, video.codec);
      video.stream->time_base = video.codec->time_base;
    }
  }
  if (ok) {
    audio.stream = avformat_new_stream(format, nullptr);
    audio.codec = avcodec_alloc_context3(audioCodec);
    audio.codec->sample_rate = kAudioRate;
    audio.codec->sample_fmt = AV_SAMPLE_FMT_S16;
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    av_channel_layout_copy(&audio.codec->ch_layout, &stereo);
    audio.codec->bit_rate = 96000;
    audio.codec->time_base = AVRational{1, kAudioRate};
    ok = avcodec_open2(audio.codec, audioCodec, nullptr) >= 0;
    if (ok) {
      avcodec_parameters_from_context(audio.stream->codecpar, audio.codec);
      audio.stream->time_base = audio.codec->time_base;
    }
  }
  if (!ok && error.empty()) error = "the encoders refuse these settings";
  ok = ok && avformat_write_header(format, nullptr) >= 0;

  // Allocated even after a failure, so the cleanup can free everything without asking how far the
  // setup got.
  AVFrame* picture = av_frame_alloc();
  AVFrame* yuv = av_frame_alloc();
  AVFrame* sound = av_frame_alloc();
  SwsContext* sws = nullptr;
  if (ok) {
    picture->format = AV_PIX_FMT_BGRA;
    picture->width = width;
    picture->height = height;
    yuv->format = AV_PIX_FMT_YUV420P;
    yuv->width = width;
    yuv->height = height;
    sound->format = AV_SAMPLE_FMT_S16;
    sound->sample_rate = kAudioRate;
    // The encoder takes blocks of a fixed size, 1152 samples for MP2, known only once it is open.
    // The buffers below are sized from these fields, so the fields are set first.
    sound->nb_samples = audio.codec->frame_size;
    av_channel_layout_copy(&sound->ch_layout, &audio.codec->ch_layout);
    ok = av_frame_get_buffer(picture, 0) >= 0 && av_frame_get_buffer(yuv, 0) >= 0 &&
         av_frame_get_buffer(sound, 0) >= 0;
    sws = sws_getContext(width, height, AV_PIX_FMT_BGRA, width, height, AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr,
                         nullptr, nullptr);
    ok = ok && sws != nullptr;
  }
  // A fraction of a picture is dropped: 1.99 s gives 49 pictures.
  const int frames = static_cast<int>(seconds * kFps);
  const int64_t totalSamples = static_cast<int64_t>(frames) * kAudioRate / kFps;
  int64_t samplesDone = 0;
  for (int i = 0; ok && i < frames; ++i) {
    av_frame_make_writable(picture);
    Paint(picture->data[0], picture->linesize[0], width, height, static_cast<double>(i) / kFps, seconds);
    // The encoder may still hold a reference to the frame sent last time; this gives the frame a
    // fresh buffer when it does, so painting cannot alter a queued picture.
    av_frame_make_writable(yuv);
    sws_scale(sws, picture->data, picture->linesize, 0, height, yuv->data, yuv->linesize);
    yuv->pts = i;
    ok = Send(format, video, yuv);
    // The sound keeps level with the pictures, so that the muxer interleaves them.
    const int64_t due = static_cast<int64_t>(i + 1) * kAudioRate / kFps;
    // Blocks do not match picture lengths. With 1152 samples, the first picture needs 1764 and
    // gets two blocks (2304), the second brings the total to 4608, and the third adds only one. A
    // last block may run past the end, where Chord returns silence.
    while (ok && samplesDone < due && samplesDone < totalSamples) {
      av_frame_make_writable(sound);
      auto* pcm = reinterpret_cast<int16_t*>(sound->data[0]);
      for (int k = 0; k < sound->nb_samples; ++k) {
        const double t = static_cast<double>(samplesDone + k) / kAudioRate;
        const auto v = static_cast<int16_t>(std::lround(32767.0 * Chord(t, seconds)));
        pcm[2 * k] = v;
        pcm[2 * k + 1] = v;
      }
      sound->pts = samplesDone;
      ok = Send(format, audio, sound);
      samplesDone += sound->nb_samples;
    }
  }
  // Both encoders must be drained before the trailer, or the pictures and samples they hold would
  // be missing from the stream.
  if (ok) ok = Send(format, video, nullptr) && Send(format, audio, nullptr);
  if (ok) ok = av_write_trailer(format) >= 0;
  // Moves the bytes still waiting in the I/O buffer into out.
  if (format->pb) avio_flush(format->pb);
  if (!ok && error.empty()) error = "encoding failed";

  sws_freeContext(sws);
  av_frame_free(&picture);
  av_frame_free(&yuv);
  av_frame_free(&sound);
  avcodec_free_context(&video.codec);
  avcodec_free_context(&audio.codec);
  // Freeing the I/O context does not free its buffer, so the buffer goes first, while the context
  // can still be read.
  if (format->pb) av_freep(&format->pb->buffer);
  avio_context_free(&format->pb);
  avformat_free_context(format);
  if (!ok) return {};
  return out;
}

bool MovieWriter::Run(const std::string& descriptionPath, const std::string& outDir, std::string& error) {
  const auto readLine = [&](const std::vector<std::string>& w, const DescriptionReader::Fail& fail) {
    if (w[0] != "movie" || w.size() != 5) return fail("unknown line");
    const int width = std::atoi(w[2].c_str()), height = std::atoi(w[3].c_str());
    const double seconds = std::atof(w[4].c_str());
    // Text that is not a number reads as 0 and fails here too. Sizes must be even because 4:2:0
    // colour planes have half the width and height.
    if (width < 16 || width > 800 || height < 16 || height > 600 || width % 2 || height % 2)
      return fail("size out of range");
    if (seconds <= 0 || seconds > 20) return fail("length out of range");
    const std::vector<uint8_t> bytes = Make(width, height, seconds, error);
    if (bytes.empty()) return fail(error);
    const std::string path = outDir + "/" + w[1], temporary = path + ".tmp";
    {
      // The bytes go to a temporary name and are renamed once complete, so a failed write leaves
      // an earlier movie untouched. The inner block closes the file before the rename.
      std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
      if (!out.flush()) return fail("cannot write " + path);
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) return fail("cannot write " + path);
    return true;
  };
  return DescriptionReader::ForEachLine(descriptionPath, error, readLine);
}
