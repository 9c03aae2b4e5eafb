// The input's requests on their own: each waits until the step that uses it
// takes it, and taking one leaves the others standing.
#include <gtest/gtest.h>

#include "story/engine/InputRequests.h"

namespace {

enum class Request { kClick, kBacklog, kFinishTyping };

void Ask(InputRequests& r, Request what) {
  switch (what) {
    case Request::kClick: r.Click(); break;
    case Request::kBacklog: r.AskBacklog(); break;
    case Request::kFinishTyping: r.AskFinishTyping(); break;
  }
}

bool Take(InputRequests& r, Request what) {
  switch (what) {
    case Request::kClick: return r.TakeClick();
    case Request::kBacklog: return r.TakeBacklog();
    case Request::kFinishTyping: return r.TakeFinishTyping();
  }
  return false;
}

struct Standing {
  bool click, backlog, finishTyping;
  bool operator==(const Standing&) const = default;
};

Standing Of(const InputRequests& r) { return {r.Clicked(), r.BacklogAsked(), r.FinishTypingAsked()}; }

TEST(InputRequests, EachRequestStandsUntilTakenAndATakeLeavesTheOthers) {
  EXPECT_EQ(Of(InputRequests{}), Standing{});  // nothing asked at first
  EXPECT_FALSE(InputRequests{}.HurryTyping());
  const Request all[] = {Request::kClick, Request::kBacklog, Request::kFinishTyping};
  for (const Request asked : all) {
    for (const Request taken : all) {
      InputRequests r;
      Ask(r, asked);
      EXPECT_TRUE(r.HurryTyping());  // any of the three wants the rest of the text at once
      // Asked twice, a request is still one request.
      Ask(r, asked);
      const Standing before = Of(r);
      EXPECT_EQ(Take(r, taken), asked == taken);
      EXPECT_FALSE(Take(r, taken));  // taken once only
      const Standing after = Of(r);
      EXPECT_EQ(after, asked == taken ? Standing{} : before);
      EXPECT_EQ(r.HurryTyping(), asked != taken);
    }
  }
}

}  // namespace
