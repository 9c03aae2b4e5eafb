// Building one album page: twelve thumbnails, each looked up among the
// pictures seen, loaded from the system archive (a folder here) and put on
// its layer, each case beside the peer doing the same work:
// - BM_AlbumPage_ThumbnailsCached builds the page as the player does, with
//   the program's picture cache: each entry is read whole and compared, and
//   decoded only when its bytes changed. Its peer reads the same twelve
//   files whole into a reused buffer and compares them with kept copies.
// - BM_AlbumPage_EveryThumbnailDecoded builds it without a cache, every
//   thumbnail decoded; libpng's simplified reader and libspng (the same
//   checks) decode the same twelve PNG files straight into memory.
#include <benchmark/benchmark.h>
#include <png.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/InTurns.h"
#include "bench/ReadWholeFile.h"
#include "bench/SpngPeer.h"
#include "menus/AlbumTable.h"
#include "menus/CGThumbnail.h"
#include "menus/SceneCG.h"
#include "runtime/display/DirtyRectList.h"
#include "runtime/display/LayerList.h"
#include "runtime/image/CImage.h"
#include "runtime/image/CPNG.h"
#include "runtime/image/PictureCache.h"
#include "runtime/io/FileStream.h"
#include "story/stage/ViewedCGList.h"

namespace {

// The first page's twelve entries, seen, with thumbnails of some texture.
struct Page {
  Page() {
    folder = (std::filesystem::temp_directory_path() / ("quillmo-bench-album-" + std::to_string(getpid()))).string();
    std::filesystem::create_directories(folder);
    std::mt19937 rng(7);
    for (int i = 0; i < 12; ++i) {
      const std::string name = album::EntryNames(size_t(i))[0];
      names.push_back(name);
      CImage picture(CGThumbnail::kWidth, CGThumbnail::kHeight, 32);
      auto* p = reinterpret_cast<uint32_t*>(picture.Bits());
      for (int k = 0; k < CGThumbnail::kWidth * CGThumbnail::kHeight; ++k)
        p[k] = 0xFF000000u | (uint32_t(k * 3 + i * 40) & 0xFFu) << 16 | (rng() & 0x3Fu) << 8 | uint32_t(k / 108 * 3);
      picture.SavePNG(folder + "/th_" + name);
      files.push_back(folder + "/th_" + name);
      viewed.Add(name);
    }
    archive = std::make_unique<FileStream>(folder.c_str());
    system = archive.get();
    previousLookup = archiveLookup;
    archiveLookup = [](int index) -> DataSource* { return index == 4 ? system : nullptr; };
    list.SetDirtyRectList(&dirty);
    layerList = &list;
    viewedCGList = &viewed;
  }
  ~Page() {
    viewedCGList = nullptr;
    layerList = nullptr;
    archiveLookup = previousLookup;
    system = nullptr;
    std::filesystem::remove_all(folder);
  }
  static inline DataSource* system = nullptr;
  DataSource* (*previousLookup)(int) = nullptr;
  std::string folder;
  std::vector<std::string> names, files;
  std::unique_ptr<FileStream> archive;
  DirtyRectList dirty;
  LayerList list;
  ViewedCGList viewed;
};

std::vector<std::unique_ptr<CGThumbnail>> BuildPage(const Page& page) {
  std::vector<std::unique_ptr<CGThumbnail>> thumbs;
  for (int i = 0; i < 12; ++i) {
    const POINT& p = SceneCG::kThumbnailPositions[i];
    thumbs.push_back(std::make_unique<CGThumbnail>(
        "*" + page.names[size_t(i)], RECT{p.x, p.y, p.x + CGThumbnail::kWidth, p.y + CGThumbnail::kHeight}));
  }
  return thumbs;
}

// Out of line, so that a profile can tell the warm-up from the timed loop.
[[gnu::noinline]] void SeePageOnce(const Page& page) { BuildPage(page); }

void AlbumPage(benchmark::State& state, PictureCache* cache) {
  Page page;
  pictureCache = cache;
  // The page was seen once before, as the save screen's page is filled once when it opens.
  SeePageOnce(page);
  for (auto _ : state) {
    std::vector<std::unique_ptr<CGThumbnail>> thumbs = BuildPage(page);
    benchmark::DoNotOptimize(thumbs.back()->Picture().Bits());
  }
  pictureCache = nullptr;
  state.SetItemsProcessed(int64_t(state.iterations()) * 12);
}

void BM_AlbumPage_ThumbnailsCached(benchmark::State& state) {
  PictureCache cache;
  AlbumPage(state, &cache);
}
BENCHMARK(BM_AlbumPage_ThumbnailsCached);

void BM_AlbumPage_EveryThumbnailDecoded(benchmark::State& state) { AlbumPage(state, nullptr); }
BENCHMARK(BM_AlbumPage_EveryThumbnailDecoded);

// The cached page's peer: the twelve files read whole and compared with
// the copies kept from the first read.
struct ReadAndCompareTwelve {
  const Page& page;
  std::vector<std::vector<uint8_t>> kept;
  std::vector<uint8_t> bytes;
  bool read = true;

