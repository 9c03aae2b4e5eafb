// The stores' files refuse a named pipe in their place at once, and the store
// goes on as with no file: empty, ready to be written.
#include <gtest/gtest.h>

#include <string>

#include "runtime/stores/ParameterStore.h"
#include "runtime/stores/ScriptLoad.h"
#include "runtime/stores/VariableStore.h"
#include "tests/support/FifoInPlace.h"
#include "tests/support/TempDir.h"

namespace {

// Each case puts a pipe where one store's file belongs and runs that store's own load on it,
// comparing the result with what that store returns for a refusal.
TEST(PipeInPlace, EveryStoreFileRefusesAPipeAtOnce) {
  TempDir dir;
  const struct {
    const char* name;
    int (*load)(const std::string& directory, const std::string& name);  // what the store made of it
    int refused;
  } cases[] = {
      {"sysparams.txt",
       [](const std::string& directory, const std::string& name) {
         ParameterStore settings;
         // Keeps the store's destructor from writing to the path where the pipe stands.
         settings.SetSaveOnDestruction(false);
         settings.SetFileName(directory + name);
         return settings.Load() ? 1 : 0;
       },
       0},
      {"system.dat",
       [](const std::string& directory, const std::string& name) {
         const std::string key = "tesvor";
         VariableStore global;
         global.SetFileBacked(true);
         global.SetEncrypted(true);
         global.SetKey(key.data(), static_cast<int>(key.size()));
         global.SetFile(directory, name);
         return global.Load();
       },
       -1},
      {"plain.txt",
       [](const std::string& directory, const std::string& name) {
         VariableStore plain;
         plain.SetFileBacked(true);
         plain.SetFile(directory, name);
         return plain.Load();
       },
       -1},
      {"embr0001.sav",
       [](const std::string& directory, const std::string& name) {
         ScriptLoad save;
         std::string identifier = "asked";
         const bool opened = save.Open(directory + name, identifier);
         // The three results tell a refusal that emptied the identifier, 0, from one that left
         // "asked" in it, 2, and from an open that succeeded, 1. Only 0 passes.
         return opened ? 1 : identifier.empty() ? 0 : 2;
       },
       0},
  };
  for (const auto& c : cases) {
    // Made anew for each case and gone at the end of its turn, so no pipe is left for the next
    // one.
    FifoInPlace pipe(dir.File(c.name));
    ASSERT_TRUE(pipe.Made()) << c.name;
    EXPECT_EQ(c.load(dir.Path(), c.name), c.refused) << c.name;
    // A right result is not enough: a load that waited on the pipe before failing would be counted
    // here.
    EXPECT_EQ(pipe.ReadersLetThrough(), 0) << c.name << " waited on the pipe";
  }
}

}  // namespace
