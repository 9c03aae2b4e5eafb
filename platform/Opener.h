// Opens a file or an address with the desktop's opener, without waiting for it.
#pragma once
#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace platform {

class Opener {
 public:
  // Whether the desktop opened the target, told once its opener has ended.
  using Done = std::function<void(bool opened)>;
  virtual ~Opener() = default;
  // target is a host path or a URL (UTF-8). Returns at once: false when the
  // opener cannot be started. done (when given) runs later on the main
  // thread, from the window's pump, once the opener has ended.
  virtual bool Open(const std::string& target, Done done = {}) = 0;
};

// The desktop's opener ("xdg-open", or the program given) started as a
// process of its own with the target as one argument: no shell sees the
// text, so no character in it can change the command. The ended openers are
// collected by Poll, on the main thread; an opener still running when this
// object goes is left to the system.
class DesktopOpener : public Opener {
 public:
  explicit DesktopOpener(std::string program = "xdg-open") : program_(std::move(program)) {}
  bool Open(const std::string& target, Done done = {}) override;
  // Collects the openers that ended and tells their callers; never blocks.
  void Poll();
  size_t Running() const { return running_.size(); }

 private:
  struct Child {
    pid_t pid;
    Done done;
  };
  std::string program_;
  std::vector<Child> running_;
};

}  // namespace platform
