// Drives the engine's scrolls, shakes and screen effects with arbitrary
// values, as scripts and saved contexts may give them, on a real screen
// (frame, work pictures, display list, pages): set-ups, stage changes (with
// a stand at an arbitrary place) and steps at arbitrary clock values, a
// bounded number of operations an input. Nothing may divide by zero, overflow
// or touch memory outside a picture, and every shake must end with its still
// picture on the frame.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/FuzzArchives.h"
#include "fuzz/FuzzFiles.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/FuzzSystemPictures.h"
#include "runtime/archive/Archives.h"
#include "runtime/archive/PazWriter.h"
#include "runtime/base/Clocks.h"
#include "runtime/base/quillmoFDConstants.h"
#include "runtime/display/DirtyRectList.h"
#include "runtime/display/InitGraphics.h"
#include "runtime/display/LayerList.h"
#include "runtime/display/ScreenPages.h"
#include "runtime/stores/VariableStore.h"
#include "story/engine/ScriptEngine.h"

namespace {

const char* const kMethods[] = {"Rain", "RainH", "Snow", "SnowH", "Crossing", "WScroll", "fadeout", "end", "", "x"};
// The backgrounds a stage or a wide scroll names: one in the archive, smaller
// than the screen, and one that is missing and stands in at the screen's size.
// A stage makes its own background picture, so a missing one costs a fresh
// screen-sized picture each time: the operation's byte above its kind
// chooses, so that half the stages pay it.
const char* const kBackgrounds[] = {"bg.png", "gone.png"};
constexpr int kBackgroundWidth = 200, kBackgroundHeight = 150;
const char* const kKinds[] = {"Z", "v", "H", "o", "T", "", "q"};
// The stand a stage shows at an arbitrary place.
const char* const kStand = "st.png";
constexpr int kStandWidth = 120, kStandHeight = 300;

constexpr int kMaxOperations = 64;
// A set-up (a shake, an effect, a stage) and a step may each draw the whole
// screen, a turning shake pixel by pixel: an input has this many of them, so
// that it takes milliseconds, not a second.
constexpr int kMaxScreenWork = 4;
// A step of a turning shake (random turn, tilt) turns the whole screen pixel
// by pixel and blends it: it counts as three.
bool IsTurningShake(MotionMode m) { return m == MotionMode::kWobble || m == MotionMode::kTilt; }

// The program's screen, made once as the program makes it at its start: the
// frame, the work pictures (the transition's and the effect's) and the two pages. Each input starts from the
// pages' empty state, as each story does.
struct Screen {
  DirtyRectList dirty;
  LayerList list;
  CImage frame{800, 600, 32}, from{800, 600, 32}, to{800, 600, 32}, effect;
  std::unique_ptr<ScreenPages> pages;
  Screen() {
    list.SetDirtyRectList(&dirty);
    pages = std::make_unique<ScreenPages>(&list);
  }
};

// One picture in its own archive, from a flat colour.
void PutPicture(ArchiveId archive, const char* name, int width, int height, uint32_t colour, int alpha) {
  const std::string base = fuzz_files::Directory() + ArchiveName(archive);
  CImage picture;
  panel_fixture::Flat(picture, width, height, colour, alpha);
  const std::vector<PazWriterEntry> entries{
      {name, fuzz_files::AsPalettePng(panel_fixture::PngBytes(picture, fuzz_files::Directory() + "scratch.png"))}};
  std::string error;
  if (!WritePazPart(base + ".paz", entries, PazWriterOptions{}, &error)) std::abort();
  GetArchive(archive)->Close();
  if (!GetArchive(archive)->Open(base.c_str())) std::abort();
}

// The background archive (2) holding kBackgrounds[0] and the stand archive
// (3) holding kStand; once a process.
void PrepareBackgrounds() {
  static const bool ready = [] {
    fuzz_files::PrepareSystemPictures();
    PutPicture(ArchiveId::kBackground, kBackgrounds[0], kBackgroundWidth, kBackgroundHeight, 0x406080, 255);
    PutPicture(ArchiveId::kStanding, kStand, kStandWidth, kStandHeight, 0xC08040, 200);
    return true;
  }();
  (void)ready;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  PrepareBackgrounds();
  static Screen screen;
  DirtyRectList& dirty = screen.dirty;
  LayerList& list = screen.list;
  CImage &frame = screen.frame, &from = screen.from;
  screen.pages->Release();
  dirty.Reset();
  layerList = &list;
  frameImage = &frame;
  transitionWorkImages[0] = &from;
  transitionWorkImages[1] = &screen.to;
  effectWorkImage = &screen.effect;
  Layer effect;
  effect.priority = kEffectLayerPriority;
  list.Add(&effect);
  effectLayer = &effect;
  {
    screenPages = screen.pages.get();
    VariableStore global, local;
    global.SetFile(fuzz_files::Directory(), "global.txt");  // written as the engine ends
    ScriptEngine engine(&global, &local, nullptr, nullptr, false);
    fuzz_input::FuzzInput in(data, size);
    int screenWork = 0;
    for (int op = 0; op < kMaxOperations && screenWork < kMaxScreenWork && in.More(); ++op) {
      const uint8_t code = in.Byte();
      const int kind = code % 10;
      const std::string background = kBackgrounds[code / 10 % 2];
      if (kind >= 5) ++screenWork;
      if (kind >= 8 && IsTurningShake(engine.Motion().Mode())) screenWork += 2;
      switch (kind) {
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
          engine.cmdif_SetEffect(method, background + ":" + std::to_string(startX), count, in.Int());
          break;
        }
        case 7: {
          const int32_t x = in.Int(), y = in.Int();
          engine.cmdif_SetStage("", background, x, y, {kStand}, {in.Int()});
          break;
        }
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
  effectWorkImage = nullptr;
  layerList = nullptr;
  return 0;
}
