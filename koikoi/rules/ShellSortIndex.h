// Shell sort of n int32 keys in place, with order[] permuted alongside
// (order[i] starts as i). Gaps n/2, n/4, .. 1; equal keys are never swapped.
#pragma once
#include <cstdint>

void ShellSortIndex(int32_t* keys, int32_t* order, int n, bool descending);
