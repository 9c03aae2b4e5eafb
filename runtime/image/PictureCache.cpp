/*
 * Pairs a list in order of use with an index from name to list position, both guarded by one lock
 * along with the byte count. Public calls that touch them take the lock; Drop and ForgetLocked
 * expect it held, since one thread cannot take this mutex twice.
 */
#include "runtime/image/PictureCache.h"

#include <cstring>

#include "runtime/image/CImage.h"

PictureCache* pictureCache = nullptr;

namespace {
size_t StoreBytes(const CImage& picture) {
  return picture.IsValid() ? size_t(picture.Pitch()) * size_t(picture.Height()) : 0;
}
}  // namespace

PictureCache::PictureCache(size_t budgetBytes) : budget_(budgetBytes) {}

PictureCache::~PictureCache() = default;

size_t PictureCache::BytesHeld() const {
  std::lock_guard<std::mutex> hold(lock_);
  return held_;
}

size_t PictureCache::Count() const {
  std::lock_guard<std::mutex> hold(lock_);
  return entries_.size();
}

std::shared_ptr<const CImage> PictureCache::Find(const std::string& name, const uint8_t* bytes, size_t size) {
  std::lock_guard<std::mutex> hold(lock_);
  const auto found = entries_.find(name);
  if (found == entries_.end()) return nullptr;
  const Order::iterator at = found->second;
  // The size test keeps memcmp away from null pointers when both are empty.
  if (at->bytes.size() != size || (size != 0 && std::memcmp(at->bytes.data(), bytes, size) != 0)) {
    Drop(at);
    return nullptr;
  }
  // Splicing moves the node without copying it, so the iterator stored in entries_ stays valid.
  order_.splice(order_.begin(), order_, at);
  return at->picture;
}

void PictureCache::Keep(const std::string& name, std::vector<uint8_t> bytes, std::shared_ptr<const CImage> picture) {
  std::lock_guard<std::mutex> hold(lock_);
  // Runs before the checks, so a null or too large picture still removes the old entry.
  ForgetLocked(name);
  if (!picture) return;
  const size_t cost = bytes.size() + StoreBytes(*picture) + sizeof(Entry) + name.size();
  if (cost > budget_) return;
  while (held_ + cost > budget_ && !order_.empty()) Drop(std::prev(order_.end()));
  order_.push_front(Entry{name, std::move(bytes), std::move(picture), cost});
  entries_[name] = order_.begin();
  held_ += cost;
}

void PictureCache::Forget(const std::string& name) {
  std::lock_guard<std::mutex> hold(lock_);
  ForgetLocked(name);
}

void PictureCache::ForgetLocked(const std::string& name) {
  const auto found = entries_.find(name);
  if (found != entries_.end()) Drop(found->second);
}

void PictureCache::Drop(Order::iterator at) {
  held_ -= at->cost;
  // The index goes first because at->name lives in the list node.
  entries_.erase(at->name);
  order_.erase(at);
}
