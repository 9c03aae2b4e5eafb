/*
 * Turns a page and slot into one save number: page 3, slot 7 asks for 37.
 */
#include "menus/overlays/SaveFileNames.h"

#include "runtime/scene/SaveThumbnail.h"

bool MakeSaveFilePath(int page, int slot, std::string& out) { return MakeSaveFilePath(page * 10 + slot, out); }

bool MakeThumbnailFilePath(int page, int slot, std::string& out) {
  return MakeThumbnailFilePath(page * 10 + slot, out);
}
