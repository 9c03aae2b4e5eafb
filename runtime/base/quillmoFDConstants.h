// The two directories every file is found in. Filled by the one instance that
// the program objects create; empty before and after it lives.
#pragma once
#include <string>

class quillmoFDConstants {
 public:
  // From the platform's program directory.
  quillmoFDConstants();
  ~quillmoFDConstants();
  quillmoFDConstants(const quillmoFDConstants&) = delete;
  quillmoFDConstants& operator=(const quillmoFDConstants&) = delete;

  // The executable's folder, ending in '/': archives, help file, report.
  static std::string ProgramDirectory;
  // ProgramDirectory + "save/": settings, global variables, saves.
  static std::string SaveDirectory;
};
