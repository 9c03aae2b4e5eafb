/*
 * Turns a Shift-JIS face name, a cell height and a weight into glyph bitmaps: fontconfig picks the
 * font file, FreeType opens and renders it, and iconv carries text between CP932, UTF-8 and
 * UTF-32. OpenFace asks Resolve for a file, remembered per name and weight, then finds or opens a
 * SizedFace in faces_ and wraps it in a FreeTypeFace. The source and its sized faces share one
 * Library, so FreeType is shut down after the last face is closed. FaceDrawnFor and EnumerateFaces
 * both name a family through ShownFamily and CP932, so their names can be compared.
 */
#include "platform/FreeTypeGlyphSource.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include <iconv.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <unordered_map>

namespace platform {

namespace {

// iconv over a whole string; false when a byte sequence does not convert.
bool Convert(iconv_t cd, const std::string& in, std::string& out) {
  out.clear();
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  // The descriptors are reused, so each conversion starts by clearing the state an earlier,
  // perhaps failed, one left behind.
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  // Four bytes per input byte is the largest growth: a one-byte letter becomes four bytes in
  // UTF-32, a half-width katakana three in UTF-8.
  std::string buffer(in.size() * 4 + 8, '\0');
  char* src = const_cast<char*>(in.data());
  size_t srcLeft = in.size();
  char* dst = buffer.data();
  size_t dstLeft = buffer.size();
  if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) == static_cast<size_t>(-1)) return false;
  if (iconv(cd, nullptr, nullptr, &dst, &dstLeft) == static_cast<size_t>(-1)) return false;
  out.assign(buffer.data(), dst);
  return true;
}

