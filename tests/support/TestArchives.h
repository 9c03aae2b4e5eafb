// Archive parts for the tests, written with the options the packer uses for
// archive n with the keys in force (the built-in ones unless a test loaded
// others).
#pragma once
#include <string>
#include <vector>

#include "runtime/archive/ArchiveKeys.h"
#include "runtime/archive/Archives.h"
#include "runtime/archive/PazWriter.h"

inline PazWriterOptions OptionsFor(int n, bool compress = true) {
  const ArchiveKeys& keys = CurrentKeys();
  PazWriterOptions o;
  o.indexKey = keys.index[n].data();
  const bool substitute = ArchiveUsesSubstitution(n);
  o.entryKey = substitute ? nullptr : keys.entry[n].data();
  o.compress = compress && !substitute;
  o.substitute = substitute;
  if (substitute) o.table = RandomSubstitutionTable();
  return o;
}
