/*
 * Runs the FFmpeg movie decoder on small generated movies held in memory and checks pictures,
 * sound, timing and its handling of bad input. MemoryData supplies the read, seek and size
 * callbacks and records how far the decoder went, so a test can judge the access pattern as well
 * as the output. The callbacks point back into that object, which therefore has to stay in place
 * and outlive the decoder's use of it. Tests open a decoder, then pull pictures and sound from it
 * until it runs dry.
 */
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <random>

#include <gtest/gtest.h>

#include "platform/FfmpegMovieDecoder.h"
#include "tests/runtime/movie/TestMovie.h"

namespace {

using platform::FfmpegMovieDecoder;
using platform::MovieContainer;
using platform::MovieFrame;

// Serves a byte block through the decoder's callbacks and records how it was used.
struct MemoryData {
  std::vector<uint8_t> bytes;
  // Never exceeds bytes.size(): reads are clamped and seeks beyond the end are refused, so the
  // subtraction in the read callback cannot wrap around.
  uint64_t position = 0;
  uint32_t largestRead = UINT32_MAX;  // at most this much per call
  uint64_t furthestRead = 0;
  uint64_t furthestSeek = 0;
  int seeks = 0;
  bool failReads = false;

  platform::MovieIo Io() {
    platform::MovieIo io;
    io.read = [this](uint8_t* buffer, uint32_t count) -> int32_t {
      if (failReads) return -1;
      // The smallest of the three wins: with 4096 asked, a cap of 7 and 100 bytes left, 7 are
      // served. At the end of the data this gives 0, distinct from the -1 of a failure.
      uint64_t n = std::min<uint64_t>({count, largestRead, bytes.size() - position});
      std::copy_n(bytes.begin() + ptrdiff_t(position), n, buffer);
      position += n;
      furthestRead = std::max(furthestRead, position);
      return int32_t(n);
    };
    io.seek = [this](uint64_t to) {
      // A seek to exactly the size is accepted and leaves nothing to read.
      if (to > bytes.size()) return false;
      position = to;
      furthestSeek = std::max(furthestSeek, to);
      ++seeks;
      return true;
    };
    io.size = [this] { return uint64_t(bytes.size()); };
    return io;
  }
};


// Two seconds, large enough that the demuxer has to seek to find its end.
const std::vector<uint8_t>& LargeMovie() {
  // Built once and shared by the tests, which copy it before changing anything.
  static const std::vector<uint8_t> movie =
      test_movie::Make({.width = 352, .height = 288, .frames = 50, .grain = true});
  return movie;
}

// Sums the differences of the first three bytes, giving 0 to 765; the fourth byte of a pixel is
// ignored.
int ColourDistance(const uint8_t* a, const uint8_t* b) {
  return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
}

// Collects what is left from the current place on, so pictures already taken are not included.
// Sound is left unread.
std::vector<MovieFrame> AllFrames(FfmpegMovieDecoder& decoder) {
  std::vector<MovieFrame> frames;
  MovieFrame frame;
  while (decoder.NextVideoFrame(frame)) frames.push_back(frame);
  return frames;
}

}  // namespace

