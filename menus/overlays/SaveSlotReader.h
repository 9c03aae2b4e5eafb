// One slot of the save screen as its two files tell it, each file opened
// once: the ".sav" gives the date (its last-write time) and the head, the
// ".png" the thumbnail. Nothing is drawn here. A thumbnail file is read whole
// (up to kMaxThumbnailFileBytes; a larger one is decoded from the file) and
// its decoded picture is taken from the cache while the file holds the same
// bytes, so a slot saved over shows its new picture. Main thread only.
#pragma once
#include <cstddef>
#include <memory>
#include <string>

#include "menus/overlays/SaveSlotHeader.h"

class CImage;
class PictureCache;

struct SaveSlotContents {
  static constexpr size_t kMaxThumbnailFileBytes = 1u << 20;

  // Both files opened: the slot can be loaded.
  bool used = false;
  bool saveOpened = false;
  // "%04d/%02d/%02d %02d:%02d"; empty when the time could not be read.
  std::string date;
  // Damaged unless the ".sav" opened and its head reads.
  SaveSlotHeader head;
  // The thumbnail of a used slot, 32 bits a pixel; null when it did not decode.
  std::shared_ptr<const CImage> thumbnail;

  bool Damaged() const { return saveOpened && head.damaged; }
};

// Reads slot (page, slot); cache may be null (every thumbnail is decoded then).
SaveSlotContents ReadSaveSlot(int page, int slot, PictureCache* cache);
