// Names that come from scripts and save files (includes, chains, the script
// of a save) name entries of an archive and nothing else: they never hold a
// "/" or "\" outside a double-byte character, nor "..", and are no longer
// than kMaxEntryNameBytes.
#pragma once
#include <cstddef>
#include <string>

// An entry is packed from a file of that name, and no file system holds a
// longer one: a longer name is refused before any byte of it is looked at.
inline constexpr size_t kMaxEntryNameBytes = 255;

bool IsArchiveEntryName(const std::string& name);
