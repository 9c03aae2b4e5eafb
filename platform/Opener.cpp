#include "platform/Opener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <string>

extern char** environ;

namespace platform {

bool DesktopOpener::Open(const std::string& target, Done done) {
  if (target.empty() || target[0] == '-') return false;  // never an option to the opener
  std::string program = program_;
  char* argv[] = {program.data(), const_cast<char*>(target.c_str()), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) return false;
  running_.push_back(Child{pid, std::move(done)});
  return true;
}

void DesktopOpener::Poll() {
  for (size_t i = 0; i < running_.size();) {
    int status = 0;
    const pid_t r = waitpid(running_[i].pid, &status, WNOHANG);
    if (r == 0 || (r < 0 && errno == EINTR)) {
      ++i;
      continue;
    }
    // Ended (or no longer ours to wait for): the opener's answer is its exit code.
    const bool opened = r > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    Done done = std::move(running_[i].done);
    running_.erase(running_.begin() + static_cast<std::ptrdiff_t>(i));
    if (done) done(opened);
  }
}

}  // namespace platform
