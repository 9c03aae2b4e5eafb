// Where this desktop keeps a program's files for its user: the save folder.
// Host paths (UTF-8); main thread; reads the environment and, without HOME,
// the password file.
#pragma once
#include <string>

namespace platform {

// $XDG_DATA_HOME/<program>/ when XDG_DATA_HOME is an absolute path, else
// $HOME/.local/share/<program>/ (HOME, else the user's home in the password
// file). Ends in '/'; empty when no home can be found. Nothing is created.
std::string UserDataFolder(const std::string& program);

// Makes the folder and every missing folder above it, each with mode
// (the user's rights alone: 0700); true when the folder stands at the end.
bool MakeFolders(const std::string& folder, unsigned mode);

}  // namespace platform