TEST(MovieDecoderVideo, DecodesEveryFrameOfTheMovingPatternInOrder) {
  MemoryData data{test_movie::OneSecond()};
  FfmpegMovieDecoder decoder;
  ASSERT_TRUE(decoder.Open(data.Io(), MovieContainer::MpegSystem));
  EXPECT_EQ(decoder.Width(), 64);
  EXPECT_EQ(decoder.Height(), 48);
  EXPECT_TRUE(decoder.HasAudio());

  std::vector<MovieFrame> frames = AllFrames(decoder);
  ASSERT_EQ(frames.size(), 25u);
  EXPECT_TRUE(decoder.AtEnd() || decoder.HasAudio());
  for (size_t i = 0; i < frames.size(); ++i) {
    const MovieFrame& f = frames[i];
    ASSERT_EQ(f.width, 64);
    ASSERT_EQ(f.height, 48);
    ASSERT_EQ(f.pixels.size(), 64u * 48u * 4u);
    if (i > 0) {
      EXPECT_GT(f.time, frames[i - 1].time) << "frame " << i;
    }
    // At 25 pictures a second each lasts 400000 units of 100 ns, so picture 10 is due at 4000000.
    EXPECT_NEAR(double(f.time), double(i) * 400000.0, 1.0) << "frame " << i;
    // Sample the middle of each band, away from the edges the codec blurs.
    int good = 0, samples = 0;
    for (int y = 12; y < 48; y += 24)
      for (int x = 0; x < 64; ++x) {
        // The pattern moves 4 pixels per picture and its bands are 16 wide here; only places 4 to
        // 11 within them are kept. In picture 1, x = 0 maps to 4 and is sampled, x = 8 maps to 12
        // and is skipped. That leaves 32 columns in each of the rows 12 and 36, 64 samples in all.
        if ((x + int(i) * 4) % 16 < 4 || (x + int(i) * 4) % 16 > 11) continue;
        uint8_t want[3];
        test_movie::PatternColour(int(i), x, y, want);
        ++samples;
        if (ColourDistance(&f.pixels[(size_t(y) * 64 + size_t(x)) * 4], want) < 120) ++good;
      }
    // More than nine tenths must match: of 64 samples at least 58, since 580 exceeds 576 and 570
    // does not.
    EXPECT_GT(good * 10, samples * 9) << "frame " << i;
  }
  EXPECT_NE(frames[0].pixels, frames[1].pixels);
  EXPECT_EQ(decoder.Position(), frames.back().time);
}

TEST(MovieDecoderVideo, ReadsTheSameStreamsFromAnAviContainer) {
  MemoryData data{test_movie::Make({.frames = 10, .muxer = "avi"})};
  FfmpegMovieDecoder decoder;
  // The same decoder has to remain usable after this refusal, and the data's position is not
  // rewound by the test before the next open.
  EXPECT_FALSE(decoder.Open(data.Io(), MovieContainer::MpegSystem));
  ASSERT_TRUE(decoder.Open(data.Io(), MovieContainer::Avi));
  EXPECT_TRUE(decoder.HasAudio());
  EXPECT_EQ(AllFrames(decoder).size(), 10u);
}

TEST(MovieDecoderVideo, ScalesToTheOutputSize) {
  MemoryData data{test_movie::OneSecond()};
  FfmpegMovieDecoder decoder;
  ASSERT_TRUE(decoder.Open(data.Io(), MovieContainer::MpegSystem));
  decoder.SetOutputSize(32, 24);
  MovieFrame frame;
  ASSERT_TRUE(decoder.NextVideoFrame(frame));
  EXPECT_EQ(frame.width, 32);
  EXPECT_EQ(frame.height, 24);
  EXPECT_EQ(frame.pixels.size(), 32u * 24u * 4u);
  decoder.SetOutputSize(0, 10);  // refused: the size stays
  ASSERT_TRUE(decoder.NextVideoFrame(frame));
  EXPECT_EQ(frame.width, 32);
}

TEST(MovieDecoderVideo, DurationAndPositionAreInHundredNanoseconds) {
  MemoryData data{test_movie::OneSecond()};
  FfmpegMovieDecoder decoder;
  ASSERT_TRUE(decoder.Open(data.Io(), MovieContainer::MpegSystem));
  EXPECT_NEAR(double(decoder.Duration()), 1e7, 1.5e6);
  EXPECT_EQ(decoder.Position(), 0);
  MovieFrame frame;
  for (int i = 0; i < 11; ++i) ASSERT_TRUE(decoder.NextVideoFrame(frame));
  // The position is the time of the last picture taken, not of the next one: the eleventh has
  // index 10, and 10 * 400000 is 4000000.
  EXPECT_EQ(decoder.Position(), 4000000);
}

