// Makes every file write beyond a size fail while it lives, as a full disk does.
#pragma once
#include <sys/resource.h>

#include <csignal>

#include "platform/OutsideEnd.h"

class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    // The program's own set-up, as the player runs it.
    previousHandler_ = platform::IgnoreFileSizeSignal();
    getrlimit(RLIMIT_FSIZE, &previous_);
    rlimit limit = previous_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &previous_);
    std::signal(SIGXFSZ, previousHandler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit previous_{};
  void (*previousHandler_)(int) = nullptr;
};
