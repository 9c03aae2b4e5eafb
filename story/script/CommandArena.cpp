/*
 * Hands out command memory by moving a pointer through large blocks, and passes full-size blocks
 * of a destroyed arena on through one spare list shared by all arenas. The arena in force is a
 * single global pointer that Scope sets and puts back, so scopes must end in the reverse order of
 * their start.
 */
#include "story/script/CommandArena.h"

namespace {
CommandArena* current = nullptr;
constexpr std::size_t kAlign = alignof(std::max_align_t);

std::vector<std::unique_ptr<std::byte[]>>& SpareBlocks() {
  static std::vector<std::unique_ptr<std::byte[]>> spare;
  return spare;
}
}  // namespace

CommandArena::~CommandArena() {
  auto& spare = SpareBlocks();
  for (auto& block : blocks_) {
    if (spare.size() >= kSpareBlocks) break;
    spare.push_back(std::move(block));
  }
}

void* CommandArena::Allocate(std::size_t size) {
  // Rounds up to a multiple of kAlign, which must be a power of two: with 16, 40 becomes 48. next_
  // moves only by such sizes and so stays aligned.
  size = (size + kAlign - 1) & ~(kAlign - 1);
  if (size > kBlockBytes) {
    // Kept apart so the current block's rest stays usable.
    oversized_.push_back(std::make_unique_for_overwrite<std::byte[]>(size));
    return oversized_.back().get();
  }
  // What is left of the current block is given up here; pieces never span two blocks.
  if (size > left_) {
    auto& spare = SpareBlocks();
    if (!spare.empty()) {
      blocks_.push_back(std::move(spare.back()));
      spare.pop_back();
    } else {
      blocks_.push_back(std::make_unique_for_overwrite<std::byte[]>(kBlockBytes));
    }
    next_ = blocks_.back().get();
    left_ = kBlockBytes;
  }
  void* p = next_;
  next_ += size;
  left_ -= size;
  return p;
}

CommandArena* CommandArena::Current() { return current; }

CommandArena::Scope::Scope(CommandArena* arena) : previous_(current) { current = arena; }
CommandArena::Scope::~Scope() { current = previous_; }
