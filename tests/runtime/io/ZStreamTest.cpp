/*
 * Checks the writer and reader of files that hold optional raw bytes followed by one zlib stream.
 * Raw bytes are written before the first compressed input, and the reader has to take the same
 * number of them before it asks for lines. The round trip is also decoded with zlib directly, so
 * an error shared by both classes cannot cancel itself out. The remaining tests cover line
 * endings, the line length cap, damaged data and failed writes.
 */
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/DebugOutput.h"
#include "runtime/io/ZDeflator.h"
#include "runtime/io/ZInflator.h"
#include "tests/support/TempDir.h"

namespace {

// Collects lines until ReadLine turns negative. The text of an unterminated last line does not
// enter the list; it stays in the string and is handed out as the tail.
std::vector<std::string> ReadAllLines(const std::string& path, int32_t* lastResult, std::string* tail) {
  ZInflator in;
  EXPECT_TRUE(in.Open(path.c_str()));
  std::vector<std::string> lines;
  std::string line;
  int32_t r;
  while ((r = in.ReadLine(line)) >= 0) lines.push_back(line);
  *lastResult = r;
  *tail = line;
  return lines;
}

TEST(ZStreams, RawHeaderThenLinesRoundTrip) {
  TempDir dir;
  const std::string path = dir.File("embr0001.sav");
  const std::string body = "<begin variables>\nname\tvalue\r\n\nlast\n";
  {
    ZDeflator out(64);  // a small buffer makes the stream write many times
    ASSERT_TRUE(out.Open(path.c_str()));
    // The length is passed explicitly because the data contains zero bytes: 2 + 1 + 7 + 1 = 11.
    ASSERT_TRUE(out.WriteRaw("ID\0comment\0", 11));
    // The body is cut in the middle of a word, after "<begi", to show that the borders between
    // inputs leave no trace in the stream.
    ASSERT_TRUE(out.SetInput(body.data(), 5));
    ASSERT_TRUE(out.SetInput(nullptr, 0));  // nothing to write
    ASSERT_TRUE(out.SetInput(body.data() + 5, static_cast<uint32_t>(body.size() - 5)));
    ASSERT_TRUE(out.Close());
  }
  // The file is the raw bytes followed by one zlib stream of the body.
  const auto bytes = dir.Read("embr0001.sav");
  ASSERT_GT(bytes.size(), 11u);
  EXPECT_EQ(0, std::memcmp(bytes.data(), "ID\0comment\0", 11));
  std::vector<uint8_t> inflated(body.size());
  // uncompress takes n as the room available and replaces it with the number of bytes produced.
  // The room is exactly the body's size, so a longer stream would fail instead of passing
  // unnoticed.
  uLongf n = inflated.size();
  ASSERT_EQ(uncompress(inflated.data(), &n, bytes.data() + 11, bytes.size() - 11), Z_OK);
  EXPECT_EQ(std::string(inflated.begin(), inflated.end()), body);

  ZInflator in(16);
  ASSERT_TRUE(in.Open(path.c_str()));
  char raw[11];
  EXPECT_EQ(in.ReadRaw(raw, 11), 11);
  std::string line;
  // The count includes the line feed that the text leaves out: 17 characters give 18. An empty
  // line therefore gives 1 and cannot be confused with the end.
  EXPECT_EQ(in.ReadLine(line), 18);
  EXPECT_EQ(line, "<begin variables>");
  EXPECT_EQ(in.ReadLine(line), 12);
  EXPECT_EQ(line, "name\tvalue\r");  // CR is kept
  EXPECT_EQ(in.ReadLine(line), 1);
  EXPECT_EQ(line, "");
  EXPECT_EQ(in.ReadLine(line), 5);
  EXPECT_EQ(in.ReadLine(line), -1);
  EXPECT_TRUE(in.Close());
}

TEST(ZStreams, LastLineWithoutLineFeedAndZeroByteEndings) {
  TempDir dir;
  const std::string path = dir.File("cgv.dat");
  // A zero byte ends a line just as a line feed does, and the last word has neither. The array
  // also holds the literal's own terminator, which is why one byte is subtracted when it is
  // written.
  const char body[] = "bg01\0bg02\nunfinished";
  {
    ZDeflator out;
    ASSERT_TRUE(out.Open(path.c_str()));
    ASSERT_TRUE(out.SetInput(body, sizeof body - 1));
  }  // the destructor closes
  int32_t last = 0;
  std::string tail;
  std::vector<std::string> lines;
  std::vector<std::string> log;
  debug_output::SetSink([&](const std::string& l) { log.push_back(l); });
  lines = ReadAllLines(path, &last, &tail);
  debug_output::SetSink(nullptr);
  EXPECT_EQ(lines, (std::vector<std::string>{"bg01", "bg02"}));
  EXPECT_EQ(last, -1);
  EXPECT_EQ(tail, "unfinished");
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back(), "ZInflator::ReadLine() : read failed.\n");
}

