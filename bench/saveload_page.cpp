// Filling a page of the save screen with ten used slots (each slot's two
// files opened once, heads read, thumbnails drawn, dates and comments
// printed), beside libpng and libspng each decoding the same ten thumbnails
// straight into memory with the same checks; and the whole page build with its
// pictures for scale. The screen fills its page as the player does, with the
// program's picture cache: unchanged thumbnail files are read and compared,
// not decoded again. BM_FillTenSlotsDecodingAll fills without a cache, every
// thumbnail decoded, for the cost of a page whose files all changed.
#include <benchmark/benchmark.h>
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/SpngPeer.h"
#include "menus/overlays/SaveLoadMenu.h"
#include "runtime/base/quillmoFDConstants.h"
#include "runtime/image/CImage.h"
#include "runtime/image/CPNG.h"
#include "runtime/image/PictureCache.h"
#include "runtime/io/FileStream.h"

namespace {

DataSource* systemArchive = nullptr;
DataSource* Lookup(int index) { return index == 4 ? systemArchive : nullptr; }

// A save folder with slots 10..19, each thumbnail a gradient (so it does not
// compress to nothing), and a system folder with the screen's pictures.
struct Folder {
  std::filesystem::path root;
  std::unique_ptr<FileStream> system;
  Folder() {
    root = std::filesystem::temp_directory_path() / ("quillmo-bench-saveload-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "save");
    std::filesystem::create_directories(root / "sys");
    for (int n = 10; n < 20; ++n) {
      char name[32];
      std::snprintf(name, sizeof name, "embr%04d", n);
      std::ofstream((root / "save" / (std::string(name) + ".sav")).string(), std::ios::binary)
          << std::string("Zavell/EMBERWICKLANTERN 1.00\0", 29) << "\x83\x65\x83\x58\x83\x67 " << n
          << std::string("\0\x02\0\0\0\x78\x9c\x03\0\0\0\0\x01", 14);
      CImage thumbnail(100, 75, 32);
      for (int y = 0; y < 75; ++y)
        for (int x = 0; x < 100; ++x) thumbnail.SetPixel(x, y, RGB(x * 2 + n, y * 3, (x ^ y) & 0xFF), 255);
      thumbnail.SavePNG((root / "save" / (std::string(name) + ".png")).string());
    }
    auto picture = [&](const char* name, int w, int h) {
      CImage image(w, h, 32);
      image.FillRect(nullptr, RGB(0xE0, 0xD8, 0xC0), 255);
      image.SavePNG((root / "sys" / name).string());
    };
    picture("saveloadBase.png", 800, 600);
    picture("saveloadBase0.png", 800, 600);
    picture("saveloadLoad.png", 200, 40);
    picture("saveloadSelect.png", 344, 99);
    picture("saveloadButtons.png", 339, 28);
    picture("saveloadIcons.png", 160, 40);
    picture("notsaved.png", 100, 75);
    picture("saveload_Page1.png", 120, 32);
    system = std::make_unique<FileStream>((root / "sys").string().c_str());
    systemArchive = system.get();
    archiveLookup = Lookup;
    quillmoFDConstants::SaveDirectory = (root / "save").string() + "/";
  }
  ~Folder() {
    archiveLookup = nullptr;
    systemArchive = nullptr;
    std::filesystem::remove_all(root);
  }
  std::string Thumbnail(int n) const {
    char name[32];
    std::snprintf(name, sizeof name, "embr%04d.png", n);
    return (root / "save" / name).string();
  }
};

Folder& TheFolder() {
  static Folder folder;
  return folder;
}

void FillTenSlots(benchmark::State& state, PictureCache* cache) {
  TheFolder();
  pictureCache = cache;
  SaveLoadMenu menu(SaveLoadMenu::kLoadMode);
  if (menu.Page() != 1 || !menu.IsUsed(9)) state.SkipWithError("the slots are not used");
  for (auto _ : state) {
    for (int s = 0; s < SaveLoadMenu::kSlotCount; ++s) menu.initItem(s);
    benchmark::DoNotOptimize(menu.Canvas().Bits());
  }
  pictureCache = nullptr;
}

void BM_FillTenSlots(benchmark::State& state) {
  PictureCache cache;
  FillTenSlots(state, &cache);
}
BENCHMARK(BM_FillTenSlots)->Unit(benchmark::kMicrosecond);

void BM_FillTenSlotsDecodingAll(benchmark::State& state) { FillTenSlots(state, nullptr); }
BENCHMARK(BM_FillTenSlotsDecodingAll)->Unit(benchmark::kMicrosecond);

// The thumbnails of the page the peers decode: slots 10 to 19.
std::vector<std::string> PageThumbnailPaths() {
  const Folder& folder = TheFolder();
  std::vector<std::string> paths;
  for (int n = 10; n < 20; ++n) paths.push_back(folder.Thumbnail(n));
  return paths;
}

void BM_LibpngTenThumbnails(benchmark::State& state) {
  const std::vector<std::string> paths = PageThumbnailPaths();
  std::vector<uint8_t> pixels;
  for (auto _ : state) {
    for (const std::string& path : paths) {
      png_image image{};
      image.version = PNG_IMAGE_VERSION;
      if (!png_image_begin_read_from_file(&image, path.c_str())) state.SkipWithError("libpng could not read");
      image.format = PNG_FORMAT_BGRA;
      pixels.resize(PNG_IMAGE_SIZE(image));
      png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr);
      benchmark::DoNotOptimize(pixels.data());
    }
  }
}
BENCHMARK(BM_LibpngTenThumbnails)->Unit(benchmark::kMicrosecond);

void BM_SpngTenThumbnails(benchmark::State& state) {
  const std::vector<std::string> paths = PageThumbnailPaths();
  std::vector<uint8_t> pixels;
  for (auto _ : state) {
    for (const std::string& path : paths) {
      if (!bench_pictures::SpngDecodeFile(path.c_str(), pixels)) state.SkipWithError("libspng could not read");
      benchmark::DoNotOptimize(pixels.data());
    }
  }
}
BENCHMARK(BM_SpngTenThumbnails)->Unit(benchmark::kMicrosecond);

// Our reader alone on the same ten files, as the page asks for them (alpha dropped).
void BM_LoadTenThumbnails(benchmark::State& state) {
  const std::vector<std::string> paths = PageThumbnailPaths();
  CImage image;
  for (auto _ : state) {
    for (const std::string& path : paths) {
      if (!image.LoadFile(path, false)) state.SkipWithError("our reader could not read");
      benchmark::DoNotOptimize(image.Bits());
    }
  }
}
BENCHMARK(BM_LoadTenThumbnails)->Unit(benchmark::kMicrosecond);

void BM_BuildWholePage(benchmark::State& state) {
  TheFolder();
  PictureCache cache;
  pictureCache = &cache;
  SaveLoadMenu menu(SaveLoadMenu::kLoadMode);
  for (auto _ : state) {
    menu.init(1, SaveLoadMenu::kLoadMode);
    benchmark::DoNotOptimize(menu.Canvas().Bits());
  }
  pictureCache = nullptr;
}
BENCHMARK(BM_BuildWholePage)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
