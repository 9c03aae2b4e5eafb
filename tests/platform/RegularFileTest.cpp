#include "platform/RegularFile.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>

#include "tests/support/FifoInPlace.h"
#include "tests/support/TempDir.h"

namespace {

// What a reader of the user's files takes: regular files (also through a
// link), nothing else, and never a wait for a pipe's writer.
TEST(RegularFile, OnlyRegularFilesOpenAndNothingWaits) {
  TempDir dir;
  dir.Write("plain.txt", std::string("abc"));
  ASSERT_EQ(symlink(dir.File("plain.txt").c_str(), dir.File("link.txt").c_str()), 0);
  ASSERT_EQ(symlink(dir.File("nowhere").c_str(), dir.File("dangling").c_str()), 0);
  FifoInPlace pipe(dir.File("pipe"));
  ASSERT_TRUE(pipe.Made());
  const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(listener, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socketPath = dir.File("socket");
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(listener, 1), 0);

  const struct {
    std::string path;
    bool opens;
    int error;  // when refused
  } cases[] = {
      {dir.File("plain.txt"), true, 0},
      {dir.File("link.txt"), true, 0},
      {dir.File("pipe"), false, EINVAL},
      {pipe.Path() + "/x", false, ENOTDIR},
      {socketPath, false, ENXIO},  // a socket cannot be opened at all
      {dir.Path(), false, EINVAL},
      {"/dev/null", false, EINVAL},
      {"/dev/zero", false, EINVAL},
      {dir.File("missing"), false, ENOENT},
      {dir.File("dangling"), false, ENOENT},
      {"", false, ENOENT},
  };
  for (const auto& c : cases) {
    errno = 0;
    const int fd = platform::OpenRegularFileForReading(c.path.c_str());
    const int error = errno;
    EXPECT_EQ(fd >= 0, c.opens) << c.path;
    if (fd < 0) {
      EXPECT_EQ(error, c.error) << c.path << ": " << std::strerror(error);
      continue;
    }
    // The file's bytes read as they stand.
    char text[8] = {};
    EXPECT_EQ(read(fd, text, sizeof text), 3) << c.path;
    EXPECT_STREQ(text, "abc");
    close(fd);
  }
  EXPECT_EQ(platform::OpenRegularFileForReading(nullptr), -1);
  EXPECT_EQ(pipe.ReadersLetThrough(), 0);
  close(listener);
}

// The size comes with the descriptor, as the open found it, so a reader needs
// no second look; a refusal leaves it alone. The descriptor stays
// non-blocking, which a regular file's reads ignore: a large file reads whole.
TEST(RegularFile, GivesTheSizeAndReadsWhole) {
  TempDir dir;
  std::string bytes(3 << 20, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + i / 4096);
  dir.Write("large.bin", bytes);
  dir.Write("empty.bin", std::string());
  FifoInPlace pipe(dir.File("pipe"));
  ASSERT_TRUE(pipe.Made());

  uint64_t size = 12345;
  for (const std::string& refused : {pipe.Path(), dir.Path(), dir.File("missing")}) {
    EXPECT_EQ(platform::OpenRegularFileForReading(refused.c_str(), &size), -1) << refused;
    EXPECT_EQ(size, 12345u) << refused;
  }
  const int empty = platform::OpenRegularFileForReading(dir.File("empty.bin").c_str(), &size);
  ASSERT_GE(empty, 0);
  EXPECT_EQ(size, 0u);
  close(empty);

  const int fd = platform::OpenRegularFileForReading(dir.File("large.bin").c_str(), &size);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(size, bytes.size());
  // The file grows after the open: the size stays what the open saw, and
  // the reads go on to the new end.
  std::ofstream(dir.File("large.bin"), std::ios::binary | std::ios::app) << "more";
  std::string read(bytes.size() + 16, '\0');
  size_t got = 0;
  for (;;) {
    const ssize_t n = ::read(fd, read.data() + got, read.size() - got);
    ASSERT_GE(n, 0) << std::strerror(errno);
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  close(fd);
  EXPECT_EQ(size, bytes.size());
  EXPECT_EQ(read.substr(0, got), bytes + "more");
  EXPECT_EQ(pipe.ReadersLetThrough(), 0);
}

}  // namespace
