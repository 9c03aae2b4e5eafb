// Writes a 32-bit picture as an uncompressed 24-bit bitmap file (bottom-up rows).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class CImage;

namespace BitmapTool {
bool SaveBitmapFile(const CImage* image, const std::string& path);
// The same file in memory; false (out empty) for an invalid or non-32-bit picture.
bool EncodeBitmapFile(const CImage* image, std::vector<uint8_t>& out);
}
