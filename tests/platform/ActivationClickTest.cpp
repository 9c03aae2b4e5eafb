// Which button messages the window hands on around a change of focus.
#include "platform/ActivationClick.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::ActivationClick;
using Verdict = ActivationClick::Verdict;

// One event fed to the filter. Only kButton uses message, focus and expected; kGain uses the time
// as well, and kLose uses neither. The defaults describe a message that passes while the window
// has the focus.
struct Step {
  enum Kind { kGain, kLose, kButton } kind;
  uint64_t at;
  UINT message = 0;
  bool focus = true;
  Verdict expected = Verdict::kPass;
};

// The cases fix two rules. A press exactly kSettleMilliseconds after the focus came is still
// dropped, and one a millisecond later passes. A release follows the verdict on its own button's
// press, whatever the focus is by then, and is dropped if no press was seen.
TEST(ActivationClick, DropsThePressThatActivatesAndItsRelease) {
  // The steps at fixed times assume a settle time below 200: the press at 1001 plus that time has
  // to come no later than its release at 1200.
  struct Case {
    const char* name;
    std::vector<Step> steps;
  } cases[] = {
      {"a click while another window has the focus",
       {{Step::kLose, 0},
        {Step::kButton, 1000, WM_LBUTTONDOWN, false, Verdict::kDropAndActivate},
        {Step::kButton, 1080, WM_LBUTTONUP, false, Verdict::kDrop}}},
      {"the first press just after the focus came",
       {{Step::kGain, 1000},
        {Step::kButton, 1000 + ActivationClick::kSettleMilliseconds, WM_LBUTTONDOWN, true, Verdict::kDrop},
        {Step::kButton, 1200, WM_LBUTTONUP, true, Verdict::kDrop},
        {Step::kButton, 1300, WM_LBUTTONDOWN, true, Verdict::kPass},
        {Step::kButton, 1400, WM_LBUTTONUP, true, Verdict::kPass}}},
      {"a press well after the focus came",
       {{Step::kGain, 1000},
        {Step::kButton, 1001 + ActivationClick::kSettleMilliseconds, WM_RBUTTONDOWN, true, Verdict::kPass},
        {Step::kButton, 1200, WM_RBUTTONUP, true, Verdict::kPass}}},
      {"a release whose press the desktop ate",
       {{Step::kGain, 1000}, {Step::kButton, 1050, WM_LBUTTONUP, true, Verdict::kDrop}}},
      {"a double click counts as a press",
       {{Step::kGain, 0},
        {Step::kButton, 1000, WM_LBUTTONDOWN},
        {Step::kButton, 1050, WM_LBUTTONUP},
        {Step::kButton, 1100, WM_LBUTTONDBLCLK},
        {Step::kButton, 1150, WM_LBUTTONUP}}},
      {"buttons are told apart",
       {{Step::kGain, 0},
        {Step::kButton, 1000, WM_LBUTTONDOWN},
        {Step::kButton, 1010, WM_MBUTTONUP, true, Verdict::kDrop},
        {Step::kButton, 1020, WM_LBUTTONUP}}},
      {"a release after the focus went still ends a click that was passed",
       {{Step::kGain, 0},
        {Step::kButton, 1000, WM_LBUTTONDOWN},
        {Step::kLose, 1010},
        {Step::kButton, 1020, WM_LBUTTONUP, false, Verdict::kPass}}},
      {"other messages pass", {{Step::kLose, 0}, {Step::kButton, 10, WM_MOUSEMOVE, false, Verdict::kPass}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh filter for each case, kept through its steps, because the verdict on a release
    // depends on the press before it.
    ActivationClick filter;
    int index = 0;
    for (const Step& s : c.steps) {
      // Adds the step's position, counted from 0, to a failure message, since the steps have no
      // names.
      SCOPED_TRACE(index++);
      switch (s.kind) {
        case Step::kGain: filter.FocusGained(s.at); break;
        case Step::kLose: filter.FocusLost(); break;
        case Step::kButton: EXPECT_EQ(filter.Filter(s.message, s.at, s.focus), s.expected); break;
      }
    }
  }
}

}  // namespace
