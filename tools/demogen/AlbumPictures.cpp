/*
 * Paints the demo's pictures from a description file and writes them as PNG files. Run reads the
 * file into a Description, renders all text, and turns the lists into a plan with one job per
 * output file. The plain scenes are painted first, one for each scene and size; then threads copy
 * a scene, stamp it, shrink it if asked and write it. During that second step the scenes, labels
 * and numbers are shared and must only be read. The gallery's screens come last, on the calling
 * thread, and only if every job succeeded.
 */
#include "tools/demogen/AlbumPictures.h"

#include <png.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>
#include <tuple>
#include <vector>

#include "runtime/image/CImage.h"
#include "tools/demogen/Canvas.h"
#include "tools/demogen/PictureDescription.h"
#include "tools/demogen/Plane.h"
#include "tools/demogen/TextPainter.h"

namespace {

// The painter takes UTF-8, whatever the compiler makes of plain literals.
std::string U8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

constexpr const char* kGothic = "IPAPGothic";
constexpr const char* kMincho = "IPAPMincho";

// Pixels as the PNG wants them: RGB, or RGBA when the picture has alpha.
struct Picture {
  int w = 0, h = 0;
  bool alpha = false;
  std::vector<uint8_t> px;
  int Channels() const { return alpha ? 4 : 3; }
  // Rows are packed without padding and nothing is checked against the bounds. In an RGB picture
  // 800 wide, pixel (10, 2) starts at byte (2 * 800 + 10) * 3 = 4830.
  uint8_t* At(int x, int y) { return px.data() + (size_t(y) * size_t(w) + size_t(x)) * size_t(Channels()); }
};

// coarse: the scenes' colours in steps of four, without the canvas's dither,
// which would make the many pictures large for nothing.
Picture FromCanvas(const Canvas& canvas, bool alpha, bool coarse = false) {
  CImage image;
  canvas.ToImage(image);
  Picture p;
  p.w = image.Width();
  p.h = image.Height();
  p.alpha = alpha;
  p.px.resize(size_t(p.w) * size_t(p.h) * size_t(p.Channels()));
  for (int y = 0; y < p.h; ++y) {
    const uint8_t* s = image.GetPixelAddress(0, y);
    uint8_t* d = p.At(0, y);
    for (int x = 0; x < p.w; ++x, s += 4, d += p.Channels()) {
      // The mask clears the two low bits, and the 2 added before it makes that a rounding to the
      // nearest step: 101 becomes 100, 102 becomes 104. The cap at 255 keeps bright values from
      // wrapping round, so 254 ends at 252.
      const uint8_t keep = coarse ? 0xFC : 0xFF;
      // The source pixel lies in memory as blue, green, red, alpha; the PNG wants red first.
      d[0] = uint8_t((s[2] + (coarse ? 2 : 0) > 255 ? 255 : s[2] + (coarse ? 2 : 0)) & keep);
      d[1] = uint8_t((s[1] + (coarse ? 2 : 0) > 255 ? 255 : s[1] + (coarse ? 2 : 0)) & keep);
      d[2] = uint8_t((s[0] + (coarse ? 2 : 0) > 255 ? 255 : s[0] + (coarse ? 2 : 0)) & keep);
      if (alpha) d[3] = s[3];
    }
  }
  return p;
}

// The part under libpng's long jump: nothing in it changes after setjmp.
bool WriteUnderJump(png_structp png, png_infop info, FILE* f, const Picture& p) {
  // An error in any libpng call below lands here a second time and returns false. The caller still
  // owns png, info and the file and releases them on both ways out.
  if (setjmp(png_jmpbuf(png)) != 0) return false;
  png_init_io(png, f);
  // Speed over size: the demo's pictures are many and flat.
  png_set_compression_level(png, 2);
  // Fixing one filter spares libpng from trying several on each row.
  png_set_filter(png, 0, PNG_FILTER_SUB);
  png_set_IHDR(png, info, png_uint_32(p.w), png_uint_32(p.h), 8, p.alpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < p.h; ++y)
    png_write_row(png, const_cast<png_bytep>(p.px.data() + size_t(y) * size_t(p.w) * size_t(p.Channels())));
  png_write_end(png, info);
  return true;
}

bool WritePng(const std::string& path, const Picture& p) {
  // The picture is written under a temporary name and renamed when complete, so a half-written
  // file does not appear under the final name.
  const std::string temporary = path + ".tmp";
  FILE* f = std::fopen(temporary.c_str(), "wb");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  const bool wrote = png && info && WriteUnderJump(png, info, f, p);
  // Reached on success and failure alike; a struct that was not created is passed as null, which
  // libpng accepts.
  png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
  // fclose stands first so that it runs even when writing failed. Its result counts because the
  // last buffered bytes may only reach the disk here.
  const bool ok = std::fclose(f) == 0 && wrote;
  if (ok && std::rename(temporary.c_str(), path.c_str()) == 0) return true;
  std::remove(temporary.c_str());
  return false;
}

// The 32-bit FNV-1a hash. Written out rather than taken from std::hash, whose values differ
// between libraries, it gives a name the same marks on every run.
uint32_t Hash(const std::string& s) {
  uint32_t h = 2166136261u;
  for (unsigned char c : s) h = (h ^ c) * 16777619u;
  return h;
}

struct Palette {
  const char* stops[3];
  const char* ridge;
  const char* light;
};
// A few painted scenes every picture is a variation of.
const Palette kScenes[] = {
    {{"#1b1034", "#6a2c5a", "#e07a5a"}, "#2a1430", "#ffd0a0"},
    {{"#2a5f9e", "#7fb2d8", "#d8e8c8"}, "#35604a", "#fff8e0"},
    {{"#050818", "#16224a", "#3a4a7a"}, "#0a1020", "#dfe8ff"},
    {{"#3a1a10", "#a0502a", "#f0c070"}, "#402010", "#ffe0a0"},
    {{"#6a8fc0", "#e0b0c8", "#f8e8e0"}, "#806070", "#fff0f0"},
    {{"#8090a8", "#c8d0e0", "#f0f4f8"}, "#707888", "#ffffff"},
};
constexpr int kSceneCount = int(sizeof kScenes / sizeof kScenes[0]);

Colour C(const char* hex) {
  Colour c;
  Colour::Parse(hex, c);
  return c;
}

// Positions and radii are fractions of the width and height, so every size of a scene keeps its
// composition. The layers go from back to front: sky, glow, sun, far ridge, near ridge.
Picture PaintScene(int scene, int w, int h) {
  const Palette& s = kScenes[scene % kSceneCount];
  Canvas canvas(w, h);
  canvas.VerticalGradient({C(s.stops[0]), C(s.stops[1]), C(s.stops[2])});
  Plane glow(w, h);
  glow.AddEllipse(w * 0.72f, h * 0.24f, h * 0.16f, h * 0.16f, h * 0.08f);
  canvas.AddLight(glow, C(s.light), 0.5f);
  Plane sun(w, h);
  sun.AddEllipse(w * 0.72f, h * 0.24f, h * 0.06f, h * 0.06f, 1.0f);
  canvas.Paint(sun, C(s.light), 0.95f);
  Plane far(w, h), near(w, h);
  // The number derived from the scene differs between its two ridges, so they do not share it:
  // scene 2 passes 15 here and 17 for the near one.
  far.AddRidge(h * 0.60f, h * 0.07f, uint32_t(scene * 7 + 1), 1.0f);
  near.AddRidge(h * 0.74f, h * 0.05f, uint32_t(scene * 7 + 3), 1.0f);
  canvas.Paint(far, C(s.ridge), 0.6f);
  canvas.Paint(near, C(s.ridge), 0.95f);
  return FromCanvas(canvas, false, true);
}

// Blends colour (r, g, b) by coverage a (0..1) into pixel d.
void Blend(uint8_t* d, int r, int g, int b, float a) {
  if (a <= 0.0f) return;
  // Coverage above 1 would overshoot the target colour and could leave the byte's range.
  a = std::min(a, 1.0f);
  d[0] = uint8_t(d[0] + (r - d[0]) * a);
  d[1] = uint8_t(d[1] + (g - d[1]) * a);
  d[2] = uint8_t(d[2] + (b - d[2]) * a);
}

void PaintPlane(Picture& p, const Plane& plane, int ox, int oy, int r, int g, int b) {
  for (int y = 0; y < plane.Height(); ++y)
    for (int x = 0; x < plane.Width(); ++x) {
      const int px = x + ox, py = y + oy;
      // Clips to the picture, so a label may hang over any edge or start at a negative offset.
      if (px < 0 || py < 0 || px >= p.w || py >= p.h) continue;
      Blend(p.At(px, py), r, g, b, plane.At(x, y));
    }
}

// A picture's own marks over its scene: a disc placed by its name, a dark
// band with the name, and on pictures larger than the screen a ruler, so a
// scroll shows.
void Stamp(Picture& p, const std::string& name, const Plane* label, const std::map<int, Plane>& numbers) {
  // Position, radius and colour are all cut from this one hash, so equal names get equal discs.
  const uint32_t h = Hash(name);
  // For a picture 800 by 600 the centre falls in x 60..739 and y 60..359. The max keeps the
  // divisor above zero for tiny pictures.
  const int cx = int(60 + h % uint32_t(std::max(p.w - 120, 1))), cy = int(60 + (h >> 12) % uint32_t(std::max(p.h / 2, 1)));
  const int r = 28 + int((h >> 20) % 24);
  const int cr = 80 + int(h % 160), cg = 80 + int((h >> 8) % 160), cb = 80 + int((h >> 16) % 160);
  for (int y = std::max(cy - r - 2, 0); y < std::min(cy + r + 2, p.h); ++y)
    for (int x = std::max(cx - r - 2, 0); x < std::min(cx + r + 2, p.w); ++x) {
      // The edge is softened over one pixel: for r = 30, coverage is 1 up to distance 29.5, one
      // half at 30 and 0 from 30.5. The two spare pixels in the loop bounds leave room for that.
      const float d = std::sqrt(float((x - cx) * (x - cx) + (y - cy) * (y - cy)));
      Blend(p.At(x, y), cr, cg, cb, std::clamp(float(r) + 0.5f - d, 0.0f, 1.0f) * 0.85f);
    }
  // The band fills the bottom 44 rows, or the whole height of a lower picture, and at most the
  // left 800 columns. It is darkened before the label is painted on it.
  const int band = std::min(44, p.h);
  for (int y = p.h - band; y < p.h; ++y)
    for (int x = 0; x < std::min(p.w, 800); ++x) Blend(p.At(x, y), 0, 0, 0, 0.55f);
  if (label) PaintPlane(p, *label, 16, p.h - band + (band - label->Height()) / 2, 255, 250, 235);
  if (p.w > 800)
    for (int x = 0; x < p.w; x += 200) {
      for (int y = 0; y < 24; ++y) Blend(p.At(x, y), 255, 255, 255, 0.9f);
      // Run supplies numbers from 200 to 1400 only, so the marks at 0 and from 1600 on stay
      // without one.
      if (auto n = numbers.find(x); n != numbers.end()) PaintPlane(p, n->second, x + 6, 4, 255, 255, 255);
    }
  if (p.h > 600)
    for (int y = 0; y < p.h; y += 200) {
      for (int x = 0; x < 24 && x < p.w; ++x) Blend(p.At(x, y), 255, 255, 255, 0.9f);
      if (auto n = numbers.find(y); n != numbers.end()) PaintPlane(p, n->second, 6, y + 4, 255, 255, 255);
    }
}

// Averages the block of source pixels behind each target pixel. The result is always RGB; a source
// alpha channel is not carried over.
Picture Shrink(const Picture& p, int w, int h) {
  Picture out;
  out.w = w;
  out.h = h;
  out.px.resize(size_t(w) * size_t(h) * 3);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Going from 800 to 108, target column 0 covers source columns 0 to 6 and column 1 covers 7
      // to 13. Each block begins where the one before ended, so no column is skipped or counted
      // twice. The max keeps at least one source pixel, and so n above zero, when the target is
      // larger.
      const int x0 = x * p.w / w, x1 = std::max((x + 1) * p.w / w, x0 + 1);
      const int y0 = y * p.h / h, y1 = std::max((y + 1) * p.h / h, y0 + 1);
      uint32_t sum[3] = {0, 0, 0}, n = 0;
      for (int yy = y0; yy < y1; ++yy)
        for (int xx = x0; xx < x1; ++xx) {
          const uint8_t* s = const_cast<Picture&>(p).At(xx, yy);
          for (int c = 0; c < 3; ++c) sum[c] += s[c];
          ++n;
        }
      for (int c = 0; c < 3; ++c) out.At(x, y)[c] = uint8_t(sum[c] / n);
    }
  return out;
}

