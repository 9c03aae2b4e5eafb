// Typing a 200-character Japanese message with ruby into a layer, beside
// SDL_ttf rendering the same text blended with the same font at the same size.
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

#include "platform/FreeTypeGlyphSource.h"
#include "runtime/image/CImage.h"
#include "runtime/text/CTextDrawer.h"
#include "runtime/display/DirtyRectList.h"
#include "runtime/display/Layer.h"
#include "runtime/display/LayerList.h"

namespace {

// 40 characters; five of them make the message.
const char kSentence[] =
    "春{はる}の夜{よる}、静{しず}かな街{まち}に細{ほそ}い雨{あめ}が降{ふ}る。遠{とお}くで鐘{かね}の音{ね}が響{ひび}き、"
    "彼{かの}女{じょ}は窓{まど}辺{べ}でそっと微{ほほ}笑{え}んだ。";
const char8_t kSentenceUtf8[] = u8"春の夜、静かな街に細い雨が降る。遠くで鐘の音が響き、彼女は窓辺でそっと微笑んだ。";
constexpr int kRepeats = 5;
constexpr int kWidth = 720, kHeight = 240;

std::string Message() {
  std::string text;
  for (int i = 0; i < kRepeats; ++i) text += kSentence;
  return text;
}

struct Stage {
  DirtyRectList dirty;
  LayerList list;
  CImage surface{kWidth, kHeight, 32};
  CImage background{kWidth, kHeight, 32};
  Layer layer{&surface};
  RECT clip{10, 4, kWidth - 10, kHeight - 4};
  Stage() {
    list.SetDirtyRectList(&dirty);
    list.Add(&layer);
    background.ClearToColor(0x402010);
  }
  ~Stage() { list.Remove(&layer); }
  void Ready(CTextDrawer& drawer) {
    drawer.SetLayer(&list, &layer, &clip);
    drawer.SetFontSize(22, 10);
    drawer.SetImages(&background, nullptr, false);
  }
  // Types the whole message one step per call, as the message panel does.
  int Type(CTextDrawer& drawer, const std::string& text) {
    drawer.Clear();
    drawer.SetText(text);
    int steps = 0;
    while (drawer.Print(false, true, nullptr, false)) {
      ++steps;
      dirty.Reset();
    }
    return steps;
  }
};

// The first message: a new glyph source, its faces open but no glyph rendered yet.
void BM_TypeMessageFirst(benchmark::State& state) {
  Stage stage;
  const std::string text = Message();
  for (auto _ : state) {
    state.PauseTiming();
    auto source = std::make_unique<platform::FreeTypeGlyphSource>();
    platform::SetGlyphSource(source.get());
    auto drawer = std::make_unique<CTextDrawer>();
    stage.Ready(*drawer);
    state.ResumeTiming();
    benchmark::DoNotOptimize(stage.Type(*drawer, text));
    state.PauseTiming();
    drawer.reset();
    platform::SetGlyphSource(nullptr);
    source.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(BM_TypeMessageFirst)->Unit(benchmark::kMicrosecond);

// Every later message: the glyphs are cached.
void BM_TypeMessageAgain(benchmark::State& state) {
  Stage stage;
  CTextDrawer drawer;
  stage.Ready(drawer);
  const std::string text = Message();
  stage.Type(drawer, text);
  for (auto _ : state) benchmark::DoNotOptimize(stage.Type(drawer, text));
  state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(BM_TypeMessageAgain)->Unit(benchmark::kMicrosecond);

// The reference: one copy of the layer's picture.
void BM_BlitLayer(benchmark::State& state) {
  Stage stage;
  for (auto _ : state) benchmark::DoNotOptimize(stage.surface.Blt(&stage.background, nullptr, 0, 0));
}
BENCHMARK(BM_BlitLayer)->Unit(benchmark::kMicrosecond);

// SDL_ttf with the same font file, at the point size whose line height is our cell height.
TTF_Font* OpenPeerFont() {
  platform::FreeTypeGlyphSource source;
  const std::string file = source.ResolveFile("ＭＳ Ｐゴシック", 500);
  for (int pt = 14; pt <= 30; ++pt) {
    TTF_Font* f = TTF_OpenFont(file.c_str(), pt);
    if (f && TTF_FontHeight(f) >= 22) return f;
    if (f) TTF_CloseFont(f);
  }
  return nullptr;
}

// The same five sentences, half a sentence per line, as the drawer breaks them.
void RenderPeer(TTF_Font* font) {
  const std::string line(reinterpret_cast<const char*>(kSentenceUtf8));
  const size_t half = line.size() / 2 / 3 * 3;  // three bytes per character
  const SDL_Color white{255, 255, 255, 255};
  for (int i = 0; i < kRepeats * 2; ++i) {
    const std::string part = i % 2 ? line.substr(half) : line.substr(0, half);
    SDL_Surface* surface = TTF_RenderUTF8_Blended(font, part.c_str(), white);
    benchmark::DoNotOptimize(surface);
    SDL_FreeSurface(surface);
  }
}

// SDL_ttf's first message: a font just opened, nothing in its glyph cache.
void BM_SdlTtfRenderBlendedFirst(benchmark::State& state) {
  TTF_Init();
  for (auto _ : state) {
    state.PauseTiming();
    TTF_Font* font = OpenPeerFont();
    state.ResumeTiming();
    if (!font) {
      state.SkipWithError("no font");
      break;
    }
    RenderPeer(font);
    state.PauseTiming();
    TTF_CloseFont(font);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * 200);
  TTF_Quit();
}
BENCHMARK(BM_SdlTtfRenderBlendedFirst)->Unit(benchmark::kMicrosecond);

// Every later message: SDL_ttf keeps its glyphs too.
void BM_SdlTtfRenderBlendedAgain(benchmark::State& state) {
  TTF_Init();
  TTF_Font* font = OpenPeerFont();
  if (!font) {
    state.SkipWithError("no font");
    return;
  }
  RenderPeer(font);
  for (auto _ : state) RenderPeer(font);
  state.SetItemsProcessed(state.iterations() * 200);
  TTF_CloseFont(font);
  TTF_Quit();
}
BENCHMARK(BM_SdlTtfRenderBlendedAgain)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
