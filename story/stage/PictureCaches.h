// Sizing the story's two picture caches from the settings: backgrounds from
// archive 2, stands from archive 3. A count of 0 or below would make a cache
// that hands out nothing (every background black, no stand), so each cache
// keeps at least one slot.
#pragma once
#include <cstdint>

class ImageSlotTable;

int32_t PictureCacheCapacity(int32_t setting);
void SizePictureCaches(ImageSlotTable& backgrounds, int32_t backgroundCount, ImageSlotTable& stands,
                       int32_t standCount);
