// Drives the engine's scrolls, shakes and screen effects with arbitrary
// values, as scripts and saved contexts may give them, on a real screen
// (frame, work pictures, display list, pages): set-ups, stage changes and
// steps at arbitrary clock values, at most 64 operations an input. Nothing
// may divide by zero, overflow or touch memory outside a picture, and every
// shake must end with its still picture on the frame.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "fuzz/FuzzArchives.h"
#include "fuzz/FuzzFiles.h"
#include "runtime/archive/Archives.h"
#include "runtime/base/Clocks.h"
#include "runtime/base/quillmoFDConstants.h"
#include "runtime/display/DirtyRectList.h"
#include "runtime/display/InitGraphics.h"
#include "runtime/display/LayerList.h"
#include "runtime/display/ScreenPages.h"
#include "runtime/stores/VariableStore.h"
#include "story/engine/ScriptEngine.h"

namespace {

class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : p_(data), end_(data + size) {}
  bool More() const { return p_ < end_; }
  uint8_t Byte() { return p_ < end_ ? *p_++ : 0; }
  int32_t Int() {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = v << 8 | Byte();
    return static_cast<int32_t>(v);
  }

 private:
  const uint8_t* p_;
  const uint8_t* end_;
};

class MotionEngine : public ScriptEngine {
 public:
  MotionEngine(VariableStore* g, VariableStore* l) : ScriptEngine(g, l, nullptr, nullptr, false) {}
  using ScriptEngine::StepPictureMotion;
};

const char* const kMethods[] = {"Rain", "RainH", "Snow", "SnowH", "Crossing", "WScroll", "fadeout", "end", "", "x"};
const char* const kKinds[] = {"Z", "v", "H", "o", "T", "", "q"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_files::PrepareArchives();
  DirtyRectList dirty;
  LayerList list;
  list.SetDirtyRectList(&dirty);
  layerList = &list;
  CImage frame(800, 600, 32), from(800, 600, 32), to(800, 600, 32);
  frameImage = &frame;
  transitionWorkImages[0] = &from;
  transitionWorkImages[1] = &to;
  Layer effect;
  effect.priority = kEffectLayerPriority;
  list.Add(&effect);
  effectLayer = &effect;
  {
    ScreenPages pages(&list);
    screenPages = &pages;
    VariableStore global, local;
    MotionEngine engine(&global, &local);
    Reader in(data, size);
    for (int op = 0; op < 64 && in.More(); ++op) {
      switch (in.Byte() % 10) {
        case 0: engine.cmdif_VScroll(in.Int(), in.Int()); break;
        case 1: engine.cmdif_HScroll(in.Int(), in.Int()); break;
        case 2: engine.cmdif_Scroll(in.Int(), in.Int(), in.Int()); break;
        case 3: engine.cmdif_WScroll(in.Int(), in.Int()); break;
        case 4: engine.cmdif_EndScroll(in.Byte() & 1); break;
        case 5: {
          std::memset(frame.Bits(), in.Byte(), frame.Size());
          const char* kind = kKinds[in.Byte() % 7];
          const int32_t amplitude = in.Int();
          engine.cmdif_ShakeScreen(kind, amplitude, in.Byte());
          break;
        }
        case 6: {
          const char* method = kMethods[in.Byte() % 10];
          const int32_t startX = in.Int(), count = in.Int();
          engine.cmdif_SetEffect(method, "bg.png:" + std::to_string(startX), count, in.Int());
          break;
        }
        case 7: engine.cmdif_SetStage("", "bg.png", in.Int(), in.Int(), {}, {}); break;
        default: {
          SetClock(scrollClock, static_cast<uint32_t>(in.Int()));
          SetClock(waitCounter, in.Byte());
          SetClock(frameTick, static_cast<uint32_t>(in.Int()));
          const bool wasShaking = engine.Motion().HoldsTheStory();
          if (engine.Motion().IsMoving()) engine.StepPictureMotion();
          if (wasShaking && !engine.Motion().IsMoving() && std::memcmp(frame.Bits(), from.Bits(), frame.Size()) != 0)
            std::abort();
          engine.UpdateEffect();
          dirty.Reset();
          break;
        }
      }
    }
    engine.EndPictureMotion();
    screenPages = nullptr;
  }
  list.Remove(&effect);
  effectLayer = nullptr;
  frameImage = nullptr;
  transitionWorkImages[0] = transitionWorkImages[1] = nullptr;
  layerList = nullptr;
  return 0;
}