// Runs the jobs on a few threads; false when one failed.
bool RunJobs(const std::vector<std::function<bool()>>& jobs) {
  // Threads draw indexes from this shared counter, so each job runs exactly once, in no fixed
  // order of completion. Jobs must therefore not depend on each other.
  std::atomic<size_t> next{0};
  std::atomic<bool> ok{true};
  // hardware_concurrency may return 0 when the count is unknown; the clamp still gives one thread.
  const unsigned n = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
  std::vector<std::thread> threads;
  for (unsigned t = 0; t < n; ++t)
    threads.emplace_back([&] {
      // A failed job only clears ok; the remaining ones still run.
      for (size_t i; (i = next++) < jobs.size();)
        if (!jobs[i]()) ok = false;
    });
  for (auto& t : threads) t.join();
  return ok;
}

// In each element of entries the first word is a full picture name and the others are endings that
// Run joins to its first five characters. The flags choose which kinds of output are made, so
// lists may be filled without producing files.
struct Description {
  std::vector<std::vector<std::string>> entries;
  std::vector<std::string> extras, wallpapers, black;
  std::set<std::string> wide, tall;
  std::vector<std::pair<int, int>> discSizes;
  bool pictures = false, thumbnails = false, gallery = false, wallthumbs = false;
};

// Adds to d line by line and stops at the first error, leaving in d what was read before it. depth
// is 0 for the file given by the user and 1 for one it includes.
bool Read(const std::string& path, Description& d, std::string& error, int depth = 0) {
  std::ifstream in(path);
  if (!in) {
    error = "cannot read " + path;
    return false;
  }
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    std::vector<std::string> w;
    if (!SplitWords(line, w) || w.empty() || w[0][0] == '#') continue;
    const std::string& k = w[0];
    auto fail = [&](const std::string& what) {
      error = path + ": line " + std::to_string(number) + ": " + what;
      return false;
    };
    if (k == "pictures") d.pictures = true;
    else if (k == "thumbnails") d.thumbnails = true;
    else if (k == "gallery") d.gallery = true;
    else if (k == "wallthumbs") d.wallthumbs = true;
    else if (k == "entry" && w.size() > 1) d.entries.emplace_back(w.begin() + 1, w.end());
    else if (k == "extra" && w.size() == 2) d.extras.push_back(w[1]);
    else if (k == "black" && w.size() == 2) d.black.push_back(w[1]);
    else if (k == "wide" && w.size() == 2) d.wide.insert(w[1]);
    else if (k == "tall" && w.size() == 2) d.tall.insert(w[1]);
    else if (k == "wallpaper" && w.size() > 1) d.wallpapers.insert(d.wallpapers.end(), w.begin() + 1, w.end());
    else if (k == "disc" && w.size() > 1) {
      for (size_t i = 1; i < w.size(); ++i) {
        int x = 0, y = 0;
        // Both numbers must be present and positive: "1600x1200" passes, "1600" does not.
        if (std::sscanf(w[i].c_str(), "%dx%d", &x, &y) != 2 || x <= 0 || y <= 0) return fail("bad size " + w[i]);
        d.discSizes.push_back({x, y});
      }
    } else if (k == "entries" && w.size() == 2 && depth == 0) {
      Description other;
      // The included path is relative to the folder of the including file, not to the working
      // directory.
      const std::string from = (std::filesystem::path(path).parent_path() / w[1]).string();
      if (!Read(from, other, error, depth + 1)) return false;
      // Only entries, wide and tall are taken over; the other file's switches, extras, wallpapers
      // and disc sizes have no effect here. An "entries" line inside the included file is refused
      // through the depth test, which also rules out files including each other for ever.
      d.entries.insert(d.entries.end(), other.entries.begin(), other.entries.end());
      d.wide.insert(other.wide.begin(), other.wide.end());
      d.tall.insert(other.tall.begin(), other.tall.end());
    } else {
      // A known word with the wrong number of arguments ends up here too.
      return fail("unknown step " + k);
    }
  }
  return true;
}

