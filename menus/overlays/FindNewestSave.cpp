/*
 * Tries each save number in the page range and keeps the one written last, skipping those without
 * a path, an open file or a time.
 */
#include "menus/overlays/FindNewestSave.h"

#include <string>

#include "runtime/scene/SaveThumbnail.h"
#include "runtime/io/FileReader.h"

int FindNewestSave(int fallback, int firstPage, int lastPage, int64_t* newest) {
  int found = fallback;
  int64_t best = 0;
  bool any = false;
  for (int page = firstPage; page <= lastPage; ++page) {
    for (int slot = 0; slot < 10; ++slot) {
      const int number = page * 10 + slot;
      if (number == 0) continue;
      std::string path;
      if (!MakeSaveFilePath(number, path)) continue;
      FileReader file;
      if (!file.Open(path)) continue;
      int64_t created = 0, accessed = 0, written = 0;
      if (!file.GetFileTime(&created, &accessed, &written)) continue;
      // The first readable file is taken whatever its time; after that, a tie moves on to the
      // higher number.
      if (!any || written >= best) {
        best = written;
        found = number;
        any = true;
      }
    }
  }
  if (newest != nullptr) *newest = any ? best : 0;
  return found;
}
