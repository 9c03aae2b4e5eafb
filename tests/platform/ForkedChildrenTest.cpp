// A forked child closes the descriptors listed for it and no others; the
// program keeps them all.
#include "platform/ForkedChildren.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// F_GETFD changes nothing and fails on a number that is not open.
bool IsOpen(int fd) { return fcntl(fd, F_GETFD) != -1; }

TEST(ForkedChildren, AListedDescriptorIsClosedInAForkedChildOnly) {
  // O_CLOEXEC acts at exec, not at fork, so it cannot be what closes a descriptor in the child
  // below.
  const int listed = open("/dev/null", O_RDONLY | O_CLOEXEC);
  const int plain = open("/dev/null", O_RDONLY | O_CLOEXEC);
  const int unlisted = open("/dev/null", O_RDONLY | O_CLOEXEC);
  ASSERT_GE(listed, 0);
  ASSERT_GE(plain, 0);
  ASSERT_GE(unlisted, 0);
  ASSERT_TRUE(platform::CloseInForkedChildren(listed));
  ASSERT_TRUE(platform::CloseInForkedChildren(unlisted));
  // Listed and then taken off again, so the child must find it open just like the one never
  // listed.
  platform::UnlistForForkedChildren(unlisted);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  // Each bit marks one wrong answer: 3 would mean that the listed one stayed open and the plain
  // one was closed. _exit keeps the child from running the rest of the test program.
  if (child == 0) _exit((IsOpen(listed) ? 1 : 0) | (IsOpen(plain) ? 0 : 2) | (IsOpen(unlisted) ? 0 : 4));
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the listed one stayed open, 2 or 4: another was closed";
  EXPECT_TRUE(IsOpen(listed));
  // Taken off before it is closed, because the number may be reused and a later child would then
  // close an unrelated file.
  platform::UnlistForForkedChildren(listed);
  for (int fd : {listed, plain, unlisted}) close(fd);
}

TEST(ForkedChildren, NegativeDescriptorsAreNotListed) { EXPECT_FALSE(platform::CloseInForkedChildren(-1)); }

}  // namespace
