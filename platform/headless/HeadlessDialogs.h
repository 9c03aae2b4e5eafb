// Message boxes answered from a script; every box asked for is recorded.
#pragma once
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/Dialogs.h"

namespace platform {

class HeadlessDialogs : public Dialogs {
 public:
  struct Shown {
    std::string text;
    std::string caption;
    UINT flags = 0;
    int answer = 0;
  };

  int MessageBox(const std::string& text, const std::string& caption, UINT flags) override;

  // Answers in order; without one the box's default button is pressed.
  std::deque<int> answers;
  // Runs while a box is up, before it is answered (what happens meanwhile).
  std::function<void()> onShow;
  std::vector<Shown> shown;
};

}  // namespace platform
