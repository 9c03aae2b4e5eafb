/*
 * Publishes the platform's two folders as static strings for as long as an instance lives. Being
 * static, they are shared: constructing an instance overwrites them and destroying one empties
 * them.
 */
#include "runtime/base/quillmoFDConstants.h"

#include "platform/DebugOutput.h"
#include "platform/Platform.h"

// Empty strings are constant-initialised, so no start-up order is involved.
std::string quillmoFDConstants::ProgramDirectory;
std::string quillmoFDConstants::SaveDirectory;

quillmoFDConstants::quillmoFDConstants() {
  platform::Platform* p = platform::Current();
  ProgramDirectory = p != nullptr ? p->programDirectory : std::string();
  // An empty path stays empty; adding the slash would turn it into the root directory.
  if (!ProgramDirectory.empty() && ProgramDirectory.back() != '/') ProgramDirectory += '/';
  SaveDirectory = p != nullptr ? p->dataDirectory : std::string();
  if (!SaveDirectory.empty() && SaveDirectory.back() != '/') SaveDirectory += '/';
  DebugPrintf("quillmoFDConstants::quillmoFDConstants() : SaveDirectory = %s\n", SaveDirectory.c_str());
}

quillmoFDConstants::~quillmoFDConstants() {
  ProgramDirectory.clear();
  SaveDirectory.clear();
}
