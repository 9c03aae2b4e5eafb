/*
 * Gathers what the save screen shows of one slot from its two files: date and head from the save,
 * picture from the thumbnail. ReadSaveSlot opens the save first and stops if that fails;
 * ReadThumbnail then reads the picture's bytes and decodes them only when the cache has no match.
 * Failures come back as empty or default fields.
 */
#include "menus/overlays/SaveSlotReader.h"

#include <cstdio>
#include <memory>
#include <vector>

#include "menus/overlays/SaveFileNames.h"
#include "runtime/image/CImage.h"
#include "runtime/image/CPNG.h"
#include "runtime/image/PictureCache.h"
#include "runtime/io/FileReader.h"

namespace {

// "%04d/%02d/%02d %02d:%02d" of the time the open found.
std::string DateOf(const FileReader& file) {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0;
  if (!file.OpenedLocalTime(&year, &month, &day, &hour, &minute)) return {};
  // Such a year does not fit four digits, so it takes the slower general formatting with a larger
  // buffer.
  if (year < 0 || year > 9999) {
    char text[64];
    std::snprintf(text, sizeof text, "%04d/%02d/%02d %02d:%02d", year, month, day, hour, minute);
    return text;
  }
  // Every other field is below 100: each has its two digits.
  char text[16];
  auto two = [](char* at, int v) {
    at[0] = static_cast<char>('0' + v / 10);
    at[1] = static_cast<char>('0' + v % 10);
  };
  // 2024 is split into 20 and 24.
  two(text, year / 100);
  two(text + 2, year % 100);
  text[4] = '/';
  two(text + 5, month);
  text[7] = '/';
  two(text + 8, day);
  text[10] = ' ';
  two(text + 11, hour);
  text[13] = ':';
  two(text + 14, minute);
  // The length is given because text has no closing NUL.
  return std::string(text, 16);
}

// Only a colour picture is shown; anything else counts as not decoded.
std::shared_ptr<const CImage> Shown(std::shared_ptr<CImage> picture) {
  if (!picture->IsValid() || picture->BitsPerPixel() != 32) return nullptr;
  return picture;
}

std::shared_ptr<const CImage> ReadThumbnail(FileReader& file, const std::string& path, PictureCache* cache) {
  const uint64_t size = file.OpenedSize();
  // Too large to hold in memory for comparison, so it is decoded from its path and bypasses the
  // cache.
  if (size > SaveSlotContents::kMaxThumbnailFileBytes) {
    file.Close();
    auto picture = std::make_shared<CImage>();
    return picture->LoadFile(path, false) ? Shown(std::move(picture)) : nullptr;
  }
  // Not zeroed first: the read fills what is compared and decoded.
  const auto bytes = std::make_unique_for_overwrite<uint8_t[]>(static_cast<size_t>(size));
  const int32_t got = file.Read(bytes.get(), static_cast<uint32_t>(size));
  file.Close();
  if (got < 0) return nullptr;
  // A short read is accepted; only the bytes received are compared and decoded.
  const size_t n = static_cast<size_t>(got);
  if (cache) {
    // The file is read even on a hit, since its bytes are the proof that the kept picture is
    // current; only the decoding is saved.
    if (std::shared_ptr<const CImage> kept = cache->Find(path, bytes.get(), n)) return kept;
  }
  auto picture = std::make_shared<CImage>();
  if (!LoadPngFromFileBytes(picture.get(), bytes.get(), n, false)) return nullptr;
  std::shared_ptr<const CImage> shown = Shown(std::move(picture));
  // Pictures that failed to decode are not kept, so they are tried again next time.
  if (cache && shown) cache->Keep(path, std::vector<uint8_t>(bytes.get(), bytes.get() + n), shown);
  return shown;
}

}  // namespace

SaveSlotContents ReadSaveSlot(int page, int slot, PictureCache* cache) {
  SaveSlotContents c;
  std::string savePath, thumbnailPath;
  if (!MakeSaveFilePath(page, slot, savePath) || !MakeThumbnailFilePath(page, slot, thumbnailPath)) return c;
  FileReader save;
  c.saveOpened = save.Open(savePath);
  // Without a save the thumbnail is not opened, so a lone thumbnail leaves the slot unused.
  if (!c.saveOpened) return c;
  c.date = DateOf(save);
  ReadSaveSlotHeader(save, c.head);
  save.Close();
  FileReader thumbnail;
  // Opening is enough: a thumbnail that does not decode still leaves the slot used.
  c.used = thumbnail.Open(thumbnailPath);
  if (c.used) c.thumbnail = ReadThumbnail(thumbnail, thumbnailPath, cache);
  return c;
}
