// The desktop's signal handling on a process of its own: a program held in
// a wait that never returns (here the open of a named pipe without a writer)
// still ends when the user asks twice. The run is bounded by the test
// harness's time limit, not by a timed assertion.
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

}  // namespace