// Ignores case by lowering byte by byte. In the C locale only A-Z change, so the bytes of Japanese
// text in UTF-8 stay whole, and a full-width letter matches only in the case given.
bool Contains(const std::string& text, const char* part) {
  std::string lower(text), needle(part);
  for (auto* s : {&lower, &needle})
    for (char& c : *s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower.find(needle) != std::string::npos;
}

// A font can list several family names, such as an English and a Japanese one, so each is compared
// until the index runs out.
bool HasFamily(FcPattern* pattern, const std::string& family) {
  FcChar8* value = nullptr;
  for (int i = 0; FcPatternGetString(pattern, FC_FAMILY, i, &value) == FcResultMatch; ++i)
    if (FcStrCmpIgnoreCase(value, reinterpret_cast<const FcChar8*>(family.c_str())) == 0) return true;
  return false;
}

bool HasRange(FcCharSet* charset, FcChar32 first, FcChar32 last) {
  for (FcChar32 c = first; c <= last; ++c)
    if (!FcCharSetHasChar(charset, c)) return false;
  return true;
}

// Kanji of everyday text: numbers, days, people, places.
constexpr FcChar32 kCommonKanji[] = {0x4E00, 0x4E8C, 0x4E09, 0x5341, 0x4EBA, 0x5927, 0x5C0F, 0x5B50, 0x5973, 0x65E5,
                                     0x6708, 0x5E74, 0x672C, 0x4E2D, 0x4E0A, 0x4E0B, 0x51FA, 0x5165, 0x898B, 0x8A00,
                                     0x884C, 0x6765, 0x6642, 0x9593, 0x5B66, 0x6821, 0x5148, 0x751F, 0x6F22, 0x5B57};

// Hiragana, katakana and the common kanji.
bool CoversJapanese(FcCharSet* charset) {
  // The null test must come first, as HasRange hands the set straight to fontconfig.
  if (charset == nullptr || !HasRange(charset, 0x3041, 0x3093) || !HasRange(charset, 0x30A1, 0x30F6)) return false;
  return std::all_of(std::begin(kCommonKanji), std::end(kCommonKanji),
                     [&](FcChar32 c) { return FcCharSetHasChar(charset, c) != 0; });
}

bool CoversLatin(FcCharSet* charset) {
  return charset != nullptr && HasRange(charset, 'A', 'Z') && HasRange(charset, 'a', 'z') && HasRange(charset, '0', '9');
}

// The set returned belongs to the pattern: it must not be destroyed here and is valid only as long
// as the pattern lives.
FcCharSet* CharSetOf(FcPattern* pattern) {
  FcCharSet* charset = nullptr;
  return FcPatternGetCharSet(pattern, FC_CHARSET, 0, &charset) == FcResultMatch ? charset : nullptr;
}

// A face a story's text shows with whole: its Japanese and its Latin letters and digits.
bool DrawsJapaneseAndLatin(FcPattern* pattern) {
  FcCharSet* charset = CharSetOf(pattern);
  return CoversJapanese(charset) && CoversLatin(charset);
}

bool IsFixedPitch(FcPattern* pattern) {
  // A font that states no spacing leaves this value as it is and so counts as proportional. Dual
  // spacing, with full-width characters twice as wide as half-width ones, counts as fixed.
  int spacing = FC_PROPORTIONAL;
  FcPatternGetInteger(pattern, FC_SPACING, 0, &spacing);
  return spacing == FC_MONO || spacing == FC_DUAL;
}

// The family name to show (UTF-8): the Japanese one where the font has one.
const FcChar8* ShownFamily(FcPattern* font) {
  FcChar8* value = nullptr;
  FcChar8* chosen = nullptr;
  // Entry k of the language list describes entry k of the family list. The first family is kept in
  // case none is marked Japanese.
  for (int k = 0; FcPatternGetString(font, FC_FAMILY, k, &value) == FcResultMatch; ++k) {
    if (!chosen) chosen = value;
    FcChar8* lang = nullptr;
    if (FcPatternGetString(font, FC_FAMILYLANG, k, &lang) == FcResultMatch &&
        FcStrCmp(lang, reinterpret_cast<const FcChar8*>("ja")) == 0)
      return value;
  }
  return chosen;
}

// What a face name resolves to.
struct Resolution {
  std::string file;
  int index = 0;
  std::string family;  // UTF-8, as ShownFamily gives it
};

// Copies everything out of the pattern, since the callers destroy it soon after. A font without a
// file leaves the resolution untouched, which callers notice by its empty file.
void Take(FcPattern* font, Resolution& out) {
  FcChar8* path = nullptr;
  if (FcPatternGetString(font, FC_FILE, 0, &path) != FcResultMatch) return;
  out.file = reinterpret_cast<const char*>(path);
  out.index = 0;
  FcPatternGetInteger(font, FC_INDEX, 0, &out.index);
  const FcChar8* family = ShownFamily(font);
  out.family = family ? reinterpret_cast<const char*>(family) : "";
}

// Completes a pattern for matching; both substitutions must have run before fontconfig matches or
// sorts. The weight arrives on the 100 to 900 scale and is converted to fontconfig's own, for
// example 400 to 80.
void Prepare(FcPattern* pattern, int weight) {
  FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(weight));
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
}

// Matches a pattern; fills the resolution when the match passes the test.
template <typename Accept>
bool Match(FcPattern* pattern, int weight, Accept accept, Resolution& out) {
  Prepare(pattern, weight);
  FcResult result = FcResultNoMatch;
  // fontconfig answers with the nearest font even when the family asked for is not installed, so
  // the accept test decides whether the match counts.
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  bool ok = false;
  if (match && accept(match)) {
    Take(match, out);
    ok = !out.file.empty();
  }
  if (match) FcPatternDestroy(match);
  // The pattern is used up here whatever the outcome; callers must not touch it again.
  // MatchDrawingBoth does the same.
  FcPatternDestroy(pattern);
  return ok;
}

// The best of fontconfig's order that draws Japanese and Latin, of the pitch
// asked for where one has it.
bool MatchDrawingBoth(FcPattern* pattern, int weight, bool proportional, Resolution& out) {
  Prepare(pattern, weight);
  FcResult result = FcResultNoMatch;
  // The list is left untrimmed (FcFalse): trimming drops fonts that add no new characters, and one
  // of those may be the face with the right pitch.
  FcFontSet* sorted = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
  bool ok = false;
  // The first pass takes only faces of the pitch asked for, the second takes either pitch.
  for (int pass = 0; pass < 2 && !ok && sorted; ++pass) {
    for (int i = 0; i < sorted->nfont && !ok; ++i) {
      FcPattern* font = sorted->fonts[i];
      if (!DrawsJapaneseAndLatin(font)) continue;
      if (pass == 0 && IsFixedPitch(font) == proportional) continue;
      Take(font, out);
      ok = !out.file.empty();
    }
  }
  if (sorted) FcFontSetDestroy(sorted);
  FcPatternDestroy(pattern);
  return ok;
}

