#include "menus/overlays/SaveSlotReader.h"

#include <cstdio>
#include <vector>

#include "menus/overlays/SaveFileNames.h"
#include "runtime/image/CImage.h"
#include "runtime/image/CPNG.h"
#include "runtime/image/PictureCache.h"
#include "runtime/io/FileReader.h"

namespace {

std::string DateOf(FileReader& file) {
  int year = 0, month = 0, day = 0, weekday = 0, hour = 0, minute = 0, second = 0;
  if (!file.GetLocalTime(&year, &month, &day, &weekday, &hour, &minute, &second)) return {};
  char text[64];
  std::snprintf(text, sizeof text, "%04d/%02d/%02d %02d:%02d", year, month, day, hour, minute);
  return text;
}

// Only a colour picture is shown; anything else counts as not decoded.
std::shared_ptr<const CImage> Shown(std::shared_ptr<CImage> picture) {
  if (!picture->IsValid() || picture->BitsPerPixel() != 32) return nullptr;
  return picture;
}

std::shared_ptr<const CImage> ReadThumbnail(FileReader& file, const std::string& path, PictureCache* cache) {
  auto picture = std::make_shared<CImage>();
  const uint64_t size = file.Size64();
  if (size > SaveSlotContents::kMaxThumbnailFileBytes) {
    file.Close();
    return picture->LoadFile(path, false) ? Shown(std::move(picture)) : nullptr;
  }
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  const int32_t got = file.Read(bytes.data(), static_cast<uint32_t>(bytes.size()));
  file.Close();
  if (got < 0) return nullptr;
  bytes.resize(static_cast<size_t>(got));
  if (cache) {
    if (std::shared_ptr<const CImage> kept = cache->Find(path, bytes)) return kept;
  }
  if (!LoadPngFromFileBytes(picture.get(), bytes.data(), bytes.size(), false)) return nullptr;
  std::shared_ptr<const CImage> shown = Shown(std::move(picture));
  if (cache && shown) cache->Keep(path, std::move(bytes), shown);
  return shown;
}

}  // namespace

SaveSlotContents ReadSaveSlot(int page, int slot, PictureCache* cache) {
  SaveSlotContents c;
  std::string savePath, thumbnailPath;
  if (!MakeSaveFilePath(page, slot, savePath) || !MakeThumbnailFilePath(page, slot, thumbnailPath)) return c;
  FileReader save;
  c.saveOpened = save.Open(savePath);
  if (!c.saveOpened) return c;
  c.date = DateOf(save);
  ReadSaveSlotHeader(save, c.head);
  save.Close();
  FileReader thumbnail;
  c.used = thumbnail.Open(thumbnailPath);
  if (c.used) c.thumbnail = ReadThumbnail(thumbnail, thumbnailPath, cache);
  return c;
}
