// The two directories every file is found in. Filled by the one instance that
// the program objects create; empty before and after it lives.
#pragma once
#include <string>

class quillmoFDConstants {
 public:
  // From the platform's program and data folders.
  quillmoFDConstants();
  ~quillmoFDConstants();
  quillmoFDConstants(const quillmoFDConstants&) = delete;
  quillmoFDConstants& operator=(const quillmoFDConstants&) = delete;

  // The executable's folder, ending in '/': what ships (archives, "keys.txt",
  // the help file), and the report where it can be written. May be read-only.
  static std::string ProgramDirectory;
  // The user's data folder, ending in '/': settings, global variables, saves,
  // read marks, pictures seen; the report where the program folder refuses it.
  static std::string SaveDirectory;
};
