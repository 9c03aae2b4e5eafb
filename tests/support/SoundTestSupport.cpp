/*
 * Sets up a sound device on a headless platform, makes test signals and measures what comes out. A
 * test usually builds a SoundWorld, encodes a Tone with EncodeOgg, plays it and passes the samples
 * from Listen to Channel, which splits the stereo for the measuring functions. Those work on a
 * single channel and take sample indexes, not seconds.
 */
#include "tests/support/SoundTestSupport.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <thread>

#include "runtime/base/Clocks.h"
#include "runtime/sound/DirectSoundDevice.h"

namespace sound_test {

SoundWorld::SoundWorld(bool deviceWorks) {
  auto p = std::make_unique<TestPlatform>();
  auto output = std::make_unique<platform::HeadlessSoundOutput>();
  output->SetOpenFails(!deviceWorks);
  // The platform takes ownership just below; this plain pointer stays usable for rendering until
  // the platform is uninstalled.
  output_ = output.get();
  p->sound = std::move(output);
  platform::Install(std::move(p));
  // Created only once the platform, with its scripted open failure, is installed.
  soundDevice = new DirectSoundDevice;
  soundDevice->Create(nullptr);
}

SoundWorld::~SoundWorld() {
  // The device goes first, while the platform it was created on is still installed.
  delete soundDevice;
  soundDevice = nullptr;
  platform::Uninstall();
}

std::vector<int16_t> SoundWorld::Listen(double seconds) {
  int frames = static_cast<int>(seconds * 44100);
  std::vector<int16_t> all;
  all.reserve(static_cast<size_t>(frames) * 2);
  // 441 frames are 10 ms at 44100 Hz. Listen(0.015) asks for 661 frames, rendered as 441 and 220,
  // and frameTick rises by two: a short last piece counts as a full tick.
  for (int done = 0; done < frames; done += 441) {
    auto part = output_->Render(std::min(441, frames - done));
    all.insert(all.end(), part.begin(), part.end());
    frameTick.fetch_add(1);
  }
  return all;
}

std::vector<float> Tone(int rate, int channels, double frequency, double amplitude, double seconds) {
  // Adding 0.5 rounds to the nearest frame, so a product just under a whole number does not lose
  // one.
  size_t frames = static_cast<size_t>(seconds * rate + 0.5);
  std::vector<float> out(frames * static_cast<size_t>(channels));
  for (size_t i = 0; i < frames; ++i) {
    float v = static_cast<float>(amplitude * std::sin(2.0 * M_PI * frequency * static_cast<double>(i) / rate));
    for (int c = 0; c < channels; ++c) out[i * static_cast<size_t>(channels) + static_cast<size_t>(c)] = v;
  }
  return out;
}

std::vector<uint8_t> EncodeOgg(int rate, int channels, const std::vector<float>& samples, float quality) {
  std::vector<uint8_t> out;
  vorbis_info vi;
  vorbis_info_init(&vi);
  // Settings the encoder refuses give an empty result.
  if (vorbis_encode_init_vbr(&vi, channels, rate, quality) != 0) {
    vorbis_info_clear(&vi);
    return out;
  }
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, 1234);
  ogg_packet header, comment, code;
  vorbis_analysis_headerout(&vd, &vc, &header, &comment, &code);
  ogg_stream_packetin(&os, &header);
  ogg_stream_packetin(&os, &comment);
  ogg_stream_packetin(&os, &code);
  ogg_page og;
  // Appends one page, header then body. The flush that follows forces the three header packets
  // out, so that the audio starts on a fresh page as Ogg Vorbis requires.
  auto put = [&](const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
  };
  while (ogg_stream_flush(&os, &og)) put(og);
  size_t frames = samples.size() / static_cast<size_t>(channels);
  size_t at = 0;
  bool eos = false;
  while (!eos) {
    // 2500 frames go in as 1024, 1024 and 452; the next round finds 0 left.
    size_t n = std::min<size_t>(1024, frames - at);
    if (n == 0) {
      // Zero frames tell the encoder that the input has ended. It then marks its last packet, and
      // the page carrying that mark ends the outer loop.
      vorbis_analysis_wrote(&vd, 0);
    } else {
      float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
      for (size_t i = 0; i < n; ++i)
        for (int c = 0; c < channels; ++c)
          buffer[c][i] = samples[(at + i) * static_cast<size_t>(channels) + static_cast<size_t>(c)];
      vorbis_analysis_wrote(&vd, static_cast<int>(n));
      at += n;
    }
    // One piece of input may complete no block or several, so blocks, packets and pages are each
    // drained until none is ready.
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet op;
      while (vorbis_bitrate_flushpacket(&vd, &op)) {
        ogg_stream_packetin(&os, &op);
        while (ogg_stream_pageout(&os, &og)) {
          put(og);
          if (ogg_page_eos(&og)) eos = true;
        }
      }
    }
  }
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return out;
}

std::vector<int16_t> Channel(const std::vector<int16_t>& stereo, int channel) {
  std::vector<int16_t> out(stereo.size() / 2);
  for (size_t i = 0; i < out.size(); ++i) out[i] = stereo[2 * i + static_cast<size_t>(channel)];
  return out;
}

std::pair<size_t, size_t> AudibleRange(const std::vector<int16_t>& s, int threshold) {
  // first == s.size() stands for "nothing audible yet".
  size_t first = s.size(), last = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    if (std::abs(s[i]) > threshold) {
      if (first == s.size()) first = i;
      last = i + 1;
    }
  }
  if (first == s.size()) return {0, 0};
  return {first, last};
}

double Frequency(const std::vector<int16_t>& s, size_t from, size_t to, int rate) {
  int crossings = 0;
  size_t firstCrossing = 0, lastCrossing = 0;
  for (size_t i = from + 1; i < to && i < s.size(); ++i) {
    if (s[i - 1] < 0 && s[i] >= 0) {
      if (crossings == 0) firstCrossing = i;
      lastCrossing = i;
      ++crossings;
    }
  }
  if (crossings < 2) return 0.0;
  // Measured between the first and last crossing, so cut periods at the ends do not count: 11
  // crossings spanning 1000 samples are 10 periods, 10 * 44100 / 1000 = 441 Hz.
  return (crossings - 1) * static_cast<double>(rate) / static_cast<double>(lastCrossing - firstCrossing);
}

double Rms(const std::vector<int16_t>& s, size_t from, size_t to) {
  double sum = 0;
  size_t n = 0;
  for (size_t i = from; i < to && i < s.size(); ++i, ++n) sum += static_cast<double>(s[i]) * s[i];
  return n ? std::sqrt(sum / static_cast<double>(n)) : 0.0;
}

size_t LongestQuietRun(const std::vector<int16_t>& s, size_t from, size_t to, int threshold) {
  size_t best = 0, run = 0;
  for (size_t i = from; i < to && i < s.size(); ++i) {
    // A single sample above the threshold starts the count again.
    run = std::abs(s[i]) <= threshold ? run + 1 : 0;
    best = std::max(best, run);
  }
  return best;
}

}  // namespace sound_test
