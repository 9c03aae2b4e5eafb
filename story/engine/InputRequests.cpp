/*
 * Each take hands back the old flag and leaves false behind, so a second take finds nothing.
 */
#include "story/engine/InputRequests.h"

#include <utility>

bool InputRequests::HurryTyping() const { return click_ || backlog_ || finishTyping_; }

bool InputRequests::TakeClick() { return std::exchange(click_, false); }

bool InputRequests::TakeBacklog() { return std::exchange(backlog_, false); }

bool InputRequests::TakeFinishTyping() { return std::exchange(finishTyping_, false); }
