// How the desktop's outside ends reach the program (platform/OutsideEnd.h):
// - The X server going away: Xlib's fatal-error handler, which must not
//   return, reports the loss (the frame writes its files) and ends the process
//   at once, so that no exit handler touches the dead display and nothing
//   waits on it.
// - SIGINT and SIGTERM: the handler only writes a byte to a pipe. A watcher
//   thread then sets the termination request, queues SDL's quit event for the
//   main loop and, while a message box is up, ends the child process SDL shows
//   the box in, so that the box returns. A second signal, or a program that
//   has not ended within a grace time after the first, ends the process at
//   once (exit code 128 + the signal): no wait of the main thread keeps it.
//   The box's child is ended before each of these exits.
// - The box's child (SDL forks one to show a box in): it ignores SIGINT and
//   SIGTERM, which the program answers for it, and is killed by the kernel
//   when the program ends, however it ends (SIGKILL included); it keeps none
//   of the program's locks (platform/ForkedChildren.h).
// One instance, made after SDL_Init and ended before SDL_Quit.
#pragma once
#include <sys/types.h>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>

namespace platform {

class SdlOutsideEnd {
 public:
  SdlOutsideEnd();
  ~SdlOutsideEnd();
  SdlOutsideEnd(const SdlOutsideEnd&) = delete;
  SdlOutsideEnd& operator=(const SdlOutsideEnd&) = delete;

  // Installs the display handler; again once a window exists, in case the
  // display library set its own meanwhile.
  void WatchDisplay();

  // Around a modal message box: the child processes that appear meanwhile are
  // the box's.
  void BoxOpening();
  void BoxClosed();

 private:
  void Watch();
  void CloseBox();

  int pipe_[2] = {-1, -1};
  std::thread watcher_;
  std::mutex boxLock_;
  bool boxOpen_ = false;
  std::set<pid_t> childrenBefore_;
};

}  // namespace platform
