// The pseudo-random numbers of the pictures (blink pauses, random wipes):
// the program's generator contract, results 0 to 32767. Main thread only.
// The program-wide generator replaces this once it exists; until then tests
// seed it here to replay a blink or a wipe.
#pragma once
#include <cstdint>

// x = x * 214013 + 2531011 (32-bit); the result is (x >> 16) & 0x7FFF.
int32_t StageRandom();
void SeedStageRandom(uint32_t seed);
