/*
 * Shows that prohibitSaveLoad prohibits saving and loading by being present, even with the value
 * "0", and that removing it or having no story store lifts the prohibition.
 */
#include <gtest/gtest.h>

#include "runtime/stores/SaveLoadProhibition.h"
#include "runtime/stores/VariableStore.h"

TEST(SaveLoadProhibition, TheVariableProhibitsWhateverItsValue) {
  VariableStore story;
  storyVariables = &story;
  EXPECT_FALSE(IsSaveLoadProhibited());
  for (const char* value : {"1", "0", "-3", "no"}) {
    story.Set("prohibitSaveLoad", value);
    EXPECT_TRUE(IsSaveLoadProhibited()) << value;
  }
  story.Remove("prohibitSaveLoad");
  EXPECT_FALSE(IsSaveLoadProhibited());
  storyVariables = nullptr;
  EXPECT_FALSE(IsSaveLoadProhibited());
}
