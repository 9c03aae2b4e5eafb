// The save folder's lock: one holder at a time, whatever stands at its name,
// and never held by a child the holder forked.
#include "platform/FolderLock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "tests/support/TempDir.h"

namespace {

using platform::FolderLock;
using platform::FolderLockResult;

TEST(FolderLock, OneHolderAtATimeUntilItReleases) {
  TempDir dir;
  // Both locks live in one process, so the lock must tell holders apart within it. POSIX record
  // locks, which belong to the process, would let the second one succeed.
  FolderLock first, second;
  ASSERT_EQ(first.Acquire(dir.Path()), FolderLockResult::kAcquired);
  EXPECT_TRUE(std::filesystem::is_regular_file(dir.File("quillmoFD.lock")));
  EXPECT_EQ(second.Acquire(dir.Path()), FolderLockResult::kHeldElsewhere);
  EXPECT_FALSE(second.Held());
  first.Release();
  EXPECT_EQ(second.Acquire(dir.Path()), FolderLockResult::kAcquired);
}

TEST(FolderLock, SomethingElseAtTheNameFailsWithoutWaiting) {
  TempDir dir;
  // A pipe can block whoever opens it, so Acquire must not wait on it. The result is kFailed and
  // not kHeldElsewhere, as nobody holds a lock here.
  ASSERT_EQ(mkfifo(dir.File("quillmoFD.lock").c_str(), 0600), 0);
  FolderLock lock;
  EXPECT_EQ(lock.Acquire(dir.Path()), FolderLockResult::kFailed);
  TempDir other;
  std::filesystem::create_directory(other.File("quillmoFD.lock"));
  EXPECT_EQ(lock.Acquire(other.Path()), FolderLockResult::kFailed);
  TempDir missing;
  // Acquire does not create a folder that is missing.
  EXPECT_EQ(lock.Acquire(missing.Path() + "gone/"), FolderLockResult::kFailed);
}

TEST(FolderLock, AForkedChildDoesNotKeepTheLock) {
  TempDir dir;
  auto lock = std::make_unique<FolderLock>();
  ASSERT_EQ(lock->Acquire(dir.Path()), FolderLockResult::kAcquired);
  // The child gets copies of the parent's descriptors, and a lock tied to the open file would last
  // as long as any copy. The child never calls exec, so close-on-exec cannot help.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0)
    for (;;) pause();
  lock.reset();
  FolderLock next;
  // EXPECT, not ASSERT, so that a failure still goes on to kill and reap the child, which would
  // otherwise pause forever.
  EXPECT_EQ(next.Acquire(dir.Path()), FolderLockResult::kAcquired);
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
}

}  // namespace
