// PNG loading over arbitrary bytes, as an archive entry and as a file would give them.
#include <cstddef>
#include <cstdint>

#include "runtime/image/CImage.h"
#include "tests/support/ByteSource.h"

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
  return 0;
}
