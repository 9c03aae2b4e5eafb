/*
 * Shrinks the frame image to a save thumbnail by averaging pixel blocks, and builds the numbered
 * names of save files. SaveWithThumbnail joins the picture to the current scene's SaveGame, and
 * both path functions build on MakeSaveFileName.
 */
#include "runtime/scene/SaveThumbnail.h"

#include <cstdint>
#include <cstdio>

#include "platform/DebugOutput.h"
#include "runtime/base/quillmoFDConstants.h"
#include "runtime/display/InitGraphics.h"
#include "runtime/image/CImage.h"
#include "runtime/scene/Scene.h"
#include "runtime/scene/SceneDriver.h"

namespace {
constexpr int kSourceWidth = kThumbnailWidth * kThumbnailBlock;
constexpr int kSourceHeight = kThumbnailHeight * kThumbnailBlock;
}  // namespace

std::unique_ptr<CImage> GetThumbnail(const CImage* source) {
  if (source == nullptr) return nullptr;
  // The loops read three bytes per pixel as channels, so formats with fewer are refused; an
  // invalid image counts as 0 bytes.
  const int bytes = source->IsValid() ? source->BytesPerPixel() : 0;
  if (!source->IsValid() || source->Width() < kSourceWidth || source->Height() < kSourceHeight || bytes < 3) {
    DebugPrintf("SaveLoadMenu::GetThumbnail() : illegal source image size(%d,%d)\n", source->Width(),
                source->Height());
    return nullptr;
  }
  auto thumbnail = std::make_unique<CImage>();
  if (!thumbnail->Create(kThumbnailWidth, kThumbnailHeight, 32)) return nullptr;
  constexpr uint32_t kBlockPixels = kThumbnailBlock * kThumbnailBlock;
  for (int y = 0; y < kThumbnailHeight; ++y) {
    for (int x = 0; x < kThumbnailWidth; ++x) {
      // 64 pixels of 255 add up to 16320, far within 32 bits, and divide back to exactly 255.
      uint32_t sum[3] = {0, 0, 0};
      for (int sy = y * kThumbnailBlock; sy < (y + 1) * kThumbnailBlock; ++sy) {
        // The address is fetched anew for each row, so the rows need not lie back to back in
        // memory.
        const uint8_t* p = source->GetPixelAddress(x * kThumbnailBlock, sy);
        for (int sx = 0; sx < kThumbnailBlock; ++sx, p += bytes)
          for (int c = 0; c < 3; ++c) sum[c] += p[c];
      }
      uint8_t* out = thumbnail->GetPixelAddress(x, y);
      for (int c = 0; c < 3; ++c) out[c] = static_cast<uint8_t>(sum[c] / kBlockPixels);
      out[3] = 0xFF;
    }
  }
  return thumbnail;
}

bool SaveWithThumbnail(const std::string& saveFile, const std::string& thumbnailFile, const std::string& comment,
                       int limit) {
  if (currentScene == nullptr) return false;
  // A null thumbnail does not stop the save; it is passed on and the scene decides.
  std::unique_ptr<CImage> thumbnail = GetThumbnail(frameImage);
  return currentScene->SaveGame(saveFile, thumbnailFile, comment, thumbnail.get(), limit);
}

bool MakeSaveFileName(int number, std::string& out) {
  // Cleared before the range check, so a refused number leaves no old name behind. Number 12 gives
  // "embr0012".
  out.clear();
  if (number < 0 || number > kMaxSaveNumber) return false;
  char name[16];
  std::snprintf(name, sizeof name, "embr%04d", number);
  out = quillmoFDConstants::SaveDirectory + name;
  return true;
}

bool MakeSaveFilePath(int number, std::string& out) {
  if (!MakeSaveFileName(number, out)) return false;
  out += ".sav";
  return true;
}

bool MakeThumbnailFilePath(int number, std::string& out) {
  if (!MakeSaveFileName(number, out)) return false;
  out += ".png";
  return true;
}
