// An opener that only records what it was asked to open.
#pragma once
#include <string>
#include <vector>

#include "platform/Opener.h"

namespace platform {

class HeadlessOpener : public Opener {
 public:
  bool Open(const std::string& target) override {
    opened.push_back(target);
    return succeed;
  }
  std::vector<std::string> opened;
  bool succeed = true;
};

}  // namespace platform