// Plates of the menus' buttons, painted onto a canvas.
struct Button {
  int l, t, r, b;
  std::string caption;
};

void Plates(Canvas& canvas, const std::vector<Button>& buttons, bool lit, int size) {
  TextPainter font(kGothic, size);
  for (const Button& b : buttons) {
    Plane plate(canvas.Width(), canvas.Height());
    plate.AddRoundRect(float(b.l) + 2, float(b.t) + 2, float(b.r) - 2, float(b.b) - 2, 6.0f, 0.7f);
    canvas.Paint(plate, C(lit ? "#f0b850" : "#4a3a30"), lit ? 1.0f : 0.85f);
    Plane text = font.Render(b.caption, 1.0f);
    // Centres the caption on the plate: between 460 and 584 the middle is 522, so a text 80 wide
    // starts at 482.
    const int ox = (b.l + b.r) / 2 - text.Width() / 2, oy = (b.t + b.b) / 2 - text.Height() / 2;
    canvas.Paint(text, C(lit ? "#2a1408" : "#d8c8b0"), 1.0f, ox, oy);
  }
}

void Frames(Canvas& canvas, const std::vector<std::pair<int, int>>& corners, int w, int h) {
  for (auto [x, y] : corners) {
    Plane frame(canvas.Width(), canvas.Height());
    // The frame reaches four pixels beyond the slot on each side, leaving a dark border around a
    // picture of w by h placed at (x, y).
    frame.AddRoundRect(float(x - 4), float(y - 4), float(x + w + 4), float(y + h + 4), 3.0f, 0.7f);
    canvas.Paint(frame, C("#000000"), 0.55f);
  }
}

