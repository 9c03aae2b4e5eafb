// A named pipe where a file belongs, for the readers that must refuse one.
// A reader that waits on the pipe would hang the whole test run; so while the
// pipe lives, a helper thread, once the test has run a good while, keeps
// opening and closing the pipe's writing end. A reader stuck in its open then
// gets through and reads an empty file, and the test fails instead of
// hanging: on what the reader made of the empty file, and on
// ReadersLetThrough, which counts the readers found holding the pipe. A
// reader that refuses the pipe at once never meets the helper.
#pragma once
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

class FifoInPlace {
 public:
  explicit FifoInPlace(std::string path) : path_(std::move(path)) {
    unlink(path_.c_str());
    made_ = mkfifo(path_.c_str(), 0600) == 0;
    helper_ = std::thread([this] { LetStuckReadersThrough(); });
  }
  ~FifoInPlace() {
    {
      std::lock_guard<std::mutex> guard(lock_);
      done_ = true;
    }
    wake_.notify_all();
    helper_.join();
    // A file the test wrote over the pipe stays.
    struct stat st;
    if (lstat(path_.c_str(), &st) == 0 && S_ISFIFO(st.st_mode)) unlink(path_.c_str());
  }
  FifoInPlace(const FifoInPlace&) = delete;
  FifoInPlace& operator=(const FifoInPlace&) = delete;

  bool Made() const { return made_; }
  // How often the helper found a reader holding the pipe or waiting in its open.
  int ReadersLetThrough() {
    std::lock_guard<std::mutex> guard(lock_);
    return letThrough_;
  }
  const std::string& Path() const { return path_; }

 private:
  // Far beyond what refusing a file takes, even under the sanitizers.
  static constexpr std::chrono::seconds kPatience{5};
  static constexpr std::chrono::milliseconds kRetry{50};

  void LetStuckReadersThrough() {
    std::unique_lock<std::mutex> guard(lock_);
    if (wake_.wait_for(guard, kPatience, [this] { return done_; })) return;
    while (!done_) {
      // Succeeds only while a reader has the pipe open (or waits in its open).
      const int fd = open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (fd >= 0) {
        ++letThrough_;
        close(fd);
      }
      wake_.wait_for(guard, kRetry, [this] { return done_; });
    }
  }

  std::string path_;
  bool made_ = false;
  std::mutex lock_;
  std::condition_variable wake_;
  bool done_ = false;
  int letThrough_ = 0;
  std::thread helper_;
};
