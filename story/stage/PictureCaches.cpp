/*
 * Gives each of the two picture caches its slot count, never below one, and then the archive it
 * loads from, which is looked up again at every call.
 */
#include "story/stage/PictureCaches.h"

#include <algorithm>

#include "runtime/archive/Archives.h"
#include "runtime/image/ImageSlotTable.h"
#include "story/stage/Stage.h"

int32_t PictureCacheCapacity(int32_t setting) { return std::max(setting, 1); }

void SizePictureCaches(ImageSlotTable& backgrounds, int32_t backgroundCount, ImageSlotTable& stands,
                       int32_t standCount) {
  backgrounds.Create(PictureCacheCapacity(backgroundCount));
  backgrounds.source = GetArchive(Stage::kBackgroundArchive);
  stands.Create(PictureCacheCapacity(standCount));
  stands.source = GetArchive(Stage::kStandArchive);
}
