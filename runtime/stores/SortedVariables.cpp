#include "runtime/stores/SortedVariables.h"

#include <algorithm>
#include <iterator>

namespace {
// Out-of-order puts wait until they are as many as the pairs (or this many):
// each merge then costs about as much as the puts it takes, however the
// names come.
constexpr size_t kLeastPending = 256;

bool NameBefore(const std::pair<std::string, std::string>& item, std::string_view name) {
  return std::string_view(item.first) < name;
}
}  // namespace

VariableList::iterator SortedVariables::LowerBound(std::string_view name) {
  return std::lower_bound(items_.begin(), items_.end(), name, NameBefore);
}

const std::string* SortedVariables::Find(std::string_view name) const {
  const auto it = std::lower_bound(items_.begin(), items_.end(), name, NameBefore);
  return it != items_.end() && it->first == name ? &it->second : nullptr;
}

void SortedVariables::Put(std::string_view name, std::string_view value) {
  // Most names of a store that grows arrive in order: they go at the end.
  if (items_.empty() || std::string_view(items_.back().first) < name) {
    if (!value.empty()) items_.emplace_back(name, value);
    return;
  }
  const auto it = LowerBound(name);
  const bool found = it != items_.end() && it->first == name;
  if (value.empty()) {
    if (found) items_.erase(it);
  } else if (found) {
    it->second.assign(value);
  } else {
    items_.emplace(it, name, value);
  }
}

bool SortedVariables::Erase(std::string_view name) {
  const auto it = LowerBound(name);
  if (it == items_.end() || it->first != name) return false;
  items_.erase(it);
  return true;
}

bool SortedVariables::ErasePrefix(std::string_view prefix) {
  const auto first = LowerBound(prefix);
  auto last = first;
  while (last != items_.end() && std::string_view(last->first).starts_with(prefix)) ++last;
  items_.erase(first, last);
  return first != last;
}

void SortedVariables::Merge(VariableList& puts) {
  // Equal names keep their order, so the last put of each is the last of its run.
  std::stable_sort(puts.begin(), puts.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  VariableList merged;
  merged.reserve(items_.size() + puts.size());
  auto kept = items_.begin();
  for (auto put = puts.begin(); put != puts.end(); ++put) {
    if (std::next(put) != puts.end() && std::next(put)->first == put->first) continue;
    while (kept != items_.end() && kept->first < put->first) merged.push_back(std::move(*kept++));
    if (kept != items_.end() && kept->first == put->first) ++kept;
    if (!put->second.empty()) merged.push_back(std::move(*put));
  }
  std::move(kept, items_.end(), std::back_inserter(merged));
  items_ = std::move(merged);
  puts.clear();
}

void SortedVariables::Batch::Put(std::string_view name, std::string_view value) {
  VariableList& items = into_.items_;
  // In order and nothing waiting: a new last name, at once.
  if (pending_.empty() && (items.empty() || std::string_view(items.back().first) < name)) {
    if (!value.empty()) items.emplace_back(name, value);
    return;
  }
  pending_.emplace_back(name, value);
  if (pending_.size() >= std::max(kLeastPending, items.size())) into_.Merge(pending_);
}

void SortedVariables::Batch::Finish() {
  if (!pending_.empty()) into_.Merge(pending_);
}
