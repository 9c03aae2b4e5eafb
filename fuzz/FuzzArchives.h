// The archives and the save folder of the fuzz targets that run a story,
// both in the scratch folder (FuzzFiles.h); set up once a process.
#pragma once
#include "fuzz/FuzzFiles.h"
#include "runtime/archive/Archives.h"
#include "runtime/base/quillmoFDConstants.h"

namespace fuzz_files {

inline void PrepareArchives() {
  static const bool ready = [] {
    CreateArchives(Directory());
    quillmoFDConstants::SaveDirectory = Directory();
    return true;
  }();
  (void)ready;
}

}  // namespace fuzz_files
