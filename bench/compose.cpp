// Composing a typical story frame (opaque background, three alpha-blended
// characters, an alpha-blended message window) by the display list, by
// pixman's OVER and against one memcpy of the frame; the floor of any exact
// compose of it (every picture read once, the frame written once), the
// display list's yardstick; the blend kernels alone; presenting a
// typing-sized change against the whole frame. The display list and its
// floor also compose 0, 1, 6 and 12 characters (the argument), to show
// how the compose scales.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "bench/InTurns.h"
#include "runtime/image/BlendKernels.h"
#include "runtime/display/CDirectDraw.h"
#include "runtime/image/CImage.h"
#include "runtime/display/LayerList.h"
#include "tests/support/MemorySurface.h"

namespace {

void Fill(CImage& img, uint32_t seed, bool opaque) {
  std::mt19937 rng(seed);
  auto* p = reinterpret_cast<uint32_t*>(img.Bits());
  const int w = img.Width();
  for (int y = 0; y < img.Height(); ++y)
    for (int x = 0; x < w; ++x) {
      uint32_t v = rng() & 0x00FFFFFFu;
      // Characters: clear outside a body, opaque inside, soft at the edge.
      uint32_t a = 255;
      if (!opaque) {
        const int d = std::abs(x - w / 2);
        a = d > w / 3 ? 0 : d > w / 3 - 16 ? uint32_t((w / 3 - d) * 16) : 255;
      }
      p[size_t(y) * w + x] = v | (a << 24);
    }
}

// The characters stand at three places, 200 pixels apart, each overlapping
// the next by half; more than three stand over the first three again.
constexpr int kStoryCharacters = 3;
POINT CharacterPlace(int i) { return POINT{i % 3 * 200, 0}; }

struct Scene {
  CImage background{800, 600, 32}, window{800, 150, 32}, frame{800, 600, 32};
  std::vector<CImage> characters;
  explicit Scene(int count = kStoryCharacters) : characters(size_t(count)) {
    Fill(background, 1, true);
    for (int i = 0; i < count; ++i) {
      characters[size_t(i)].Create(400, 600, 32);
      Fill(characters[size_t(i)], 2 + i, false);
    }
    Fill(window, 9, true);
    auto* p = reinterpret_cast<uint32_t*>(window.Bits());
    for (size_t i = 0; i < size_t(800) * 150; ++i) p[i] = (p[i] & 0x00FFFFFFu) | 0xB0000000u;
  }
};

// The scene on a display list: background, characters, message window.
struct ListedScene {
  Scene scene;
  DirtyRectList dirty;
  LayerList list;
  Layer bg{&scene.background}, msg{&scene.window};
  std::vector<std::unique_ptr<Layer>> ch;