TEST(MovieDecoderAudio, DeliversTheToneAs44100HzStereo) {
  MemoryData data{test_movie::OneSecond()};
  FfmpegMovieDecoder decoder;
  ASSERT_TRUE(decoder.Open(data.Io(), MovieContainer::MpegSystem));
  std::vector<int16_t> pcm;
  int16_t chunk[2 * 1000];
  // Take sound and pictures alternately, as the player does.
  MovieFrame frame;
  for (;;) {
    // ReadAudio counts sample frames, each a left and a right value, hence the buffer of 2 * 1000
    // and the n * 2 below.
    size_t n = decoder.ReadAudio(chunk, 1000);
    pcm.insert(pcm.end(), chunk, chunk + n * 2);
    bool more = decoder.NextVideoFrame(frame);
    // Both must run dry in the same pass. The 25 passes with pictures take at most 25000 of about
    // 44100 sound frames, so stopping at the last picture would lose the rest.
    if (!more && n == 0) break;
  }
  EXPECT_TRUE(decoder.AtEnd());
  const size_t frames = pcm.size() / 2;
  EXPECT_NEAR(double(frames), 44100.0, 2 * 1152.0);
  int crossings = 0, peak = 0;
  bool stereoSame = true;
  for (size_t i = 1; i < frames; ++i) {
    // Compares the left channel with its previous value; zero counts as positive, so a touch of
    // zero from above is no crossing.
    if ((pcm[2 * i - 2] < 0) != (pcm[2 * i] < 0)) ++crossings;
    peak = std::max(peak, std::abs(int(pcm[2 * i])));
    if (std::abs(pcm[2 * i] - pcm[2 * i + 1]) > 200) stereoSame = false;
  }
  // 440 Hz crosses zero 880 times a second.
  EXPECT_NEAR(crossings, 880.0 * double(frames) / 44100.0, 40.0);
  EXPECT_NEAR(peak, 8000, 1500);
  EXPECT_TRUE(stereoSame);
}

TEST(MovieDecoderAudio, AMovieWithoutSoundHasNone) {
  MemoryData data{test_movie::Make({.frames = 10, .audio = false})};
  FfmpegMovieDecoder decoder;
  ASSERT_TRUE(decoder.Open(data.Io(), MovieContainer::MpegSystem));
  EXPECT_FALSE(decoder.HasAudio());
  int16_t pcm[64];
  EXPECT_EQ(decoder.ReadAudio(pcm, 32), 0u);
  EXPECT_EQ(AllFrames(decoder).size(), 10u);
  EXPECT_TRUE(decoder.AtEnd());
}

TEST(MovieDecoderInput, ShortReadsStillReachTheLastByte) {
  for (uint32_t largest : {UINT32_MAX, 1000u, 7u}) {
    MemoryData data{test_movie::OneSecond()};
    data.largestRead = largest;
    FfmpegMovieDecoder decoder;
    ASSERT_TRUE(decoder.Open(data.Io(), MovieContainer::MpegSystem)) << largest;
    EXPECT_EQ(AllFrames(decoder).size(), 25u) << largest;
    // Shows that a short read was not taken for the end of the data.
    EXPECT_EQ(data.furthestRead, data.bytes.size()) << largest;
  }
}

TEST(MovieDecoderInput, SeeksAcrossTheWholeDataToFindTheDuration) {
  MemoryData data{LargeMovie()};
  // Guards the premise: in a small file the seek expected below might not be needed.
  ASSERT_GT(data.bytes.size(), 500000u);
  FfmpegMovieDecoder decoder;
  ASSERT_TRUE(decoder.Open(data.Io(), MovieContainer::MpegSystem));
  // The demuxer asks for the size and reads the last time stamps near the end.
  EXPECT_GT(data.furthestSeek, data.bytes.size() / 2);
  // Checked before any picture is taken, so it was opening that read up to the last byte.
  EXPECT_EQ(data.furthestRead, data.bytes.size());
  EXPECT_NEAR(double(decoder.Duration()), 2e7, 1.5e6);
  EXPECT_EQ(AllFrames(decoder).size(), 50u);
}

