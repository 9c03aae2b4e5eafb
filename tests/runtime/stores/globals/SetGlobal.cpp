// The end-to-end runs' way to a global variable the story would set: writes
// name = value into the "system.dat" of a save folder, enciphered with the
// program's store key as the player keeps it (koikoi_opponents.sh).
//   set_global <save folder> <name> <value>
#include <cstdio>
#include <filesystem>
#include <string>

#include "runtime/stores/VariableStore.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s <save folder> <name> <value>\n", argv[0]);
    return 2;
  }
  VariableStore store;
  store.SetEncrypted(true);
  store.SetFile(argv[1], "system.dat");
  // A missing file starts an empty store; a damaged one is refused.
  if (store.Load() < 0 && std::filesystem::exists(std::string(argv[1]) + "/system.dat")) {
    std::fprintf(stderr, "%s/system.dat cannot be read\n", argv[1]);
    return 1;
  }
  store.Set(argv[2], std::string(argv[3]));
  return store.Save() == 1 ? 0 : 1;
}