  explicit ListedScene(int count) : scene(count) {
    list.SetDirtyRectList(&dirty);
    list.Add(&bg);
    for (int i = 0; i < count; ++i) {
      ch.push_back(std::make_unique<Layer>(&scene.characters[size_t(i)]));
      ch.back()->blend = true;
      ch.back()->priority = 20001 + i;
      ch.back()->position = CharacterPlace(i);
      list.Add(ch.back().get());
    }
    msg.blend = true;
    msg.priority = 50010;
    msg.position = POINT{0, 450};
    list.Add(&msg);
  }
  ~ListedScene() {
    for (Layer* l : {&bg, &msg}) list.Remove(l);
    for (auto& l : ch) list.Remove(l.get());
  }
  void Compose() {
    dirty.MarkFull();
    list.Compose(&scene.frame, true);
    benchmark::DoNotOptimize(scene.frame.Bits());
  }
};

void BM_ComposeStoryFrame_DisplayList(benchmark::State& state) {
  const int count = int(state.range(0));
  ListedScene listed(count);
  for (auto _ : state) listed.Compose();
  state.SetItemsProcessed(state.iterations() * (800 * 600 + count * 400 * 600 + 800 * 150));
}
BENCHMARK(BM_ComposeStoryFrame_DisplayList)->Arg(kStoryCharacters)->Arg(0)->Arg(1)->Arg(6)->Arg(12)->Unit(benchmark::kMicrosecond);

pixman_image_t* Premultiplied(const CImage& img, std::vector<uint32_t>& store) {
  store.resize(size_t(img.Width()) * img.Height());
  const auto* p = reinterpret_cast<const uint32_t*>(img.Bits());
  for (size_t i = 0; i < store.size(); ++i) {
    const uint32_t a = p[i] >> 24;
    auto m = [&](int s) { return (((p[i] >> s) & 0xFF) * a / 255) << s; };
    store[i] = (a << 24) | m(16) | m(8) | m(0);
  }
  return pixman_image_create_bits(PIXMAN_a8r8g8b8, img.Width(), img.Height(), store.data(), img.Width() * 4);
}

void BM_ComposeStoryFrame_PixmanOver(benchmark::State& state) {
  Scene scene;
  std::vector<uint32_t> sb, sc[kStoryCharacters], sw, sf(800 * 600);
  pixman_image_t* bg = Premultiplied(scene.background, sb);
  pixman_image_t* ch[kStoryCharacters];
  for (int i = 0; i < kStoryCharacters; ++i) ch[i] = Premultiplied(scene.characters[size_t(i)], sc[i]);
  pixman_image_t* win = Premultiplied(scene.window, sw);
  pixman_image_t* frame = pixman_image_create_bits(PIXMAN_a8r8g8b8, 800, 600, sf.data(), 800 * 4);
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_SRC, bg, nullptr, frame, 0, 0, 0, 0, 0, 0, 800, 600);
    for (int i = 0; i < kStoryCharacters; ++i)
      pixman_image_composite32(PIXMAN_OP_OVER, ch[i], nullptr, frame, 0, 0, 0, 0, CharacterPlace(i).x, 0, 400, 600);
    pixman_image_composite32(PIXMAN_OP_OVER, win, nullptr, frame, 0, 0, 0, 0, 0, 450, 800, 150);
    benchmark::DoNotOptimize(sf.data());
  }
  state.SetItemsProcessed(state.iterations() * (800 * 600 + 3 * 400 * 600 + 800 * 150));
  for (pixman_image_t* i : {bg, ch[0], ch[1], ch[2], win, frame}) pixman_image_unref(i);
}
BENCHMARK(BM_ComposeStoryFrame_PixmanOver)->Unit(benchmark::kMicrosecond);

// The floor of any compose: the frame's bytes copied once from the background.
void BM_ComposeStoryFrame_FrameMemcpy(benchmark::State& state) {
  Scene scene;
  for (auto _ : state) {
    std::memcpy(scene.frame.Bits(), scene.background.Bits(), scene.frame.Size());
    benchmark::DoNotOptimize(scene.frame.Bits());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * scene.frame.Size());
}
BENCHMARK(BM_ComposeStoryFrame_FrameMemcpy)->Unit(benchmark::kMicrosecond);

#if defined(__x86_64__)
// Every byte of a picture read once, 32 bytes a load, folded into one value so
// that the loads can't be dropped.
__attribute__((target("avx2"))) uint64_t ReadWhole(const CImage& img) {
  const auto* p = reinterpret_cast<const __m256i*>(img.Bits());
  __m256i a = _mm256_setzero_si256(), b = a, c = a, d = a;
  for (size_t i = 0; i + 4 <= img.Size() / 32; i += 4) {
    a = _mm256_or_si256(a, _mm256_load_si256(p + i));
    b = _mm256_or_si256(b, _mm256_load_si256(p + i + 1));
    c = _mm256_or_si256(c, _mm256_load_si256(p + i + 2));
    d = _mm256_or_si256(d, _mm256_load_si256(p + i + 3));
  }
  a = _mm256_or_si256(_mm256_or_si256(a, b), _mm256_or_si256(c, d));
  const uint64_t folded = uint64_t(_mm256_extract_epi64(a, 0) | _mm256_extract_epi64(a, 1) |
                                   _mm256_extract_epi64(a, 2) | _mm256_extract_epi64(a, 3));
  _mm256_zeroupper();
  return folded;
}

