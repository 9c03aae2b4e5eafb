// Writes a 32-bit picture as an uncompressed 24-bit bitmap file (bottom-up rows).
#pragma once
#include <string>

class CImage;

namespace BitmapTool {
bool SaveBitmapFile(const CImage* image, const std::string& path);
}