void Title(Canvas& canvas, int x, int y, const std::string& text, const std::string& sub) {
  TextPainter big(kMincho, 28), small(kGothic, 12);
  canvas.Paint(big.Render(text, 4.0f), C("#ffe9bd"), 1.0f, x, y);
  canvas.Paint(small.Render(sub, 2.0f), C("#e2c27a"), 1.0f, x + 4, y + 40);
}

// Indexes the scene table directly, without the wrap PaintScene has, so scene must be below
// kSceneCount.
Canvas Backdrop(int scene) {
  Canvas canvas(800, 600);
  const Palette& s = kScenes[scene];
  canvas.VerticalGradient({C("#0c0814"), C(s.stops[0]), C("#0c0814")});
  canvas.Vignette(0.4f);
  return canvas;
}

bool WriteGallery(const std::string& out) {
  const std::vector<Button> albumButtons = {
      {460, 545, 584, 600, U8(u8"前のページ")}, {599, 545, 716, 600, U8(u8"次のページ")}, {724, 554, 800, 600, U8(u8"もどる")}};
  // Slots go row by row, three to a row: the sixth, in row 1 and column 2, is at (332, 183).
  std::vector<std::pair<int, int>> albumSlots;
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 3; ++col) albumSlots.push_back({40 + 146 * col, 68 + 115 * row});
  Canvas album = Backdrop(2);
  Title(album, 500, 70, U8(u8"アルバム"), "ALBUM");
  TextPainter note(kGothic, 14);
  album.Paint(note.Render(U8(u8"見た場面の絵が並びます。"), 1.0f), C("#f4e7c9"), 1.0f, 500, 160);
  album.Paint(note.Render(U8(u8"絵をクリックすると大きく見られます。"), 1.0f), C("#f4e7c9"), 1.0f, 500, 186);
  // 108 by 81 is the size Run gives the thumbnails; change both together. The same holds for 170
  // by 127 and 476 by 357 further down.
  Frames(album, albumSlots, 108, 81);
  Plates(album, {albumButtons[2]}, false, 14);
  // Back and Next are plain here: their looks come from cgvButtons.png where a page lies that way.
  Canvas looks = album;
  Plates(looks, {albumButtons[0], albumButtons[1]}, true, 14);
  // The mask covers just the Back and Next rectangles. As the alpha of the copied page it leaves
  // those two lit buttons visible and the rest transparent.
  Plane mask(800, 600);
  mask.AddRoundRect(460, 545, 584, 600, 0.0f, 0.5f);
  mask.AddRoundRect(599, 545, 716, 600, 0.0f, 0.5f);
  mask.Clamp01();
  looks.SetAlpha(mask);

  const std::vector<Button> galleryButtons = {
      {30, 455, 200, 480, U8(u8"前のページ")}, {600, 455, 770, 480, U8(u8"次のページ")}, {24, 550, 180, 575, U8(u8"もどる")}};
  std::vector<std::pair<int, int>> gallerySlots;
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 4; ++col) gallerySlots.push_back({30 + 190 * col, 33 + 144 * row});
  Canvas gallery = Backdrop(3);
  Frames(gallery, gallerySlots, 170, 127);
  Title(gallery, 560, 520, U8(u8"壁紙"), "WALLPAPER");
  // Copied before any plate is painted, so that the lit plates lie on the bare background and not
  // over the plain ones. The select page below does the same.
  Canvas galleryLit = gallery;
  Plates(gallery, galleryButtons, false, 13);
  Plates(galleryLit, galleryButtons, true, 13);

  const std::vector<Button> selectButtons = {
      {550, 115, 776, 150, U8(u8"大きい壁紙 (1600)")}, {550, 160, 776, 195, U8(u8"中くらい (1280)")},
      {550, 210, 776, 245, U8(u8"小さい壁紙 (1024)")}, {550, 280, 776, 310, U8(u8"壁紙に設定する")},
      {570, 330, 626, 370, U8(u8"前")},                {695, 330, 756, 370, U8(u8"次")},
      {550, 390, 776, 425, U8(u8"一覧にもどる")}};
  Canvas select = Backdrop(4);
  Frames(select, {{42, 81}}, 476, 357);
  Title(select, 560, 30, U8(u8"壁紙"), "WALLPAPER");
  TextPainter hint(kGothic, 12);
  select.Paint(hint.Render(U8(u8"大きさをえらんで「壁紙に設定する」"), 1.0f), C("#f4e7c9"), 1.0f, 550, 455);
  select.Paint(hint.Render(U8(u8"ディスクの絵がデスクトップの壁紙になります"), 1.0f), C("#f4e7c9"), 1.0f, 550, 475);
  Canvas selectLit = select;
  Plates(select, selectButtons, false, 14);
  Plates(selectLit, selectButtons, true, 14);

  // The chain stops at the first file that cannot be written.
  return WritePng(out + "/album.png", FromCanvas(album, false)) &&
         WritePng(out + "/cgvButtons.png", FromCanvas(looks, true)) &&
         WritePng(out + "/Wallpaper.png", FromCanvas(gallery, false)) &&
         WritePng(out + "/WallpaperOver.png", FromCanvas(galleryLit, false)) &&
         WritePng(out + "/WallpaperSelect.png", FromCanvas(select, false)) &&
         WritePng(out + "/WallpaperSelectOver.png", FromCanvas(selectLit, false));
}

}  // namespace

