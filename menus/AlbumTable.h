// The album's table: 705 picture names in 154 entries, twelve entries a
// page. A name that begins with '*' opens an entry; the names after it up to
// the next '*' belong to it. The table is kept in the compact form of its
// pages and decoded once, on first use.
#pragma once
#include <string>
#include <vector>

namespace album {

constexpr int kEntriesPerPage = 12;

// Every name in table order, the entry starts marked with '*', each ending in ".png".
const std::vector<std::string>& Names();
// For each entry, the index in Names() of its '*' name.
const std::vector<size_t>& EntryStarts();
// The entry's names without the '*', in table order; empty past the last entry.
std::vector<std::string> EntryNames(size_t entry);
int PageCount();

}  // namespace album
