// The newest save among pages first..last of the save screen (slots 0..9 of
// each, number page * 10 + slot), by the last-write time of its ".sav" file.
// Number 0, the automatic save, never counts; equal times favour the later
// number. Files that do not open are passed over; a missing thumbnail does
// not matter here.
#pragma once
#include <cstdint>

// The number found, or fallback when none; *newest (when given) its time in
// nanoseconds since 1970, 0 when none.
int FindNewestSave(int fallback, int firstPage, int lastPage, int64_t* newest);
