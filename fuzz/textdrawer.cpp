// Types arbitrary bytes: broken double-byte characters, unmatched ruby braces,
// escapes at the end, special glyphs, on every drawer setting the first bytes choose.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "runtime/image/CImage.h"
#include "runtime/text/CTextDrawer.h"
#include "runtime/display/DirtyRectList.h"
#include "runtime/display/Layer.h"
#include "runtime/display/LayerList.h"

namespace {

struct CountingHooks : TextDrawerHooks {
  int calls = 0;
  void tdif_SetInlineFlag() override { ++calls; }
  void tdif_WaitVoice() override { ++calls; }
  void tdif_InlineWait() override { ++calls; }
  void tdif_InlinePause() override { ++calls; }
};

struct Fixture {
  DirtyRectList dirty;
  LayerList list;
  CImage surface{160, 90, 32};
  CImage background{160, 90, 32};
  CImage mark{48, 12, 32};
  CImage strip{100, 20, 32};
  Layer layer{&surface};
  CTextDrawer drawer;
  CountingHooks hooks;
  Fixture() {
    list.SetDirtyRectList(&dirty);
    list.Add(&layer);
    mark.ClearToColor(0xFFFFFF);
    for (int x = 0; x < 100; ++x) strip.SetPixel(x, x % 20, 0, x * 5 % 256);
    drawer.SetInterface(&hooks);
  }
  ~Fixture() { list.Remove(&layer); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Fixture* fixture = new Fixture;  // fonts and faces are opened once
  if (size < 6) return 0;
  CTextDrawer& d = fixture->drawer;
  const uint8_t flags = data[0];
  const int size1 = data[1] % 40, size2 = data[2] % 16;
  // A clip that may reach past the image on any side.
  const RECT clip{static_cast<int8_t>(data[3]) / 2, static_cast<int8_t>(data[4]) / 4,
                  160 + static_cast<int8_t>(data[3] ^ data[5]) / 2, 90 + static_cast<int8_t>(data[4] ^ data[5]) / 4};
  const bool allAtOnce = flags & 1, rule = flags & 2, hooksOn = flags & 4;
  if (flags & 8) d.SetLayer(&fixture->list, &fixture->layer, (flags & 16) ? &clip : nullptr);
  else d.SetDestination(&fixture->surface, (flags & 16) ? &clip : nullptr);
  d.SetImages((flags & 32) ? &fixture->background : nullptr, &fixture->mark, flags & 64);
  d.SetSpecialGlyphImage((flags & 128) ? &fixture->strip : nullptr);
  d.SetShadow(data[5] & 1);
  d.SetFlag(data[5] & 2);
  if (d.MainFont().Height() != size1 || d.RubyFont().Height() != size2) d.SetFontSize(size1, size2);
  d.SetColor(data[5] * 0x10101u);
  d.SetText(std::string(reinterpret_cast<const char*>(data + 6), size - 6));
  if (data[5] & 4) d.SkipPauses(data[5] >> 4);
  for (int step = 0; step < 4096; ++step) {
    // The engine ends a message on this: nothing may be printed after it.
    const bool atEnd = d.IsAtEnd();
    const bool more = d.Print(allAtOnce, rule, nullptr, hooksOn);
    if (atEnd && more) std::abort();
    if (!more) break;
    d.AnimateMark(step * 7);
  }
  d.FlushMark();
  fixture->dirty.Reset();
  return 0;
}
