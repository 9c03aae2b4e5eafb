// Filling a page of the save screen with ten used slots (each slot's two
// files opened once, heads read, thumbnails drawn, dates and comments
// printed), each case beside the peer doing the same work:
// - BM_FillTenSlots_ThumbnailsCached fills as the player does, with the
//   program's picture cache: unchanged thumbnail files are read whole and
//   compared, not decoded again. Its peer reads the same files as an expert
//   would (each save's head after its date from fstat, each thumbnail whole
//   into a reused buffer) and compares the thumbnails with kept copies.
// - BM_FillTenSlots_EveryThumbnailDecoded fills without a cache, every
//   thumbnail decoded; the pictures come out as they were, so no slot is
//   drawn again. libpng and libspng each decode the same ten thumbnails
//   straight into memory with the same checks.
// - BM_FillTenSlots_EveryThumbnailChanged fills without a cache from two
//   save folders in turn whose thumbnails differ, so every slot is also
//   drawn again: a page whose pictures all changed, a figure beside libpng.
// Our reader alone on the thumbnails, and the whole page build with its
// pictures, are there for scale.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/InTurns.h"
#include "bench/ReadWholeFile.h"
#include "bench/SpngPeer.h"
#include "menus/overlays/SaveLoadMenu.h"
#include "menus/overlays/SaveSlotHeader.h"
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
    // The second folder holds the same saves with other thumbnails.
    for (const char* folder : {"save", "save2"}) {
      std::filesystem::create_directories(root / folder);
      const int shift = folder[4] == '2' ? 50 : 0;
      for (int n = 10; n < 20; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "embr%04d", n);
        std::ofstream((root / folder / (std::string(name) + ".sav")).string(), std::ios::binary)
            << std::string("Zavell/EMBERWICKLANTERN 1.00\0", 29) << "\x83\x65\x83\x58\x83\x67 " << n
            << std::string("\0\x02\0\0\0\x78\x9c\x03\0\0\0\0\x01", 14);
        CImage thumbnail(100, 75, 32);
        for (int y = 0; y < 75; ++y)
          for (int x = 0; x < 100; ++x)
            thumbnail.SetPixel(x, y, RGB(x * 2 + n + shift, y * 3, (x ^ y) & 0xFF), 255);
        thumbnail.SavePNG((root / folder / (std::string(name) + ".png")).string());
      }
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
    quillmoFDConstants::SaveDirectory = Saves(false);
  }
  std::string Saves(bool second) const { return (root / (second ? "save2" : "save")).string() + "/"; }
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

// The save screen's first page, its ten slots filled again at each step,
// through the picture cache given (none: every thumbnail decoded).
struct TenSlots {
  std::unique_ptr<SaveLoadMenu> menu;
  bool used = false;

  explicit TenSlots(PictureCache* cache) {
    TheFolder();
    pictureCache = cache;
    menu = std::make_unique<SaveLoadMenu>(SaveLoadMenu::kLoadMode);
    used = menu->Page() == 1 && menu->IsUsed(9);
  }
  TenSlots(const TenSlots&) = delete;
  TenSlots& operator=(const TenSlots&) = delete;
  ~TenSlots() {
    menu.reset();
    pictureCache = nullptr;
  }
  void Fill() {
    for (int s = 0; s < SaveLoadMenu::kSlotCount; ++s) menu->initItem(s);
    benchmark::DoNotOptimize(menu->Canvas().Bits());
  }
};

void FillTenSlots(benchmark::State& state, PictureCache* cache) {
  TenSlots slots(cache);
  if (!slots.used) state.SkipWithError("the slots are not used");
  for (auto _ : state) slots.Fill();
}

void BM_FillTenSlots_ThumbnailsCached(benchmark::State& state) {
  PictureCache cache;
  FillTenSlots(state, &cache);
}
BENCHMARK(BM_FillTenSlots_ThumbnailsCached)->Unit(benchmark::kMicrosecond);

void BM_FillTenSlots_EveryThumbnailDecoded(benchmark::State& state) { FillTenSlots(state, nullptr); }
BENCHMARK(BM_FillTenSlots_EveryThumbnailDecoded)->Unit(benchmark::kMicrosecond);

void BM_FillTenSlots_EveryThumbnailChanged(benchmark::State& state) {
  const Folder& folder = TheFolder();
  pictureCache = nullptr;
  SaveLoadMenu menu(SaveLoadMenu::kLoadMode);
  if (menu.Page() != 1 || !menu.IsUsed(9)) state.SkipWithError("the slots are not used");
  bool second = false;
  for (auto _ : state) {
    second = !second;
    quillmoFDConstants::SaveDirectory = folder.Saves(second);
    for (int s = 0; s < SaveLoadMenu::kSlotCount; ++s) menu.initItem(s);
    benchmark::DoNotOptimize(menu.Canvas().Bits());
  }
  quillmoFDConstants::SaveDirectory = folder.Saves(false);
}
BENCHMARK(BM_FillTenSlots_EveryThumbnailChanged)->Unit(benchmark::kMicrosecond);

