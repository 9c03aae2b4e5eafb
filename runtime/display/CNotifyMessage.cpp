/*
 * Slides each notice up from the bottom edge, holds it there and slides it back, one pixel per
 * tick. CNotifyMessage::Add builds a notice and places it just below the screen; Update then turns
 * the change in tick into a step that each notice uses to move its own layer in the shared
 * LayerList. A notice only flags itself finished and the manager deletes it on a following pass,
 * so the list must outlive both.
 */
#include "runtime/display/CNotifyMessage.h"
#include "platform/FrameSize.h"

#include <algorithm>

#include "platform/DebugOutput.h"
#include "runtime/display/LayerList.h"

CNotifyMessage* notifyMessages = nullptr;

namespace {
constexpr int32_t kScreenBottom = 600;
}  // namespace

notifyMessage::notifyMessage(LayerList* displayList, int archive, const std::string& imageName, int32_t duration) {
  if (!displayList) return;
  list = displayList;
  remaining = duration;
  // On failure list goes back to null, so the destructor does not remove a layer that was never
  // added, and finished stays true, which is how CNotifyMessage::Add sees the failure.
  if (!image.Load(archive, imageName, true)) {
    DebugPrintf("notifyMessage::notifyMessage() : failed to load %s\n", imageName.c_str());
    list = nullptr;
    return;
  }
  // Shown from the first Update on.
  layer.SetUp(&image, {.priority = kPriority, .shown = false});
  list->Add(&layer);
  finished = false;
}

notifyMessage::~notifyMessage() {
  if (list) list->Remove(&layer);
}

void notifyMessage::Place(int32_t x, int32_t y) {
  if (!list || !image.IsValid()) return;
  targetX = currentX = x;
  targetY = currentY = y;
  const POINT at{x, y};
  list->Move(&layer, &at, false);
  if (!layer.shown) {
    layer.shown = true;
    list->SetChanged(true);
  }
}

void notifyMessage::Update(int32_t elapsed) {
  if (!list) {
    finished = true;
    return;
  }
  // The duration includes the rise: a picture 40 high with 300 ticks climbs from 600 to 560 in the
  // first 40, waits, and sinks once remaining is negative.
  remaining -= elapsed;
  const int32_t before = currentY;
  if (remaining >= 1)
    currentY = std::max(currentY - elapsed, targetY - image.Height());
  else if (remaining < 0)
    currentY = std::min(currentY + elapsed, targetY);
  if (currentY != before) {
    const POINT at{currentX, currentY};
    list->Move(&layer, &at, false);
  }
  if (remaining < 1 && currentY == targetY) finished = true;
}

CNotifyMessage::~CNotifyMessage() {
  for (notifyMessage* item : items_) delete item;
}

bool CNotifyMessage::Add(int archive, const std::string& imageName, int32_t duration) {
  auto* item = new notifyMessage(list_, archive, imageName, duration);
  if (item->finished) {
    delete item;
    return false;
  }
  items_.push_back(item);
  const int32_t width = item->image.Width();
  // Pictures 300 wide start at 0, at 300, then at 0 again, since 600 + 300 passes 800.
  if (nextX_ + width > kFrameWidth) nextX_ = 0;
  item->Place(nextX_, kScreenBottom);
  nextX_ += width;
  return true;
}

void CNotifyMessage::Update(uint32_t tick) {
  int32_t elapsed = 1;
  if (started_) {
    if (tick == lastTick_) return;
    elapsed = static_cast<int32_t>(tick > lastTick_ ? tick - lastTick_ : lastTick_ - tick);
  }
  started_ = true;
  lastTick_ = tick;
  // Runs backwards so that an erase shifts only notices already visited.
  for (size_t i = items_.size(); i-- > 0;) {
    if (items_[i]->finished) {
      delete items_[i];
      items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      items_[i]->Update(elapsed);
    }
  }
  if (items_.empty()) nextX_ = 0;
}

void CNotifyMessage::Dump() const {
  DebugPrintf("CNotifyMessage::Dump() is called.\n");
  for (size_t i = 0; i < items_.size(); ++i)
    DebugPrintf("%d : w=%d, h=%d, pos=(%d, %d)\n", static_cast<int>(i), items_[i]->image.Width(),
                items_[i]->image.Height(), items_[i]->targetX, items_[i]->targetY);
}
