/*
 * Answers each message box from the front of a script; the hook runs before the script is read, so
 * it can still add the answer.
 */
#include "platform/headless/HeadlessDialogs.h"

namespace platform {

int HeadlessDialogs::MessageBox(const std::string& text, const std::string& caption, UINT flags) {
  int answer = DefaultButton(flags);
  if (onShow) onShow();
  if (!answers.empty()) {
    answer = answers.front();
    answers.pop_front();
  }
  shown.push_back({text, caption, flags, answer});
  return answer;
}

}  // namespace platform