int RoundUp4(int v) { return (v + 3) & ~3; }

// fontconfig speaks UTF-8, while plain literals here are compiled to Shift-JIS.
const char* Utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

}  // namespace

// The FreeType library and the iconv descriptors, shared by the source and each SizedFace. A
// descriptor that failed to open stays at -1, which Convert reports as a failure and the
// destructor skips.
struct FreeTypeGlyphSource::Library {
  FT_Library ft = nullptr;
  iconv_t toUtf8 = reinterpret_cast<iconv_t>(-1);
  iconv_t fromUtf8 = reinterpret_cast<iconv_t>(-1);
  iconv_t toUtf32 = reinterpret_cast<iconv_t>(-1);
  Library() {
    FT_Init_FreeType(&ft);
    FcInit();
    toUtf8 = iconv_open("UTF-8", "CP932");
    fromUtf8 = iconv_open("CP932", "UTF-8");
    // Naming the byte order keeps iconv from writing a byte order mark, so one character is
    // exactly four bytes, as CodePoint expects.
    toUtf32 = iconv_open("UTF-32LE", "CP932");
  }
  ~Library() {
    for (iconv_t cd : {toUtf8, fromUtf8, toUtf32})
      if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
    if (ft) FT_Done_FreeType(ft);
  }
  // The Unicode code point of a Shift-JIS character code, 0 when there is none.
  uint32_t CodePoint(uint32_t code) {
    if (code < 0x80) return code;
    // Half-width katakana lie in the same order in both encodings: 0xB1 gives 0xFF61 + 0x10 =
    // 0xFF71.
    if (code >= 0xA1 && code <= 0xDF) return 0xFF61 + (code - 0xA1);
    if (code < 0x100 || code > 0xFFFF) return 0;
    // The lead byte goes first: 0x82A0 becomes the bytes 82 A0 and converts to U+3042.
    std::string in{static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)}, out;
    // A code that is really two single-byte characters, such as 0x4142, gives eight bytes and is
    // refused.
    if (!Convert(toUtf32, in, out) || out.size() != 4) return 0;
    return static_cast<uint8_t>(out[0]) | (static_cast<uint8_t>(out[1]) << 8) |
           (static_cast<uint8_t>(out[2]) << 16) | (static_cast<uint32_t>(static_cast<uint8_t>(out[3])) << 24);
  }
};

// One font file opened at one cell height, with the glyphs rendered so far. Render and the metrics
// rely on Open having succeeded. The destructor closes the face before the library member is
// released.
struct FreeTypeGlyphSource::SizedFace {
  struct Cached {
    GlyphMetrics metrics;
    std::vector<uint8_t> levels;
  };
  // Distinct Shift-JIS codes are few, but the cache is kept bounded all the same.
  static constexpr size_t kMaxCached = 8192;

  std::shared_ptr<Library> library;
  FT_Face face = nullptr;
  FaceMetrics metrics;
  std::unordered_map<uint32_t, Cached> cache;

  ~SizedFace() {
    if (face) FT_Done_Face(face);
  }

