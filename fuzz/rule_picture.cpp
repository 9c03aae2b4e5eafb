// Rule-picture loading over arbitrary bytes, then one step of the rule fade
// with whatever was taken: the fade must never read past the rule.
#include <cstddef>
#include <cstdint>

#include "runtime/base/Clocks.h"
#include "runtime/image/CImage.h"
#include "story/stage/CTransition2.h"
#include "tests/support/ByteSource.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static CImage* source = [] {
    auto* image = new CImage(800, 600, 32);
    image->ClearToColor(0x102030);
    return image;
  }();
  static CImage* target = [] {
    auto* image = new CImage(800, 600, 32);
    image->ClearToColor(0xF0E0D0);
    return image;
  }();
  static CImage* output = new CImage(800, 600, 32);
  ByteSource bytes;
  bytes.entries["r.png"].assign(data, data + size);
  bytes.OpenEntry("r.png");
  CImage loaded;
  if (!loaded.LoadPNGStream(&bytes, false)) return 0;
  CTransition2 transition;
  transition.SetPictures(source, target, output);
  transition.SetMaskPicture(loaded);
  transition.Start(1, 10);
  SetClock(transitionClock, 300);
  transition.Update(false, false);
  return 0;
}
