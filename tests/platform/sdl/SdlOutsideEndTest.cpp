// The desktop's signal handling on a process of its own: a program held in
// a wait that never returns (here the open of a named pipe without a writer)
// still ends when the user asks twice; a box's child (forked while a box
// opens, as SDL does) ends with a program that was killed. The runs are
// bounded by the test harness's time limit, not by timed assertions.
#include "platform/sdl/SdlOutsideEnd.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "tests/support/TempDir.h"

namespace {

// Whether a signal is still waiting to be taken by the process: two of the
// same kind sent at once would count as one.
bool SignalPending(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  bool pending = false;
  while (std::getline(status, line))
    if (line.rfind("SigPnd:", 0) == 0 || line.rfind("ShdPnd:", 0) == 0)
      pending |= std::stoull(line.substr(7), nullptr, 16) != 0;
  return pending;
}

TEST(SdlOutsideEnd, ASecondSignalEndsAProgramHeldInAWait) {
#if defined(__SANITIZE_THREAD__)
  // ThreadSanitizer holds a signal back until the thread leaves the system
  // call it is in, and a blocking open is restarted inside it for good.
  GTEST_SKIP() << "signals are deferred under ThreadSanitizer";
#endif
  TempDir dir;
  const std::string pipePath = dir.File("system.dat");
  ASSERT_EQ(mkfifo(pipePath.c_str(), 0600), 0);
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(ready[0]);
    platform::SdlOutsideEnd ends;
    (void)!write(ready[1], "r", 1);
    // A blocking open of a pipe waits for a writer for good, restarted after each signal.
    const int fd = open(pipePath.c_str(), O_RDONLY);
    _exit(fd >= 0 ? 3 : 4);  // only a writer could bring it here
  }
  close(ready[1]);
  char byte = 0;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  close(ready[0]);
  ASSERT_EQ(kill(child, SIGTERM), 0);
  while (SignalPending(child)) usleep(1000);
  ASSERT_EQ(kill(child, SIGTERM), 0);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM);
}

// Alive and not a zombie: a child whose parent ended is reaped by whoever
// adopted it, which may take a moment.
bool Running(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return false;
  const size_t close = line.rfind(')');
  return close != std::string::npos && close + 2 < line.size() && line[close + 2] != 'Z';
}

TEST(SdlOutsideEnd, ABoxChildEndsWhenTheProgramIsKilled) {
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t program = fork();
  ASSERT_GE(program, 0);
  if (program == 0) {
    close(ready[0]);
    platform::SdlOutsideEnd ends;
    ends.BoxOpening();
    if (fork() == 0) {
      // The box: it says where it is and waits for an answer that never comes.
      const pid_t self = getpid();
      (void)!write(ready[1], &self, sizeof self);
      for (;;) pause();
    }
    for (;;) pause();
  }
  close(ready[1]);
  pid_t box = 0;
  ASSERT_EQ(read(ready[0], &box, sizeof box), static_cast<ssize_t>(sizeof box));
  close(ready[0]);
  ASSERT_EQ(kill(program, SIGKILL), 0);
  int status = 0;
  ASSERT_EQ(waitpid(program, &status, 0), program);
  // About ten seconds at most; a box that outlives the program lives for good.
  for (int i = 0; i < 10000 && Running(box); ++i) usleep(1000);
  const bool outlived = Running(box);
  if (outlived) kill(box, SIGKILL);
  EXPECT_FALSE(outlived) << "the box's process outlived the program";
}

}  // namespace
