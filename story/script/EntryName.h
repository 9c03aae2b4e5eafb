// Names that come from scripts and save files (includes, chains, the script
// of a save) name entries of an archive and nothing else: they never hold a
// "/" or "\" outside a double-byte character, nor "..".
#pragma once
#include <string>

bool IsArchiveEntryName(const std::string& name);
