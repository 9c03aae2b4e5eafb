// "cgv.dat" over arbitrary bytes: whatever loads saves and loads back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz/FuzzFiles.h"
#include "story/stage/ViewedCGList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const uint8_t none = 0;
  const std::string path = fuzz_files::Put("cgv.dat", size ? data : &none, size);
  if (path.empty()) return 0;
  ViewedCGList list;
  list.SetFileName(path);
  list.SetNormalize(true);
  list.Load();
  if (list.Names().size() > ViewedCGList::kMaxNames) std::abort();
  for (const std::string& name : list.Names())
    if (name.empty() || name.size() > ViewedCGList::kMaxNameBytes) std::abort();
  list.Add("fuzz.png");
  // A fresh list writes the whole set: one that did not change (the file
  // held "fuzz.png" already) writes nothing, and the last input's copy
  // would be read back.
  ViewedCGList copy;
  copy.SetFileName(fuzz_files::Directory() + "copy.dat");
  for (const std::string& name : list.Names()) copy.Add(name);
  if (!copy.Save()) std::abort();
  ViewedCGList again;
  again.SetFileName(fuzz_files::Directory() + "copy.dat");
  again.SetNormalize(true);
  again.Load();
  if (again.Names() != list.Names()) std::abort();
  return 0;
}
