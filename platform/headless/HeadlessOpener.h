// An opener that records what it was asked to open; a test ends the openings
// with Finish, as the desktop's opener would end later.
#pragma once
#include <string>
#include <vector>

#include "platform/Opener.h"

namespace platform {

class HeadlessOpener : public Opener {
 public:
  bool Open(const std::string& target, Done done = {}) override {
    opened.push_back(target);
    if (!start) return false;
    pending.push_back(std::move(done));
    return true;
  }
  // Ends every opening still running, opened or not.
  void Finish(bool openedThem) {
    std::vector<Done> ending;
    ending.swap(pending);
    for (Done& d : ending)
      if (d) d(openedThem);
  }
  std::vector<std::string> opened;
  bool start = true;  // false: the opener cannot be started
  std::vector<Done> pending;
};

}  // namespace platform
