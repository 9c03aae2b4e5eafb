// Movies packed into a byte-substituted "mov.paz", read back through the
// archive reader exactly as the player reads them.
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/FfmpegMovieDecoder.h"
#include "runtime/archive/Archives.h"
#include "runtime/movie/CMovie.h"
#include "runtime/movie/MovieSourceStream.h"
#include "runtime/archive/PazWriter.h"
#include "runtime/stores/VariableStore.h"
#include "tests/runtime/movie/MoviePlayerFixture.h"
#include "tests/runtime/movie/TestMovie.h"

namespace {

// Picks the index key for the writer and configures the reader, so both sides have to use the same
// number for the archive to open.
constexpr int kMovieArchive = 9;

class MovieArchive : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X's in place, so the template must be a writable string ending in them,
    // and the folder name is taken from it only after the call.
    std::string pattern = (std::filesystem::temp_directory_path() / "movie-archive-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder = pattern;
    large = test_movie::Make({.width = 352, .height = 288, .frames = 50, .grain = true});

    const ArchiveKeys& keys = CurrentKeys();
    PazWriterOptions options;
    // The writer gets the key and the table directly, while the reader below is configured from
    // the keys alone and is not handed the table.
    options.indexKey = keys.index[kMovieArchive].data();
    options.compress = false;
    options.substitute = true;
    options.table = RandomSubstitutionTable();
    std::vector<PazWriterEntry> entries = {
        {"a_first.txt", std::vector<uint8_t>(3001, 'x')},  // the movies do not start at offset 0
        {"op.mpg", test_movie::OneSecond()},
        {"large.mpg", large},
    };
    std::string error;
    ASSERT_TRUE(WritePazPart(folder + "/mov.paz", entries, options, &error)) << error;

    keyObjects.Build(keys);
    // Configuring comes before Open, which is given the path without the .paz ending used for
    // writing.
    ConfigureArchive(archive, kMovieArchive, keyObjects);
    ASSERT_TRUE(archive.SubstitutionEnabled());
    ASSERT_TRUE(archive.Open((folder + "/mov").c_str()));
  }
  void TearDown() override {
    archive.Close();
    std::filesystem::remove_all(folder);
  }

  std::string folder;
  std::vector<uint8_t> large;
  ArchiveKeyObjects keyObjects;
  PazArchive archive;
};

}  // namespace

TEST_F(MovieArchive, EveryPictureIsReadThroughTheSubstitutedEntryWithSeeksAcrossIt) {
  ASSERT_TRUE(archive.OpenEntry("large.mpg"));
  ASSERT_EQ(archive.Size(), large.size());
  MovieSourceStream stream(&archive);
  platform::MovieIo io = stream.Io();
  int64_t furthestSeek = 0;
  int64_t furthestRead = 0;
  auto seek = io.seek;
  // The wrappers hold the former callbacks and the two marks by reference; the decoder is declared
  // after them and so is destroyed before them.
  io.seek = [&](uint64_t to) {
    furthestSeek = std::max<int64_t>(furthestSeek, int64_t(to));
    return seek(to);
  };
  auto read = io.read;
  io.read = [&](uint8_t* buffer, uint32_t count) {
    int32_t n = read(buffer, count);
    furthestRead = std::max<int64_t>(furthestRead, stream.Position());
    return n;
  };
  platform::FfmpegMovieDecoder decoder;
  ASSERT_TRUE(decoder.Open(io, platform::MovieContainer::MpegSystem));
  EXPECT_GT(furthestSeek, int64_t(large.size() / 2));
  // 50 pictures at 25 a second last two seconds, 2e7 in units of 100 ns; 1.5e6 allows 0.15 s
  // either way.
  EXPECT_NEAR(double(decoder.Duration()), 2e7, 1.5e6);
  platform::MovieFrame frame;
  int frames = 0;
  while (decoder.NextVideoFrame(frame)) ++frames;
  EXPECT_EQ(frames, 50);
  // Equality checks both directions: reading reached the end of the entry and the position never
  // went beyond it.
  EXPECT_EQ(furthestRead, int64_t(large.size()));
}

TEST_F(MovieArchive, ThePlayerPlaysAnArchiveEntryToItsEnd) {
  movie_test::Stage stage;
  VariableStore variables;
  // The global points at a local here, so it is cleared after playing; EXPECT instead of ASSERT
  // lets a failed play still reach that line.
  storyVariables = &variables;
  CMovie player;
  // The entry was packed as "op.mpg", so the lookup has to ignore case.
  EXPECT_TRUE(player.Play(&archive, "OP.MPG", stage.window, true, 64, 48));
  storyVariables = nullptr;
  EXPECT_GE(stage.host->now, 1000u);
  EXPECT_GE(stage.shots.size(), 24u);
  EXPECT_NE(stage.shots.front().pixels, stage.shots.back().pixels);
  // The entry was closed; the archive stays open for the next movie.
  EXPECT_TRUE(archive.IsOpened());
  EXPECT_FALSE(player.Play(&archive, "missing.mpg", stage.window, true, 64, 48));
  // This entry exists but holds only text, so it is the opening as a movie that has to fail, not
  // the lookup.
  EXPECT_FALSE(player.Play(&archive, "a_first.txt", stage.window, true, 64, 48));
}
