/*
 * Checks the generator against its recurrence, computed alongside, and checks that the
 * program-wide source can be swapped for a stub and restored. ReplaceProgramRandom returns the
 * source it displaced, which the caller passes back.
 */
#include <gtest/gtest.h>

#include "runtime/base/RandomGenerator.h"

namespace {

class FixedRandom : public RandomSource {
 public:
  void Seed(uint32_t) override {}
  int Next() override { return 7; }
};

TEST(RandomGenerator, GivesTheWindowsRuntimeSequence) {
  RandomGenerator random;
  EXPECT_EQ(random.Next(), 41);  // seed 1 until seeded
  EXPECT_EQ(random.Next(), 18467);
  EXPECT_EQ(random.Next(), 6334);
  random.Seed(12345);
  uint32_t x = 12345;
  for (int i = 0; i < 1000; ++i) {
    // The state wraps at 32 bits and bits 16 to 30 are the output. From seed 1 the state becomes
    // 2745024, and 2745024 >> 16 is 41, the first value above.
    x = x * 214013u + 2531011u;
    int value = random.Next();
    ASSERT_EQ(value, static_cast<int>((x >> 16) & 0x7FFF));
    ASSERT_LE(value, RandomGenerator::kMax);
  }
}

TEST(RandomGenerator, TheProgramGeneratorCanBeReplacedAndPutBack) {
  FixedRandom stub;
  RandomSource* previous = ReplaceProgramRandom(&stub);
  EXPECT_EQ(ProgramRand(), 7);
  EXPECT_EQ(&ProgramRandom(), &stub);
  ReplaceProgramRandom(previous);
  SeedProgramRand(1);
  EXPECT_EQ(ProgramRand(), 41);
  // Null must not bring the stub back: it is a local that ends with this test.
  ReplaceProgramRandom(nullptr);
  EXPECT_NE(&ProgramRandom(), &stub);
}

}  // namespace