// The thumbnails of the page the peers decode: slots 10 to 19.
std::vector<std::string> PageThumbnailPaths() {
  const Folder& folder = TheFolder();
  std::vector<std::string> paths;
  for (int n = 10; n < 20; ++n) paths.push_back(folder.Thumbnail(n));
  return paths;
}

// The cached page's peer: each slot's save opened, its time taken from
// fstat as a local date, its head read; each thumbnail read whole and
// compared with the copy kept from the first read.
struct ReadAndCompareTenSlotsFiles {
  std::vector<std::string> thumbnails = PageThumbnailPaths(), saves;
  std::vector<std::vector<uint8_t>> kept;
  std::vector<uint8_t> bytes;
  bool read = true;

  ReadAndCompareTenSlotsFiles() : kept(thumbnails.size()) {
    for (const std::string& t : thumbnails) saves.push_back(t.substr(0, t.size() - 4) + ".sav");
    for (size_t i = 0; i < thumbnails.size(); ++i) read &= bench_pictures::ReadWholeFile(thumbnails[i], kept[i]);
  }
  // False when a file could not be read or a thumbnail changed.
  bool Step() {
    char head[SaveSlotHeader::kMaxHeadBytes];
    bool whole = true;
    size_t same = 0;
    for (size_t i = 0; i < thumbnails.size(); ++i) {
      const int fd = ::open(saves[i].c_str(), O_RDONLY | O_CLOEXEC);
      struct stat st;
      struct tm local;
      whole &= !(fd < 0 || ::fstat(fd, &st) != 0 || localtime_r(&st.st_mtime, &local) == nullptr ||
                 ::read(fd, head, sizeof head) <= 0);
      if (fd >= 0) ::close(fd);
      benchmark::DoNotOptimize(local);
      whole &= bench_pictures::ReadWholeFile(thumbnails[i], bytes);
      same += bytes.size() == kept[i].size() && std::memcmp(bytes.data(), kept[i].data(), bytes.size()) == 0;
    }
    benchmark::DoNotOptimize(same);
    return whole && same == thumbnails.size();
  }
};

void BM_ReadAndCompareTenSlotsFiles(benchmark::State& state) {
  ReadAndCompareTenSlotsFiles peer;
  if (!peer.read) state.SkipWithError("cannot read a thumbnail");
  for (auto _ : state)
    if (!peer.Step()) state.SkipWithError("cannot read a slot's files, or a thumbnail changed");
}
BENCHMARK(BM_ReadAndCompareTenSlotsFiles)->Unit(benchmark::kMicrosecond);

// libpng's simplified reader on the page's ten thumbnails.
struct LibpngTenThumbnails {
  std::vector<std::string> paths = PageThumbnailPaths();
  std::vector<uint8_t> pixels;

  // False when libpng could not read one.
  bool Step() {
    bool whole = true;
    for (const std::string& path : paths) {
      png_image image{};
      image.version = PNG_IMAGE_VERSION;
      if (!png_image_begin_read_from_file(&image, path.c_str())) {
        whole = false;
        continue;
      }
      image.format = PNG_FORMAT_BGRA;
      pixels.resize(PNG_IMAGE_SIZE(image));
      whole &= png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) != 0;
      benchmark::DoNotOptimize(pixels.data());
    }
    return whole;
  }
};

void BM_LibpngTenThumbnails(benchmark::State& state) {
  LibpngTenThumbnails peer;
  for (auto _ : state)
    if (!peer.Step()) state.SkipWithError("libpng could not read");
}
BENCHMARK(BM_LibpngTenThumbnails)->Unit(benchmark::kMicrosecond);

// Each page case and its peer in turns, for the ratio of the two.
template <class Peer>
void FillTenSlotsInTurns(benchmark::State& state, PictureCache* cache) {
  TenSlots slots(cache);
  Peer peer;
  if (!slots.used) state.SkipWithError("the slots are not used");
  bool whole = true;
  bench_turns::RunInTurns(
      state, [&] { slots.Fill(); }, [&] { whole &= peer.Step(); });
  if (!whole) state.SkipWithError("the peer could not read the slots' files");
}

void BM_FillTenSlots_EveryThumbnailDecoded_InTurns(benchmark::State& state) {
  FillTenSlotsInTurns<LibpngTenThumbnails>(state, nullptr);
}
BENCHMARK(BM_FillTenSlots_EveryThumbnailDecoded_InTurns)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_FillTenSlots_ThumbnailsCached_InTurns(benchmark::State& state) {
  PictureCache cache;
  FillTenSlotsInTurns<ReadAndCompareTenSlotsFiles>(state, &cache);
}
BENCHMARK(BM_FillTenSlots_ThumbnailsCached_InTurns)->UseManualTime()->Unit(benchmark::kMicrosecond);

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
