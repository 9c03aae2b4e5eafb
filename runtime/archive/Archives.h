// The program's ten archive readers, addressed by number 0 to 9, their keys,
// and the start step that opens them.
#pragma once
#include <cstdint>
#include <string>

#include "platform/Win32Types.h"
#include "runtime/archive/ArchiveId.h"
#include "runtime/archive/ArchiveKeys.h"
#include "runtime/archive/PazArchive.h"

constexpr int kArchiveCount = 10;
static_assert(ArchiveNumber(ArchiveId::kMovies) == kArchiveCount - 1, "one reader per archive id");
// The string-table entry shown when an archive is missing.
constexpr UINT kMissingArchiveMessage = 110;

// "scr", "bg", "bg", "st", "sys", "bgm", "voice", "se", "se", "mov"; null outside 0-9.
const char* ArchiveName(int n);
inline const char* ArchiveName(ArchiveId id) { return ArchiveName(ArchiveNumber(id)); }
// Whether archive n is read with byte substitution instead of an entry key (the movies).
bool ArchiveUsesSubstitution(int n);

// Reader number n for 0 <= n < 10, null otherwise (and before CreateArchives).
PazArchive* GetArchive(int n);
inline PazArchive* GetArchive(ArchiveId id) { return GetArchive(ArchiveNumber(id)); }

// Sets the keys up (the built-in ones, with "keys.txt" of the program directory
// over them when it exists) unless LoadProgramKeys did, and creates the ten
// readers, not yet opened.
void CreateArchives(const std::string& programDirectory);
// Closes and deletes the readers, and the keys when CreateArchives made them.
void DestroyArchives();

// The keys alone, for the program, which keeps them beyond the readers: the
// global store is saved with its key after the readers are gone.
void LoadProgramKeys(const std::string& programDirectory);
void ReleaseProgramKeys();

// Gives a reader the keys and the substitution of archive number n.
void ConfigureArchive(PazArchive& archive, int n, ArchiveKeyObjects& keys);

// The start step: configures and opens the ten archives in order, logging each.
// On the first that cannot be opened it calls showMessage (when given) with
// entry 110 and an error icon, and returns false; the ones before stay open.
bool OpenArchives(const std::string& programDirectory, int (*showMessage)(UINT entry, UINT flags) = nullptr);
