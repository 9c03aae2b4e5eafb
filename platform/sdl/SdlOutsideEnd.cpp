#include "platform/sdl/SdlOutsideEnd.h"

#include <SDL.h>
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "platform/OutsideEnd.h"

namespace platform {
namespace {

constexpr int kDisplayLostExitCode = 1;
constexpr int kBoxCloseRetryMilliseconds = 50;
// How long the program has to end by itself after a signal; past it, or on a
// second signal, it ends at once, whatever it was waiting on.
constexpr int kEndGraceMilliseconds = 20000;
// The pipe carries the signal's number (SIGINT or SIGTERM), or this byte
// from the destructor.
constexpr char kStop = 'q';

int signalPipe = -1;
pid_t ownPid = 0;
struct sigaction previousInt, previousTerm;
// Set while a message box is being shown: a process forked meanwhile is the box's.
std::atomic<bool> boxForking{false};

void OnSignal(int number) {
  // A forked child shares the handler and the pipe: its signals are not ours.
  if (getpid() != ownPid) return;
  const int saved = errno;
  const char byte = static_cast<char>(number);
  if (signalPipe >= 0) (void)!write(signalPipe, &byte, 1);
  errno = saved;
}

// Xlib calls this when the connection is gone; it must not return. A child
// SDL forked for a message box only ends.
int OnDisplayGone(void*) {
  if (getpid() == ownPid) ReportDisplayLost();
  _exit(kDisplayLostExitCode);
}

// In the box's child, before fork returns there (async-signal-safe calls
// only). The signals the program handles are left to the program, which
// ends the box itself; and the box ends with the program however that ends.
void InForkedChild() {
  if (!boxForking.load()) return;
  signal(SIGINT, SIG_IGN);
  signal(SIGTERM, SIG_IGN);
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  // The program ended before the signal was asked for.
  if (getppid() != ownPid) _exit(1);
}

// The running process's children, from /proc.
std::set<pid_t> Children() {
  std::set<pid_t> out;
  DIR* proc = opendir("/proc");
  if (proc == nullptr) return out;
  const pid_t self = getpid();
  while (dirent* entry = readdir(proc)) {
    if (entry->d_name[0] < '0' || entry->d_name[0] > '9') continue;
    const std::string path = std::string("/proc/") + entry->d_name + "/stat";
    FILE* f = std::fopen(path.c_str(), "r");
    if (f == nullptr) continue;
    char line[512];
    const size_t n = std::fread(line, 1, sizeof line - 1, f);
    std::fclose(f);
    line[n] = '\0';
    // "pid (name) state ppid ...": the name may hold anything, so read after its last ')'.
    const char* close = std::strrchr(line, ')');
    char state = 0;
    int parent = 0;
    if (close != nullptr && std::sscanf(close + 1, " %c %d", &state, &parent) == 2 && parent == self)
      out.insert(static_cast<pid_t>(std::atoi(entry->d_name)));
  }
  closedir(proc);
  return out;
}

}  // namespace

SdlOutsideEnd::SdlOutsideEnd() {
  ownPid = getpid();
  static std::once_flag installed;
  std::call_once(installed, [] { pthread_atfork(nullptr, nullptr, &InForkedChild); });
  WatchDisplay();
  if (pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) return;
  signalPipe = pipe_[1];
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = &OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, &previousInt);
  sigaction(SIGTERM, &action, &previousTerm);
  watcher_ = std::thread([this] { Watch(); });
}

SdlOutsideEnd::~SdlOutsideEnd() {
  if (watcher_.joinable()) {
    sigaction(SIGINT, &previousInt, nullptr);
    sigaction(SIGTERM, &previousTerm, nullptr);
    const char byte = kStop;
    (void)!write(pipe_[1], &byte, 1);
    watcher_.join();
  }
  signalPipe = -1;
  for (int& fd : pipe_) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
}

void SdlOutsideEnd::WatchDisplay() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr || std::strcmp(driver, "x11") != 0) return;
  // SDL loads Xlib itself; its handler is set on the copy SDL uses.
  void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
  if (xlib == nullptr) return;
  using Handler = int (*)(void*);
  using SetHandler = Handler (*)(Handler);
  if (auto set = reinterpret_cast<SetHandler>(dlsym(xlib, "XSetIOErrorHandler"))) set(&OnDisplayGone);
  dlclose(xlib);
}

void SdlOutsideEnd::BoxOpening() {
  std::lock_guard<std::mutex> guard(boxLock_);
  childrenBefore_ = Children();
  boxOpen_ = true;
  boxForking.store(true);
}

void SdlOutsideEnd::BoxClosed() {
  std::lock_guard<std::mutex> guard(boxLock_);
  boxForking.store(false);
  boxOpen_ = false;
}

void SdlOutsideEnd::Watch() {
  int signalled = 0;  // the first signal's number
  timespec since{};
  for (;;) {
    pollfd wait{pipe_[0], POLLIN, 0};
    // Once signalled, a box that opens later is closed too.
    poll(&wait, 1, signalled != 0 ? kBoxCloseRetryMilliseconds : -1);
    char byte = 0;
    while (read(pipe_[0], &byte, 1) == 1) {
      if (byte == kStop) return;
      if (signalled != 0) {
        // Asked again: the program is stuck or the user will not wait.
        CloseBox();
        _exit(128 + byte);
      }
      signalled = byte;
      clock_gettime(CLOCK_MONOTONIC, &since);
      RequestTermination();
      SDL_Event quit;
      std::memset(&quit, 0, sizeof quit);
      quit.type = SDL_QUIT;
      SDL_PushEvent(&quit);
    }
    if (signalled == 0) continue;
    CloseBox();
    // A main thread held in a wait of its own never reaches its end: the
    // signal still ends the program.
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const long long waited =
        (now.tv_sec - since.tv_sec) * 1000LL + (now.tv_nsec - since.tv_nsec) / 1000000LL;
    if (waited >= kEndGraceMilliseconds) _exit(128 + signalled);
  }
}

void SdlOutsideEnd::CloseBox() {
  std::lock_guard<std::mutex> guard(boxLock_);
  if (!boxOpen_) return;
  for (pid_t child : Children())
    if (childrenBefore_.count(child) == 0) kill(child, SIGKILL);  // it shares our handler: SIGTERM would not end it
}

}  // namespace platform
