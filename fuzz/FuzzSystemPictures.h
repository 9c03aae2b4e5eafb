// The system archive (4) of the fuzz targets that run a story: the pictures
// the engine, its panel, backlog, choices and screen effects load, at the
// sizes the story's own have. A picture missing from an archive stands in
// at the screen's size, so without these every input would pay for a dozen
// screen-sized pictures (fifty of them for a snow effect's flakes). They are
// flat, and stored as palette pictures: an input that sets up a panel decodes
// its window, which as a 32-bit picture took a third of the input's time.
#pragma once
#include <png.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/FuzzArchives.h"
#include "fuzz/FuzzFiles.h"
#include "runtime/archive/Archives.h"
#include "runtime/archive/PazWriter.h"
#include "runtime/image/PictureCache.h"
#include "tests/support/BytesSource.h"
#include "tests/story/message/PanelFixture.h"

namespace fuzz_files {

// Every libpng call of the write, under one jump buffer; false when libpng
// gave up.
inline bool WritePaletteUnderJump(png_structp write, png_infop info, int w, int h,
                                  const std::vector<png_color>& palette, const std::vector<png_byte>& alphas,
                                  const std::vector<uint8_t>& indices, std::vector<uint8_t>& out) {
  if (setjmp(png_jmpbuf(write))) return false;
  png_set_write_fn(
      write, &out,
      [](png_structp p, png_bytep data, png_size_t n) {
        auto* to = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(p));
        to->insert(to->end(), data, data + n);
      },
      nullptr);
  png_set_IHDR(write, info, png_uint_32(w), png_uint_32(h), 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(write, info, palette.data(), int(palette.size()));
  png_set_tRNS(write, info, alphas.data(), int(alphas.size()), nullptr);
  png_set_filter(write, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_write_info(write, info);
  for (int y = 0; y < h; ++y) png_write_row(write, indices.data() + size_t(y) * size_t(w));
  png_write_end(write, info);
  return true;
}

// The picture of `png` as an 8-bit palette PNG with its alphas, when it has at
// most 256 colours; the same bytes otherwise. Decoded, the two are the same
// picture (checked).
inline std::vector<uint8_t> AsPalettePng(const std::vector<uint8_t>& png) {
  // Read as an archive entry is.
  auto load = [](const std::vector<uint8_t>& bytes, CImage& picture) {
    sound_test::BytesSource entry(bytes);
    return picture.LoadPNGStream(&entry, true) && picture.BitsPerPixel() == 32;
  };
  CImage picture;
  if (!load(png, picture)) return png;
  const int w = picture.Width(), h = picture.Height();
  std::vector<uint32_t> colours;
  std::vector<uint8_t> indices(size_t(w) * size_t(h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint32_t v = picture.GetPixelRaw(x, y);  // stored B, G, R, A
      size_t i = 0;
      while (i < colours.size() && colours[i] != v) ++i;
      if (i == colours.size()) {
        if (colours.size() == 256) return png;
        colours.push_back(v);
      }
      indices[size_t(y) * size_t(w) + size_t(x)] = static_cast<uint8_t>(i);
    }
  std::vector<png_color> palette;
  std::vector<png_byte> alphas;
  for (uint32_t v : colours) {
    palette.push_back({png_byte(v >> 16), png_byte(v >> 8), png_byte(v)});
    alphas.push_back(png_byte(v >> 24));
  }
  std::vector<uint8_t> out;
  png_structp write = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = write ? png_create_info_struct(write) : nullptr;
  const bool written = info && WritePaletteUnderJump(write, info, w, h, palette, alphas, indices, out);
  png_destroy_write_struct(&write, &info);
  if (!written) return png;
  CImage again;
  if (!load(out, again) || again.Width() != w || again.Height() != h ||
      std::memcmp(again.Bits(), picture.Bits(), size_t(w) * size_t(h) * 4) != 0)
    std::abort();
  return out;
}

inline std::vector<PazWriterEntry> SystemPictureEntries() {
  const std::filesystem::path scratch = std::filesystem::path(Directory()) / "scratch.png";
  std::vector<PazWriterEntry> entries = panel_fixture::PanelPictures(scratch);
  const struct {
    const char* name;
    int w, h;
  } pictures[] = {
      {"backlogGauge.png", 18, 144}, {"ball.png", 14, 14},          {"SelectBlur.png", 520, 44},
      {"SelectFocus.png", 520, 44},  {"SelectActive.png", 520, 44}, {"snowS.png", 6, 6},
      {"snowM.png", 10, 10},         {"snowL.png", 16, 16},         {"crossing1.png", 180, 151},
      {"crossing2.png", 164, 140},
  };
  CImage p;
  for (const auto& picture : pictures) {
    panel_fixture::Flat(p, picture.w, picture.h, 0xC0C0C0, 200);
    entries.push_back({picture.name, panel_fixture::PngBytes(p, scratch)});
  }
  for (PazWriterEntry& entry : entries) entry.data = AsPalettePng(entry.data);
  return entries;
}

// The program keeps its small archive pictures decoded from one story to
// the next; so do the inputs here. Once a process.
inline void KeepPicturesDecoded() {
  static PictureCache kept;
  pictureCache = &kept;
}

// The archives prepared (FuzzArchives.h) and archive 4 holding the pictures,
// kept decoded; once a process.
inline void PrepareSystemPictures() {
  static const bool ready = [] {
    PrepareArchives();
    const std::string sys = Directory() + ArchiveName(ArchiveId::kSystem);
    std::string error;
    if (!WritePazPart(sys + ".paz", SystemPictureEntries(), PazWriterOptions{}, &error)) std::abort();
    GetArchive(ArchiveId::kSystem)->Close();
    if (!GetArchive(ArchiveId::kSystem)->Open(sys.c_str())) std::abort();
    KeepPicturesDecoded();
    return true;
  }();
  (void)ready;
}

}  // namespace fuzz_files
