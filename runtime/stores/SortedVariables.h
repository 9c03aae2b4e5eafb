// Named text values kept in one vector of pairs, sorted by the names' bytes,
// each name once: a lookup is a binary search, and iteration walks one block
// of memory in name order. A change in the middle moves the pairs after it,
// which a few hundred names make cheap; the files a store loads list their
// names in order, so a Batch appends them without a search, and gathers any
// that come out of order to merge them in at once, so that a file in any
// order costs a sort, never a move per name. Not thread-safe; owns its
// strings. A view from Items() or Find() holds until the next change.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Pairs of name and value, sorted by name, each name once.
using VariableList = std::vector<std::pair<std::string, std::string>>;

class SortedVariables {
 public:
  const VariableList& Items() const { return items_; }
  bool Empty() const { return items_.empty(); }
  size_t Size() const { return items_.size(); }
  // The value of name; null when absent.
  const std::string* Find(std::string_view name) const;
  // Replaces or adds the value; an empty value removes the name.
  void Put(std::string_view name, std::string_view value);
  // True when name was there.
  bool Erase(std::string_view name);
  // Removes every name that begins with prefix; true when any was there.
  bool ErasePrefix(std::string_view prefix);
  void Clear() { items_.clear(); }
  // Room for pairs more names without a move.
  void Reserve(size_t pairs) { items_.reserve(items_.size() + pairs); }

  // Puts in order, the last value of a name standing as Put would leave it.
  // The pairs are in place when the batch is destroyed, or at Finish.
  class Batch {
   public:
    explicit Batch(SortedVariables& into) : into_(into) {}
    ~Batch() { Finish(); }
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;
    void Put(std::string_view name, std::string_view value);
    void Finish();

   private:
    SortedVariables& into_;
    // The puts that came after one out of order, in their order.
    VariableList pending_;
  };

 private:
  // Applies puts in their order, many at once.
  void Merge(VariableList& puts);
  VariableList::iterator LowerBound(std::string_view name);

  VariableList items_;
};