  explicit ReadAndCompareTwelve(const Page& seen) : page(seen), kept(seen.files.size()) {
    for (size_t i = 0; i < page.files.size(); ++i) read &= bench_pictures::ReadWholeFile(page.files[i], kept[i]);
  }
  // False when a thumbnail could not be read or changed.
  bool Step() {
    bool whole = true;
    size_t same = 0;
    for (size_t i = 0; i < page.files.size(); ++i) {
      whole &= bench_pictures::ReadWholeFile(page.files[i], bytes);
      same += bytes.size() == kept[i].size() && std::memcmp(bytes.data(), kept[i].data(), bytes.size()) == 0;
    }
    benchmark::DoNotOptimize(same);
    return whole && same == page.files.size();
  }
};

void BM_ReadAndCompareTwelveThumbnails(benchmark::State& state) {
  Page page;
  ReadAndCompareTwelve peer(page);
  if (!peer.read) state.SkipWithError("cannot read a thumbnail");
  for (auto _ : state)
    if (!peer.Step()) state.SkipWithError("cannot read a thumbnail, or one changed");
  state.SetItemsProcessed(int64_t(state.iterations()) * 12);
}
BENCHMARK(BM_ReadAndCompareTwelveThumbnails);

// libpng's simplified reader on the page's twelve thumbnails.
struct LibpngTwelve {
  const Page& page;
  std::vector<uint8_t> pixels = std::vector<uint8_t>(size_t(CGThumbnail::kWidth) * CGThumbnail::kHeight * 4);

  explicit LibpngTwelve(const Page& seen) : page(seen) {}
  // False when libpng could not read one.
  bool Step() {
    bool whole = true;
    for (const std::string& file : page.files) {
      png_image image{};
      image.version = PNG_IMAGE_VERSION;
      if (!png_image_begin_read_from_file(&image, file.c_str())) {
        whole = false;
        continue;
      }
      image.format = PNG_FORMAT_BGRA;
      whole &= png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) != 0;
      benchmark::DoNotOptimize(pixels.data());
    }
    return whole;
  }
};

void BM_LibpngTwelveThumbnails(benchmark::State& state) {
  Page page;
  LibpngTwelve peer(page);
  for (auto _ : state)
    if (!peer.Step()) state.SkipWithError("libpng cannot read");
  state.SetItemsProcessed(int64_t(state.iterations()) * 12);
}
BENCHMARK(BM_LibpngTwelveThumbnails);

// Each page case and its peer in turns on one page, for the ratio of the two.
template <class Peer>
void AlbumPageInTurns(benchmark::State& state, PictureCache* cache) {
  Page page;
  Peer peer(page);
  pictureCache = cache;
  SeePageOnce(page);
  bool whole = true;
  bench_turns::RunInTurns(
      state,
      [&page] {
        std::vector<std::unique_ptr<CGThumbnail>> thumbs = BuildPage(page);
        benchmark::DoNotOptimize(thumbs.back()->Picture().Bits());
      },
      [&] { whole &= peer.Step(); });
  pictureCache = nullptr;
  if (!whole) state.SkipWithError("the peer could not read the thumbnails");
}

void BM_AlbumPage_EveryThumbnailDecoded_InTurns(benchmark::State& state) {
  AlbumPageInTurns<LibpngTwelve>(state, nullptr);
}
BENCHMARK(BM_AlbumPage_EveryThumbnailDecoded_InTurns)->UseManualTime();

void BM_AlbumPage_ThumbnailsCached_InTurns(benchmark::State& state) {
  PictureCache cache;
  AlbumPageInTurns<ReadAndCompareTwelve>(state, &cache);
}
BENCHMARK(BM_AlbumPage_ThumbnailsCached_InTurns)->UseManualTime();

void BM_SpngTwelveThumbnails(benchmark::State& state) {
  Page page;
  std::vector<uint8_t> pixels;
  for (auto _ : state) {
    for (const std::string& file : page.files) {
      if (!bench_pictures::SpngDecodeFile(file.c_str(), pixels)) state.SkipWithError("libspng cannot read");
      benchmark::DoNotOptimize(pixels.data());
    }
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * 12);
}
BENCHMARK(BM_SpngTwelveThumbnails);

}  // namespace

BENCHMARK_MAIN();