  bool Open(const std::string& file, int index, int cellHeight) {
    if (FT_New_Face(library->ft, file.c_str(), index, &face) != 0) {
      face = nullptr;
      return false;
    }
    // From here on a failure leaves the face open for the destructor to close.
    if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0) return false;
    // A cell height is ascent plus descent as the face's own metrics give them.
    double ascent = face->ascender, descent = -face->descender;
    // The Windows ascent and descent of the OS/2 table take precedence where present; version
    // 0xFFFF is FreeType's mark for a missing table.
    if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
        os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
      ascent = os2->usWinAscent;
      descent = os2->usWinDescent;
    }
    if (ascent + descent <= 0) return false;
    // Scales so that ascent plus descent, not the em, fills the cell. With 1000 units per em,
    // ascent 900, descent 300 and a cell of 24, this gives 24 * 1000 / 1200 = 20 pixels per em, an
    // ascent of 18 and a descent of 6.
    const double ppem = cellHeight * static_cast<double>(face->units_per_EM) / (ascent + descent);
    // Sizes are in 1/64 point, and at 72 dpi a point is a pixel: 20 pixels are passed as 1280.
    if (FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(std::lround(ppem * 64.0)), 72, 72) != 0) return false;
    metrics.height = cellHeight;
    metrics.ascent = static_cast<int32_t>(std::lround(ascent * cellHeight / (ascent + descent)));
    // Taken as the remainder, so that rounding cannot break height = ascent + descent.
    metrics.descent = cellHeight - metrics.ascent;
    metrics.maxCharWidth =
        static_cast<int32_t>(std::ceil(face->max_advance_width * ppem / face->units_per_EM));
    return true;
  }

  // The reference holds only until a later call clears the full cache, so callers copy what they
  // need at once.
  const Cached& Render(uint32_t code) {
    auto found = cache.find(code);
    if (found != cache.end()) return found->second;
    if (cache.size() >= kMaxCached) cache.clear();
    // The entry is stored before anything can fail, so a character that cannot be rendered is
    // remembered as blank and not tried again.
    Cached& entry = cache[code];
    const uint32_t cp = library->CodePoint(code);
    const FT_UInt glyph = cp ? FT_Get_Char_Index(face, cp) : 0;
    if (glyph == 0 || FT_Load_Glyph(face, glyph, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0) return entry;
    FT_GlyphSlot slot = face->glyph;
    // The advance is in 1/64 pixel and rounded to the nearest: 672 (10.5) gives 704 >> 6 = 11. It
    // is set before the bitmap is looked at, so a space still moves the pen.
    entry.metrics.cellIncX = static_cast<int16_t>((slot->advance.x + 32) >> 6);
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return entry;
    const FT_Bitmap& bitmap = slot->bitmap;
    if (bitmap.width == 0 || bitmap.rows == 0 || bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) return entry;
    entry.metrics.blackBoxX = bitmap.width;
    entry.metrics.blackBoxY = bitmap.rows;
    entry.metrics.originX = slot->bitmap_left;
    entry.metrics.originY = slot->bitmap_top;
    const int pitch = RoundUp4(static_cast<int>(bitmap.width));
    entry.levels.assign(static_cast<size_t>(pitch) * bitmap.rows, 0);
    // Coverage 0 to 255 is rounded to a level 0 to 4: 31 gives 251 / 255 = 0, 32 gives 255 / 255 =
    // 1, and 128 gives 639 / 255 = 2.
    const int grays = bitmap.num_grays > 1 ? bitmap.num_grays - 1 : 255;
    for (unsigned y = 0; y < bitmap.rows; ++y) {
      const uint8_t* src = bitmap.buffer + static_cast<ptrdiff_t>(y) * bitmap.pitch;
      uint8_t* dst = entry.levels.data() + static_cast<size_t>(y) * pitch;
      for (unsigned x = 0; x < bitmap.width; ++x) dst[x] = static_cast<uint8_t>((src[x] * 4 + grays / 2) / grays);
    }
    return entry;
  }
};

namespace {

// A caller's handle on a SizedFace. Several handles can share one face and its glyph cache, and a
// handle keeps the face open even after the source has dropped it.
class FreeTypeFace : public GlyphFace {
 public:
  explicit FreeTypeFace(std::shared_ptr<FreeTypeGlyphSource::SizedFace> face) : face_(std::move(face)) {}
  FaceMetrics Metrics() const override { return face_->metrics; }
  uint32_t Glyph(uint32_t code, GlyphMetrics& metrics, uint8_t* buffer, uint32_t capacity) override {
    const auto& glyph = face_->Render(code);
    metrics = glyph.metrics;
    const auto size = static_cast<uint32_t>(glyph.levels.size());
    // A missing or short buffer is left untouched while the size is still returned, so a caller
    // can ask for the size first; the second call finds the glyph in the cache.
    if (buffer && size && capacity >= size) std::memcpy(buffer, glyph.levels.data(), size);
    return size;
  }

