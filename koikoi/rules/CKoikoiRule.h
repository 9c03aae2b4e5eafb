// The optional rules of one match, seven int32 switches. The defaults are
// those of a match started by the story with "exitFromKoikoi" set: 6 months,
// every optional yaku and both doublings on.
#pragma once
#include <cstdint>

struct CKoikoiRule {
  int32_t monthsToPlay = 6;      // 6 or 12
  int32_t threeBright = 1;       // 三光 allowed
  int32_t rainFourBright = 1;    // 雨四光 allowed
  int32_t sakeCupMode = 0;       // 0 = 5 points, 1 (or any but 2) = 3 points, 2 = off
  int32_t doubleAfterKoikoi = 1; // double when the other side called koi-koi
  int32_t handYaku = 1;          // 手四 and くっつき at the deal
  int32_t doubleOver7 = 1;       // double a score of 7 or more
};
