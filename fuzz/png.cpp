// PNG loading over arbitrary bytes, as an archive entry and as a file would
// give them, and as a file read straight into part of a page, which must hold
// what the file's own load puts there. Bytes the plain decoder takes must be
// a file libpng decodes to the same pixels.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz/FuzzFiles.h"
#include "runtime/image/CImage.h"
#include "runtime/image/CPNG.h"
#include "runtime/image/PlainPngDecoder.h"
#include "tests/support/ByteSource.h"

namespace {

void IntoPart(const uint8_t* data, size_t size) {
  const std::string path = fuzz_files::Put("e.png", data, size);
  if (path.empty()) return;
  CImage loaded;
  const bool loads = loaded.LoadFile(path, false);
  // The part takes the loaded picture's size where there is one.
  const int w = loads && loaded.Width() <= 64 ? loaded.Width() : 8, h = loads && loaded.Height() <= 64 ? loaded.Height() : 8;
  CImage page(w + 3, h + 2, 32);
  page.FillRect(nullptr, RGB(1, 2, 3), 4);
  const RECT part{2, 1, 2 + w, 1 + h};
  const PngInto result = LoadPngFileInto(&page, part, path);
  if (result == PngInto::kDrawn) {
    if (!loads || loaded.BitsPerPixel() != 32 || loaded.Width() != w || loaded.Height() != h) std::abort();
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (page.GetPixelRaw(part.left + x, part.top + y) != loaded.GetPixelRaw(x, y)) std::abort();
  }
  if (result == PngInto::kSpoiled && loads) std::abort();
  for (bool alphaWanted : {false, true}) {
    CImage plain, viaLibpng;
    if (plain_png::Decode(&plain, data, size, alphaWanted, true) != plain_png::Outcome::kDecoded) continue;
    if (!viaLibpng.LoadFile(path, alphaWanted) || viaLibpng.Size() != plain.Size() ||
        viaLibpng.Width() != plain.Width() || std::memcmp(viaLibpng.Bits(), plain.Bits(), plain.Size()) != 0)
      std::abort();
  }
  // Nothing lands beside the part.
  for (int y = 0; y < page.Height(); ++y)
    for (int x = 0; x < page.Width(); ++x)
      if ((x < part.left || x >= part.right || y < part.top || y >= part.bottom) && page.GetPixelRaw(x, y) != 0x04010203u)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ByteSource source;
  source.entries["e.png"].assign(data, data + size);
  for (bool alphaWanted : {true, false}) {
    source.OpenEntry("e.png");
    CImage image;
    image.LoadPNGStream(&source, alphaWanted);
    // Whatever was made must be a consistent picture.
    if (image.IsValid()) {
      volatile uint8_t sink = image.GetPixelAddress(image.Width() - 1, image.Height() - 1)[0];
      (void)sink;
    }
  }
  IntoPart(data, size);
  return 0;
}