 private:
  std::shared_ptr<FreeTypeGlyphSource::SizedFace> face_;
};

}  // namespace

FreeTypeGlyphSource::FreeTypeGlyphSource() : library_(std::make_shared<Library>()) {}
FreeTypeGlyphSource::~FreeTypeGlyphSource() = default;

std::string FreeTypeGlyphSource::ResolveFile(const std::string& name, int weight, int* indexOut) {
  const Resolved& r = Resolve(name, weight);
  if (indexOut) *indexOut = r.index;
  return r.file;
}

// Tries the named family, then the IPA faces of its style, then any face that draws Japanese and
// Latin. The answer is kept even when nothing was found, so fontconfig is asked once per name and
// weight. The reference stays valid because map nodes do not move and resolved_ is never emptied.
const FreeTypeGlyphSource::Resolved& FreeTypeGlyphSource::Resolve(const std::string& name, int weight) {
  const auto key = std::make_pair(name, weight);
  if (auto known = resolved_.find(key); known != resolved_.end()) return known->second;
  std::string utf8;
  Resolution found;
  // A name that does not convert leaves utf8 empty, which skips the exact match and falls back to
  // proportional gothic.
  Convert(library_->toUtf8, name, utf8);
  auto exact = [](const std::string& family) {
    return [family](FcPattern* match) { return HasFamily(match, family); };
  };
  auto family = [](const std::string& f) {
    return FcPatternBuild(nullptr, FC_FAMILY, FcTypeString, f.c_str(), nullptr);
  };
  bool ok = !utf8.empty() && Match(family(utf8), weight, exact(utf8), found);
  if (!ok) {
    // Windows faces are not installed here: take a Japanese face of the same
    // style, mincho or gothic, proportional or fixed.
    const bool mincho = Contains(utf8, Utf8(u8"明朝")) || Contains(utf8, "mincho") || Contains(utf8, "serif");
    // For example ＭＳ Ｐ明朝 holds both 明朝 and the full-width Ｐ, so IPAPMincho is tried before
    // IPAMincho.
    const bool proportional = utf8.empty() || Contains(utf8, Utf8(u8"Ｐ")) || Contains(utf8, "pgothic") ||
                              Contains(utf8, "pmincho") || Contains(utf8, " ui");
    std::vector<std::string> candidates =
        mincho ? std::vector<std::string>{"IPAMincho", "IPAPMincho"} : std::vector<std::string>{"IPAGothic", "IPAPGothic"};
    if (proportional) std::swap(candidates[0], candidates[1]);
    for (const auto& c : candidates)
      if ((ok = Match(family(c), weight, exact(c), found))) break;
    if (!ok) {
      // Any other Japanese face of the style; one without Latin letters
      // would lose every letter and digit of the story.
      FcPattern* generic = FcPatternBuild(nullptr, FC_FAMILY, FcTypeString, mincho ? "serif" : "sans-serif",
                                          FC_LANG, FcTypeString, "ja", nullptr);
      ok = MatchDrawingBoth(generic, weight, proportional, found);
    }
  }
  Resolved& r = resolved_[key];
  if (ok) {
    r.file = found.file;
    r.index = found.index;
    if (!Convert(library_->fromUtf8, found.family, r.face)) r.face.clear();
  }
  return r;
}

std::string FreeTypeGlyphSource::FaceDrawnFor(const std::string& name) {
  // The family does not change with the weight; the text's usual one is asked.
  return Resolve(name, kTextWeight).face;
}

