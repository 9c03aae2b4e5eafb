#include "platform/Opener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <string>

extern char** environ;

namespace platform {

bool SpawnOpener(const std::string& target) {
  if (target.empty() || target[0] == '-') return false;  // never an option to the opener
  std::string program = "xdg-open";
  char* argv[] = {program.data(), const_cast<char*>(target.c_str()), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) return false;
  // xdg-open hands over to the desktop and ends quickly; reap it so no zombie stays.
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace platform
