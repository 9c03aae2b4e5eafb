/*
 * Keeps the table of archive readers and the key objects they point to, and opens the archives in
 * the program directory. OpenArchives creates the readers through CreateArchives when there are
 * none, which also loads the keys if that has not been done. Keys loaded beforehand outlive
 * DestroyArchives, because keysOfTheReaders is then false.
 */
#include "runtime/archive/Archives.h"

#include "platform/DebugOutput.h"
#include "runtime/io/SystemUtilities.h"

namespace {
const char* const kNames[kArchiveCount] = {"scr", "bg", "bg", "st", "sys", "bgm", "voice", "se", "se", "mov"};
PazArchive* readers[kArchiveCount] = {};
ArchiveKeyObjects* keyObjects = nullptr;
bool keysOfTheReaders = false;  // CreateArchives made programKeys, DestroyArchives ends them
}  // namespace

const char* ArchiveName(int n) { return n >= 0 && n < kArchiveCount ? kNames[n] : nullptr; }

bool ArchiveUsesSubstitution(int n) { return n == ArchiveNumber(ArchiveId::kMovies); }

PazArchive* GetArchive(int n) { return n >= 0 && n < kArchiveCount ? readers[n] : nullptr; }

void LoadProgramKeys(const std::string& programDirectory) {
  ReleaseProgramKeys();
  programKeys = new ArchiveKeys();
  // The directory must end with its separator, as the name is simply appended.
  const std::string keyFile = programDirectory + "keys.txt";
  if (FileExists(keyFile.c_str())) {
    std::string error;
    // A rejected file changes nothing, so the built-in keys stay in use.
    if (!programKeys->LoadFile(keyFile, &error))
      DebugPrintf("keys.txt : not used, %s\n", error.c_str());
  }
}

void ReleaseProgramKeys() {
  delete programKeys;
  programKeys = nullptr;
  keysOfTheReaders = false;
}

void CreateArchives(const std::string& programDirectory) {
  DestroyArchives();
  if (programKeys == nullptr) {
    LoadProgramKeys(programDirectory);
    // Set after the call, since LoadProgramKeys clears the flag through ReleaseProgramKeys.
    keysOfTheReaders = true;
  }
  keyObjects = new ArchiveKeyObjects();
  keyObjects->Build(*programKeys);
  for (auto& r : readers) r = new PazArchive();
}

void DestroyArchives() {
  // The readers go before keyObjects because they were given pointers into it.
  for (auto& r : readers) {
    delete r;
    r = nullptr;
  }
  delete keyObjects;
  keyObjects = nullptr;
  if (keysOfTheReaders) ReleaseProgramKeys();
}

void ConfigureArchive(PazArchive& archive, int n, ArchiveKeyObjects& keys) {
  archive.EnableSubstitution(ArchiveUsesSubstitution(n));
  archive.SetIndexKey(&keys.index[n]);
  // Archive 9 gets substitution and a null entry key; the others get their own entry key.
  archive.SetEntryKey(ArchiveUsesSubstitution(n) ? nullptr : &keys.entry[n]);
}

bool OpenArchives(const std::string& programDirectory, int (*showMessage)(UINT, UINT)) {
  if (keyObjects == nullptr) CreateArchives(programDirectory);
  for (int n = 0; n < kArchiveCount; ++n) {
    const std::string path = programDirectory + kNames[n];
    ConfigureArchive(*readers[n], n, *keyObjects);
    if (readers[n]->Open(path.c_str())) {
      DebugPrintf("archive file open succeed : %d : %s\n", n, path.c_str());
      continue;
    }
    DebugPrintf("archive file open failed : %d : %s\n", n, path.c_str());
    if (showMessage) showMessage(kMissingArchiveMessage, MB_ICONERROR);
    return false;
  }
  return true;
}
