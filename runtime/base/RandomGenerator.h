// The program's one pseudo-random generator, with the results of the Windows
// runtime's rand(): x = x * 214013 + 2531011 (32-bit), result (x >> 16) & 0x7FFF,
// so every value lies in 0..32767. Only its callers seed it (the card-game
// scene once per match, tests); it starts from seed 1 like that runtime.
// Main thread only. A test replaces the program's generator with a stub of its
// own to replay a deck or force a chance; the caller keeps ownership of it.
#pragma once
#include <cstdint>

class RandomSource {
 public:
  virtual ~RandomSource() = default;
  virtual void Seed(uint32_t seed) = 0;
  // One value in 0..32767.
  virtual int Next() = 0;
};

class RandomGenerator final : public RandomSource {
 public:
  static constexpr int kMax = 0x7FFF;

  void Seed(uint32_t seed) override { state_ = seed; }
  int Next() override {
    state_ = state_ * 214013u + 2531011u;
    return static_cast<int>((state_ >> 16) & 0x7FFF);
  }

 private:
  uint32_t state_ = 1;
};

// The generator that rand() means everywhere in the program.
RandomSource& ProgramRandom();
// Installs a replacement (a view, not owned) and returns the previous one;
// null puts the built-in generator back.
RandomSource* ReplaceProgramRandom(RandomSource* source);

// rand() and srand() over the program's generator.
int ProgramRand();
void SeedProgramRand(uint32_t seed);