TEST(MovieDecoderInput, BadDataFailsAtOpen) {
  std::mt19937 random(7);
  std::vector<uint8_t> garbage(20000);
  // The fixed seed makes the same bytes on each run, so a failure can be repeated.
  for (auto& b : garbage) b = uint8_t(random());
  const std::vector<uint8_t>& good = test_movie::OneSecond();
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    MovieContainer container;
  } cases[] = {
      {"empty", {}, MovieContainer::MpegSystem},
      {"garbage", garbage, MovieContainer::MpegSystem},
      {"garbage as avi", garbage, MovieContainer::Avi},
      {"first 20 bytes", {good.begin(), good.begin() + 20}, MovieContainer::MpegSystem},
      {"mpeg read as avi", good, MovieContainer::Avi},
  };
  for (auto& c : cases) {
    MemoryData data{c.bytes};
    FfmpegMovieDecoder decoder;
    EXPECT_FALSE(decoder.Open(data.Io(), c.container)) << c.name;
    EXPECT_FALSE(decoder.IsOpen()) << c.name;
    MovieFrame frame;
    // A decoder that failed to open must still answer calls, reporting no picture and the end.
    EXPECT_FALSE(decoder.NextVideoFrame(frame)) << c.name;
    EXPECT_TRUE(decoder.AtEnd()) << c.name;
  }
}

TEST(MovieDecoderInput, FailingReadsFailAtOpen) {
  MemoryData data{test_movie::OneSecond()};
  // Size and seek go on working, so unlike the empty case the data looks present but cannot be
  // read.
  data.failReads = true;
  FfmpegMovieDecoder decoder;
  EXPECT_FALSE(decoder.Open(data.Io(), MovieContainer::MpegSystem));
}

TEST(MovieDecoderInput, TruncatedOrDamagedMovieEndsEarlyWithoutACrash) {
  const std::vector<uint8_t>& good = LargeMovie();
  std::vector<uint8_t> half(good.begin(), good.begin() + ptrdiff_t(good.size() / 2));
  std::vector<uint8_t> damaged = good;
  std::mt19937 random(3);
  // Only the middle third is hit, one byte in 50, so the beginning and the end of the file stay
  // intact.
  for (size_t i = damaged.size() / 3; i < damaged.size() * 2 / 3; i += 50) damaged[i] = uint8_t(random());
  for (auto* bytes : {&half, &damaged}) {
    MemoryData data{*bytes};
    FfmpegMovieDecoder decoder;
    if (!decoder.Open(data.Io(), MovieContainer::MpegSystem)) continue;  // failing at once is fine too
    size_t frames = 0;
    MovieFrame frame;
    int16_t pcm[2048];
    while (decoder.NextVideoFrame(frame)) {
      ++frames;
      decoder.ReadAudio(pcm, 1024);
      // Even a picture decoded from damaged data must have a buffer that fits its stated size.
      ASSERT_EQ(frame.pixels.size(), size_t(frame.width) * size_t(frame.height) * 4);
    }
    EXPECT_LE(frames, 50u);
    if (bytes == &half) {
      // Half the bytes should give roughly 25 of the 50 pictures; the wide bounds allow for
      // pictures of unequal size.
      EXPECT_GT(frames, 10u);
      EXPECT_LT(frames, 40u);
    }
  }
}

TEST(MovieDecoderInput, ReopensAfterClose) {
  MemoryData data{test_movie::OneSecond()};
  FfmpegMovieDecoder decoder;
  ASSERT_TRUE(decoder.Open(data.Io(), MovieContainer::MpegSystem));
  MovieFrame frame;
  ASSERT_TRUE(decoder.NextVideoFrame(frame));
  decoder.Close();
  EXPECT_FALSE(decoder.IsOpen());
  EXPECT_EQ(decoder.Duration(), -1);
  ASSERT_TRUE(decoder.Open(data.Io(), MovieContainer::MpegSystem));
  // All 25 again, although one was taken before closing: reopening starts over at the first
  // picture.
  EXPECT_EQ(AllFrames(decoder).size(), 25u);
}