bool AlbumPictures::Run(const std::string& descriptionPath, const std::string& outDir, std::string& error) {
  Description d;
  if (!Read(descriptionPath, d, error)) return false;
  std::filesystem::create_directories(outDir);

  // Text first, on this thread: the glyph source is not shared between threads.
  std::map<std::string, Plane> labels;
  TextPainter labelFont(kGothic, 20);
  auto label = [&](const std::string& name, const std::string& text) {
    // The first text given to a name stays, so a wallpaper that shares its name with a picture
    // listed earlier keeps the plain label.
    if (!labels.count(name)) labels[name] = labelFont.Render(text, 1.0f);
  };
  std::map<int, Plane> numbers;
  TextPainter numberFont(kGothic, 13);
  for (int v = 200; v < 1600; v += 200) numbers[v] = numberFont.Render(std::to_string(v), 0.5f);

  // One output file. The scene is painted at w by h and stamped at that size; outW above 0 then
  // asks for a reduction to outW by outH.
  struct Job {
    std::string name;  // without ".png"
    int scene, w, h;
    bool thumbnail;
    std::string file;
    int outW = 0, outH = 0;  // a shrunk copy instead of the picture
  };
  std::vector<Job> plan;
  auto sizeOf = [&](const std::string& name, int& w, int& h) {
    // The two sets work independently: a name in both gives 1600 by 1200.
    w = d.wide.count(name) ? 1600 : 800;
    h = d.tall.count(name) ? 1200 : 600;
  };
  for (size_t e = 0; e < d.entries.size(); ++e) {
    const std::vector<std::string>& entry = d.entries[e];
    // An entry "AB01_a b c" has the prefix "AB01_" and stands for AB01_a, AB01_b and AB01_c.
    const std::string prefix = entry[0].substr(0, 5);
    for (size_t i = 0; i < entry.size(); ++i) {
      const std::string name = i == 0 ? entry[0] : prefix + entry[i];
      // All pictures of an entry share a scene, chosen by the entry's position: entry 7 gets scene
      // 7 % 6 = 1.
      Job j{name, int(e % kSceneCount), 0, 0, false, outDir + "/" + name + ".png"};
      sizeOf(name, j.w, j.h);
      if (d.pictures) plan.push_back(j);
      // Only the entry's first picture gets a thumbnail. The full-size job is already copied into
      // the plan, so j can be altered and added again.
      if (i == 0 && d.thumbnails) {
        j.file = outDir + "/th_" + name + ".png";
        j.outW = 108;
        j.outH = 81;
        plan.push_back(j);
      }
      if (d.pictures || (i == 0 && d.thumbnails)) label(name, name);
    }
  }
  for (size_t i = 0; i < d.extras.size() && d.pictures; ++i) {
    Job j{d.extras[i], int(i % kSceneCount), 0, 0, false, outDir + "/" + d.extras[i] + ".png"};
    sizeOf(d.extras[i], j.w, j.h);
    plan.push_back(j);
    label(d.extras[i], d.extras[i]);
  }
  for (size_t i = 0; i < d.wallpapers.size(); ++i) {
    const std::string& n = d.wallpapers[i];
    label(n, U8(u8"壁紙 ") + n);
    if (d.wallthumbs) {
      // The two reduced copies of a wallpaper differ in size and in the leading "_" of the larger
      // one's name.
      plan.push_back({n, int(i % kSceneCount), 800, 600, false, outDir + "/" + n + ".png", 170, 127});
      plan.push_back({n, int(i % kSceneCount), 800, 600, false, outDir + "/_" + n + ".png", 476, 357});
    }
    for (auto [w, h] : d.discSizes) {
      // The folder is named by the width alone, so a 1280x1024 picture goes into "1280".
      const std::string folder = outDir + U8(u8"/壁紙/") + std::to_string(w);
      std::filesystem::create_directories(folder);
      plan.push_back({n, int(i % kSceneCount), w, h, false, folder + "/" + n + ".png"});
    }
  }

  // Each scene painted once per size, then shared by its variations.
  std::map<std::tuple<int, int, int>, Picture> scenes;
  // Every key is inserted before the threads start. After that the map itself does not change, and
  // each painting job fills only its own Picture, whose address a std::map keeps stable.
  for (const Job& j : plan) scenes.try_emplace({j.scene, j.w, j.h});
  std::vector<std::function<bool()>> paint;
  for (auto& [key, picture] : scenes) {
    Picture* target = &picture;
    const auto [scene, w, h] = key;
    paint.push_back([target, scene = scene, w = w, h = h] {
      *target = PaintScene(scene, w, h);
      return true;
    });
  }
  if (!RunJobs(paint)) return false;

  std::vector<std::function<bool()>> jobs;
  std::mutex failures;
  std::vector<std::string> failed;
  for (const Job& j : plan) {
    // The job is captured by value because j ends with each turn of the loop. The references are
    // sound because RunJobs joins its threads before these locals go.
    jobs.push_back([&, j] {
      // A copy, since stamping the shared scene would mark every other picture made from it.
      Picture p = scenes.at({j.scene, j.w, j.h});
      auto l = labels.find(j.name);
      Stamp(p, j.name, l == labels.end() ? nullptr : &l->second, numbers);
      // Shrinking comes after the stamp, so the thumbnail shows the same disc and band in small.
      if (j.outW > 0) p = Shrink(p, j.outW, j.outH);
      if (WritePng(j.file, p)) return true;
      // Several jobs may fail at once, and the vector cannot take unguarded additions from
      // different threads.
      std::lock_guard<std::mutex> lock(failures);
      failed.push_back(j.file);
      return false;
    });
  }
  // Black pictures skip the scenes and the stamp: 800 by 600 pixels of zero, with no name on them.
  for (const std::string& name : d.black) {
    jobs.push_back([&, name] {
      Picture p;
      p.w = 800;
      p.h = 600;
      p.px.assign(size_t(800) * 600 * 3, 0);
      return WritePng(outDir + "/" + name + ".png", p);
    });
  }
  bool ok = RunJobs(jobs);
  if (ok && d.gallery) ok = WriteGallery(outDir);
  // failed lists planned pictures in the order they failed, not in plan order. It is empty when a
  // black picture or a gallery page was the cause, and the message then names only the folder.
  if (!ok) error = failed.empty() ? "cannot write the pictures into " + outDir : "cannot write " + failed[0];
  return ok;
}