TEST(ZStreams, ALineLongerThanTheCapFailsTheRead) {
  TempDir dir;
  const std::string path = dir.File("cgv.dat");
  {
    ZDeflator out;
    ASSERT_TRUE(out.Open(path.c_str()));
    // One line exactly at the cap and one a single byte over it pin down the limit from both
    // sides.
    const std::string fits(ZInflator::kMaxLineBytes, 'a'), over(ZInflator::kMaxLineBytes + 1, 'b');
    ASSERT_TRUE(out.SetInput(fits.data(), static_cast<uint32_t>(fits.size())));
    ASSERT_TRUE(out.SetInput("\n", 1));
    ASSERT_TRUE(out.SetInput(over.data(), static_cast<uint32_t>(over.size())));
    ASSERT_TRUE(out.SetInput("\nafter\n", 7));
    ASSERT_TRUE(out.Close());
  }
  ZInflator in;
  ASSERT_TRUE(in.Open(path.c_str()));
  std::string line;
  EXPECT_EQ(in.ReadLine(line), static_cast<int32_t>(ZInflator::kMaxLineBytes + 1));
  EXPECT_EQ(in.ReadLine(line), -1);
  // A refused line may leave part of itself in the string, but the cap bounds how far the string
  // grows.
  EXPECT_LE(line.size(), ZInflator::kMaxLineBytes);
  EXPECT_EQ(in.ReadLine(line), -1);  // nothing is read from the middle of the refused line
}

TEST(ZStreams, RawOnlyFileHasNoStream) {
  TempDir dir;
  const std::string path = dir.File("raw.bin");
  {
    ZDeflator out;
    ASSERT_TRUE(out.Open(path.c_str()));
    ASSERT_TRUE(out.WriteRaw("HEAD", 4));
    ASSERT_TRUE(out.Close());
  }
  // Without any compressed input Close adds no zlib header or trailer, so the file is just the 4
  // raw bytes.
  EXPECT_EQ(dir.Read("raw.bin"), (std::vector<uint8_t>{'H', 'E', 'A', 'D'}));
  ZInflator in;
  ASSERT_TRUE(in.Open(path.c_str()));
  char raw[4];
  EXPECT_EQ(in.ReadRaw(raw, 4), 4);
  // Starts with old text to show that a failed read empties the string.
  std::string line = "stale";
  EXPECT_EQ(in.ReadLine(line), -1);
  EXPECT_EQ(line, "");
}

TEST(ZStreams, DamagedStreamFailsAndCloses) {
  TempDir dir;
  std::vector<uint8_t> junk = {0x78, 0x9C, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x01};
  dir.Write("bad.tbr", junk);
  ZInflator in;
  // Opening succeeds even on a damaged stream; the damage shows at the first inflate, which
  // returns 0.
  ASSERT_TRUE(in.Open(dir.File("bad.tbr").c_str()));
  char buffer[16];
  EXPECT_EQ(in.inflate(buffer, sizeof buffer), 0u);
  EXPECT_EQ(in.inflate(buffer, sizeof buffer), 0u);  // closed: nothing more
  EXPECT_FALSE(in.Open(dir.File("missing").c_str()));
}

// A write that fails stops the stream, reports the failure, and leaves the
// previous file as it was.
TEST(ZStreams, FailedFileWriteIsReportedAndKeepsTheOldFile) {
  TempDir dir;
  const std::string path = dir.File("embr0002.sav");
  dir.Write("embr0002.sav", std::string("previous save"));
  // Noise hardly compresses, so 64 KB of it has to reach the file within one SetInput. Repetitive
  // data could stay in the buffers, and the failure would not show until Close.
  std::vector<uint8_t> noise(64 * 1024);
  uint32_t x = 1;
  // A linear congruential generator gives the same noise on every run. The top byte is used
  // because the low bits of such a generator repeat after short periods.
  for (auto& b : noise) b = static_cast<uint8_t>((x = x * 1103515245u + 12345u) >> 24);
  ZDeflator out(256);
  ASSERT_TRUE(out.Open(path.c_str()));
  ASSERT_TRUE(out.WriteRaw("HDR", 3));
  // Close the writer's descriptor behind its back so the next write fails.
  int fd = -1;
  // Finds the descriptor by its path: the links under /proc/self/fd name each open file, and the
  // wanted one contains the temporary name. The search starts at 3 because 0 to 2 are the standard
  // streams.
  for (int candidate = 3; candidate < 1024; ++candidate) {
    char link[64], target[4096];
    snprintf(link, sizeof link, "/proc/self/fd/%d", candidate);
    // readlink adds no terminator, so the string below is built from the returned length.
    const ssize_t n = readlink(link, target, sizeof target - 1);
    if (n > 0 && std::string(target, static_cast<size_t>(n)).find("embr0002.sav.tmp") != std::string::npos) fd = candidate;
  }
  ASSERT_GE(fd, 0);
  const int saved = dup(fd);
  close(fd);
  EXPECT_FALSE(out.SetInput(noise.data(), static_cast<uint32_t>(noise.size())));
  // With the descriptor restored, the two failures that follow come from the remembered error and
  // not from the system.
  dup2(saved, fd);
  close(saved);
  EXPECT_FALSE(out.SetInput(noise.data(), 10));
  EXPECT_FALSE(out.Close());
  const std::string previous = "previous save";
  EXPECT_EQ(dir.Read("embr0002.sav"), std::vector<uint8_t>(previous.begin(), previous.end()));
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"embr0002.sav"});
}

}  // namespace
