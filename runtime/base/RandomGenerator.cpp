/*
 * Routes the program's random numbers through one replaceable pointer, which is never null: a null
 * replacement selects the built-in generator, whose state continues where it stopped.
 */
#include "runtime/base/RandomGenerator.h"

namespace {
RandomGenerator builtInGenerator;
RandomSource* current = &builtInGenerator;
}  // namespace

RandomSource& ProgramRandom() { return *current; }

RandomSource* ReplaceProgramRandom(RandomSource* source) {
  RandomSource* previous = current;
  current = source ? source : &builtInGenerator;
  return previous;
}

int ProgramRand() { return current->Next(); }

void SeedProgramRand(uint32_t seed) { current->Seed(seed); }