// What any compose that gives these exact bytes must at least do: the frame
// written once from the background, and every other picture read once, in
// the order that streams best. An opaque pixel of a blended layer still
// depends on what is below it (s - (s > d)), so nothing may be skipped.
void ReadEveryPictureOnce(Scene& scene) {
  std::memcpy(scene.frame.Bits(), scene.background.Bits(), scene.frame.Size());
  uint64_t read = ReadWhole(scene.window);
  for (const CImage& c : scene.characters) read |= ReadWhole(c);
  benchmark::DoNotOptimize(read);
  benchmark::ClobberMemory();
}

void BM_ComposeStoryFrame_ReadEveryPictureOnce(benchmark::State& state) {
  if (!__builtin_cpu_supports("avx2")) {
    state.SkipWithError("not available on this processor");
    return;
  }
  Scene scene(int(state.range(0)));
  for (auto _ : state) ReadEveryPictureOnce(scene);
}
BENCHMARK(BM_ComposeStoryFrame_ReadEveryPictureOnce)
    ->Arg(kStoryCharacters)
    ->Arg(0)
    ->Arg(1)
    ->Arg(6)
    ->Arg(12)
    ->Unit(benchmark::kMicrosecond);

// The display list's compose and its floor in turns on one scene, for the
// ratio of the two.
void BM_ComposeStoryFrame_InTurns(benchmark::State& state) {
  if (!__builtin_cpu_supports("avx2")) {
    state.SkipWithError("not available on this processor");
    return;
  }
  ListedScene listed(int(state.range(0)));
  bench_turns::RunInTurns(
      state, [&listed] { listed.Compose(); }, [&listed] { ReadEveryPictureOnce(listed.scene); });
}
BENCHMARK(BM_ComposeStoryFrame_InTurns)->Arg(kStoryCharacters)->UseManualTime()->Unit(benchmark::kMicrosecond);
#endif

// One 800x600 alpha blend by each kernel kind (0 scalar, 1 SSE2, 2 AVX2; 3 = opacity 128 with the best).
void BM_BlendKernel(benchmark::State& state) {
  const auto kind = static_cast<blend_kernels::Kind>(state.range(0) == 3 ? int(blend_kernels::Best()) : state.range(0));
  if (!blend_kernels::Available(kind)) {
    state.SkipWithError("not available on this processor");
    return;
  }
  Scene scene;
  CImage src(800, 600, 32);
  Fill(src, 7, false);
  auto* d = reinterpret_cast<uint32_t*>(scene.frame.Bits());
  const auto* s = reinterpret_cast<const uint32_t*>(src.Bits());
  for (auto _ : state) {
    if (state.range(0) == 3)
      blend_kernels::AlphaBlendOpacityRow(kind, d, s, 800 * 600, 128);
    else
      blend_kernels::AlphaBlendRow(kind, d, s, 800 * 600);
    benchmark::DoNotOptimize(d);
  }
  state.SetItemsProcessed(state.iterations() * 800 * 600);
}
BENCHMARK(BM_BlendKernel)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);


// Range 0: a glyph-sized change (24x24) each frame; 1: the whole frame.
void BM_PresentFrame(benchmark::State& state) {
  Scene scene;
  DirtyRectList dirty;
  LayerList list;
  list.SetDirtyRectList(&dirty);
  Layer bg(&scene.background);
  list.Add(&bg);
  MemorySurface surface;
  CDirectDraw presenter;
  presenter.SetSurface(&surface);
  presenter.Init(nullptr, true, 800, 600, 32);
  presenter.SetDisplayList(&list, &scene.frame);
  int x = 0;
  for (auto _ : state) {
    if (state.range(0) == 0) {
      const RECT glyph{100 + x, 480, 124 + x, 504};
      x = (x + 24) % 600;
      list.Invalidate(nullptr, &glyph);
      presenter.Present(false, true);
    } else {
      presenter.Present(true, true);
    }
  }
  list.Remove(&bg);
}
BENCHMARK(BM_PresentFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