std::unique_ptr<GlyphFace> FreeTypeGlyphSource::OpenFace(const std::string& name, int cellHeight, int weight) {
  if (cellHeight < 1 || cellHeight > 1024) return nullptr;
  int index = 0;
  const std::string file = ResolveFile(name, weight, &index);
  if (file.empty()) return nullptr;
  // The weight is not part of the key: two weights that resolve to the same file and index share
  // one face.
  auto key = std::make_tuple(file, index, cellHeight);
  auto& slot = faces_[key];
  if (!slot) {
    auto face = std::make_shared<SizedFace>();
    face->library = library_;
    if (!face->Open(file, index, cellHeight)) {
      // Indexing the map has already made an empty slot, which must not stay behind.
      faces_.erase(key);
      return nullptr;
    }
    // In the sweep below a use count of 1 means that only the map holds the face. Faces in use
    // stay, so the map can grow beyond kKeptFaces.
    slot = face;
    // Faces nobody holds any more are let go once there are many.
    if (faces_.size() > kKeptFaces)
      for (auto it = faces_.begin(); it != faces_.end();)
        it = it->second.use_count() == 1 && it->first != key ? faces_.erase(it) : std::next(it);
  }
  return std::make_unique<FreeTypeFace>(faces_[key]);
}

std::vector<FaceInfo> FreeTypeGlyphSource::EnumerateFaces() {
  std::vector<FaceInfo> faces;
  FcPattern* pattern = FcPatternBuild(nullptr, FC_LANG, FcTypeString, "ja", FC_SCALABLE, FcTypeBool, FcTrue, nullptr);
  // The listed fonts carry only the properties named here; anything more read in the loop must be
  // added to this list.
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_FAMILYLANG, FC_SPACING, FC_FONTFORMAT, FC_CHARSET, nullptr);
  FcFontSet* set = FcFontList(nullptr, pattern, objects);
  std::set<std::string> seen;
  for (int i = 0; set && i < set->nfont; ++i) {
    FcPattern* font = set->fonts[i];
    FcCharSet* charset = CharSetOf(font);
    if (!CoversJapanese(charset)) continue;
    const FcChar8* chosen = ShownFamily(font);
    std::string name;
    // A family that CP932 cannot express is left out, as names are passed to this source in that
    // encoding.
    if (!chosen || !Convert(library_->fromUtf8, reinterpret_cast<const char*>(chosen), name) || name.empty())
      continue;
    // Styles of one family can be listed separately; the first that gets this far supplies the
    // flags.
    if (!seen.insert(name).second) continue;
    FaceInfo info;
    info.name = name;
    info.fixedPitch = IsFixedPitch(font);
    info.coversLatin = CoversLatin(charset);
    FcChar8* format = nullptr;
    if (FcPatternGetString(font, FC_FONTFORMAT, 0, &format) == FcResultMatch)
      info.trueType = FcStrCmp(format, reinterpret_cast<const FcChar8*>("TrueType")) == 0 ||
                      FcStrCmp(format, reinterpret_cast<const FcChar8*>("CFF")) == 0;
    faces.push_back(info);
  }
  // Orders by the bytes of the CP932 name, so the list does not depend on fontconfig's order.
  std::sort(faces.begin(), faces.end(), [](const FaceInfo& a, const FaceInfo& b) { return a.name < b.name; });
  if (set) FcFontSetDestroy(set);
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  return faces;
}

namespace {
GlyphSource* chosenSource = nullptr;
}

// The system source is made only when it is first needed with no other set, and then stays, with
// its caches, until the program ends.
GlyphSource& CurrentGlyphSource() {
  if (chosenSource) return *chosenSource;
  static std::unique_ptr<FreeTypeGlyphSource> system;
  if (!system) system = std::make_unique<FreeTypeGlyphSource>();
  return *system;
}

// The pointer is not owned: the source must outlive its use here, until another or null is set.
void SetGlyphSource(GlyphSource* source) { chosenSource = source; }

}  // namespace platform

// fontconfig's configuration parser loses a few bytes once per process; the
// leak checker is told so that it keeps watching everything else.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUILLMO_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define QUILLMO_ASAN 1
#endif
#ifdef QUILLMO_ASAN
// LeakSanitizer looks this function up by name, hence the C linkage; leaks whose stack passes
// through the named library are not reported.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
#endif
