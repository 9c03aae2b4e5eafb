#include "runtime/image/BitmapTool.h"

#include <cstdint>
#include <vector>

#include "platform/DebugOutput.h"
#include "runtime/image/CImage.h"
#include "runtime/io/FileWriter.h"

namespace {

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

bool SaveBitmapFile(const CImage* image, const std::string& path) {
  if (!image || !image->IsValid()) {
    DebugPrintf("BitmapTool.SaveBitmapFile() : source image is not ready.\n");
    return false;
  }
  if (image->BitsPerPixel() != 32) {
    DebugPrintf("BitmapTool.SaveBitmapFile() : illegal source depth.\n");
    return false;
  }
  const uint32_t width = uint32_t(image->Width()), height = uint32_t(image->Height());
  const uint32_t stride = (3 * width + 3) & ~3u;
  // FileWriter writes beside the target and renames over it: a failed write keeps the old file.
  FileWriter file;
  if (!file.Open(path)) {
    DebugPrintf("BitmapTool.SaveBitmapFile() : failed to create output file.\n");
    return false;
  }
  std::vector<uint8_t> header;
  header.push_back('B');
  header.push_back('M');
  Put32(header, stride * height + 54);
  Put16(header, 0);
  Put16(header, 0);
  Put32(header, 54);
  Put32(header, 40);
  Put32(header, width);
  Put32(header, height);
  Put16(header, 1);
  Put16(header, 24);
  for (int i = 0; i < 6; ++i) Put32(header, 0);
  bool ok = file.Write(header.data(), uint32_t(header.size())) == int32_t(header.size());
  std::vector<uint8_t> row(stride, 0);
  for (int32_t y = int32_t(height) - 1; ok && y >= 0; --y) {
    const uint8_t* p = image->GetPixelAddress(0, y);
    for (uint32_t x = 0; x < width; ++x) {
      row[x * 3] = p[x * 4];
      row[x * 3 + 1] = p[x * 4 + 1];
      row[x * 3 + 2] = p[x * 4 + 2];
    }
    ok = file.Write(row.data(), stride) == int32_t(stride);
  }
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
