/*
 * Turns a 32-bit picture into a 24-bit BMP, in memory or on disk. Saving encodes the whole file
 * into a vector first, so a rejected picture never touches the target. The encoder appends the
 * headers field by field in file order, then the pixel rows.
 */
#include "runtime/image/BitmapTool.h"

#include <cstdint>
#include <vector>

#include "platform/DebugOutput.h"
#include "runtime/image/CImage.h"
#include "runtime/io/FileWriter.h"

namespace {

// Low byte first, as the format requires: 0x1234 goes out as 34 12.
void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

}  // namespace

namespace BitmapTool {

bool EncodeBitmapFile(const CImage* image, std::vector<uint8_t>& out) {
  out.clear();
  if (!image || !image->IsValid()) {
    DebugPrintf("BitmapTool.SaveBitmapFile() : source image is not ready.\n");
    return false;
  }
  if (image->BitsPerPixel() != 32) {
    DebugPrintf("BitmapTool.SaveBitmapFile() : illegal source depth.\n");
    return false;
  }
  const uint32_t width = uint32_t(image->Width()), height = uint32_t(image->Height());
  // Rows are padded to a multiple of 4 bytes: width 5 needs 15, and (15 + 3) & ~3 gives 16.
  const uint32_t stride = (3 * width + 3) & ~3u;
  out.reserve(54 + size_t(stride) * height);
  out.push_back('B');
  out.push_back('M');
  Put32(out, stride * height + 54);
  Put16(out, 0);
  Put16(out, 0);
  Put32(out, 54);
  Put32(out, 40);
  Put32(out, width);
  Put32(out, height);
  Put16(out, 1);
  Put16(out, 24);
  for (int i = 0; i < 6; ++i) Put32(out, 0);
  // The positive height written above tells readers that the last row comes first.
  for (int32_t y = int32_t(height) - 1; y >= 0; --y) {
    const uint8_t* p = image->GetPixelAddress(0, y);
    for (uint32_t x = 0; x < width; ++x) {
      out.push_back(p[x * 4]);
      out.push_back(p[x * 4 + 1]);
      out.push_back(p[x * 4 + 2]);
    }
    for (uint32_t pad = 3 * width; pad < stride; ++pad) out.push_back(0);
  }
  return true;
}

bool SaveBitmapFile(const CImage* image, const std::string& path) {
  std::vector<uint8_t> bytes;
  if (!EncodeBitmapFile(image, bytes)) return false;
  // FileWriter writes beside the target and renames over it: a failed write keeps the old file.
  FileWriter file;
  if (!file.Open(path)) {
    DebugPrintf("BitmapTool.SaveBitmapFile() : failed to create output file.\n");
    return false;
  }
  // A short write counts as failure, so Finish is not reached with a truncated file.
  bool ok = file.Write(bytes.data(), uint32_t(bytes.size())) == int32_t(bytes.size());
  if (ok) {
    ok = file.Finish();
  } else {
    file.Discard();
  }
  if (!ok) {
    DebugPrintf("BitmapTool.SaveBitmapFile() : failed to write output file.\n");
  }
  return ok;
}

}  // namespace BitmapTool
