#include "runtime/stores/ScriptLoad.h"

#include <libdeflate.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "runtime/io/FileReader.h"
#include "runtime/io/ZInflator.h"
#include "runtime/stores/LineEnds.h"

namespace {
// The file is read and inflated in blocks of this size.
constexpr uint32_t kLineBufferSize = 64 * 1024;

// A file read whole is at most this large: a quarter of the body's bound,
// as a save's lines pack several to one; a larger one is read as a stream.
constexpr uint64_t kMaxWholeFileBytes = ScriptLoad::kMaxBodyBytes / 4;
// The first room a whole body is inflated into, as a multiple of the packed
// stream: a save's lines pack well under this, so one pass mostly does; a
// body that does not fit is inflated again into the body's bound.
constexpr size_t kFirstRoomFactor = 64;
constexpr size_t kLeastRoom = 64 * 1024;
// The first byte of a zlib stream with the full window, as every save's
// stream has: one with a smaller window is read as a stream, whose inflater
// holds it to that window.
constexpr uint8_t kFullWindowStream = 0x78;
// Bytes after a whole body, so that a line end is looked for sixteen bytes
// at a time up to the body's end and past it.
constexpr size_t kBodyPadding = ScriptLoad::kRestPadding;
static_assert(kBodyPadding >= 16);

struct DecompressorFree {
  void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

// The first LF, CR or zero byte in [begin, end), or end; sixteen or eight
// bytes at a time, as most lines are short and a byte loop costs more than
// the line. No read passes end.
[[gnu::always_inline]] inline const char* FindLineEnd(const char* begin, const char* end) {
  constexpr uint64_t kOnes = 0x0101010101010101ull;
  constexpr uint64_t kHighs = 0x8080808080808080ull;
  // The lowest set bit marks the first zero byte exactly (little-endian).
  auto zeroBytes = [](uint64_t v) { return (v - kOnes) & ~v & kHighs; };
  const char* p = begin;
#if defined(__SSE2__)
  // Most lines end within their first sixteen bytes: one step finds them.
  for (; end - p >= 16; p += 16) {
    const unsigned mask = line_ends::In16(p);
    if (mask != 0) return p + std::countr_zero(mask);
  }
#endif
  if constexpr (std::endian::native == std::endian::little) {
    for (; end - p >= 8; p += 8) {
      uint64_t word;
      std::memcpy(&word, p, 8);
      const uint64_t hits = zeroBytes(word) | zeroBytes(word ^ (kOnes * '\n')) | zeroBytes(word ^ (kOnes * '\r'));
      if (hits != 0) return p + std::countr_zero(hits) / 8;
    }
  }
  while (p != end && !line_ends::IsLineEnd(*p)) ++p;
  return p;
}

// The first LF, CR or zero byte from begin on, where the bytes are known to
// hold one within reach of whole sixteen-byte reads, as a padded body does.
[[gnu::always_inline]] inline const char* FindPaddedLineEnd(const char* begin) {
#if defined(__SSE2__)
  for (const char* p = begin;; p += 16) {
    const unsigned mask = line_ends::In16(p);
    if (mask != 0) return p + std::countr_zero(mask);
  }
#else
  const char* p = begin;
  while (!line_ends::IsLineEnd(*p)) ++p;
  return p;
#endif
}

// Raw header bytes up to and without the next zero byte; false at the file's
// end and past the header's bound.
bool ReadHeaderString(ZInflator& inflator, std::string& out) {
  for (;;) {
    char c = 0;
    if (inflator.ReadRaw(&c, 1) != 1) return false;
    if (c == '\0') return true;
    if (out.size() == ScriptLoad::kMaxHeaderBytes) return false;
    out.push_back(c);
  }
}

// The same for a header in memory, taking the string and its zero byte from
// the front of rest; false for any header the byte reader would not take.
bool TakeHeaderString(std::string_view& rest, std::string& out) {
  const size_t zero = rest.substr(0, ScriptLoad::kMaxHeaderBytes + 1).find('\0');
  if (zero == std::string_view::npos) return false;
  out.assign(rest.substr(0, zero));
  rest.remove_prefix(zero + 1);
  return true;
}
}  // namespace

ScriptLoad::ScriptLoad() = default;

ScriptLoad::~ScriptLoad() { Close(); }

bool ScriptLoad::OpenWhole(const std::string& fileName, std::string& identifier) {
  FileReader reader;
  if (!reader.Open(fileName)) return false;
  const uint64_t size = reader.OpenedSize();
  if (size > kMaxWholeFileBytes) return false;
  const auto file = std::make_unique_for_overwrite<char[]>(static_cast<size_t>(size));
  if (reader.Read(file.get(), static_cast<uint32_t>(size)) != static_cast<int32_t>(size)) return false;
  reader.Close();
  std::string_view rest(file.get(), static_cast<size_t>(size));
  std::string comment;
  // The identifier, the comment and the four route bytes, then the stream.
  if (!TakeHeaderString(rest, identifier) || !TakeHeaderString(rest, comment) || rest.size() < 4) return false;
  rest.remove_prefix(4);
  if (rest.empty() || static_cast<uint8_t>(rest[0]) != kFullWindowStream) return false;
  const std::unique_ptr<libdeflate_decompressor, DecompressorFree> decompressor(libdeflate_alloc_decompressor());
  if (!decompressor) return false;
  size_t room = std::min(kMaxBodyBytes, std::max(kLeastRoom, rest.size() * kFirstRoomFactor));
  for (;;) {
    auto body = std::make_shared_for_overwrite<char[]>(room + kBodyPadding);
    size_t made = 0;
    // Trusted only whole: the stream checked to its end, checksum and all.
    const libdeflate_result r =
        libdeflate_zlib_decompress(decompressor.get(), rest.data(), rest.size(), body.get(), room, &made);
    if (r == LIBDEFLATE_SUCCESS) {
      // Zero bytes after the body: a line end a search always meets.
      std::memset(body.get() + made, 0, kBodyPadding);
      whole_ = std::move(body);
      wholeSize_ = made;
      break;
    }
    if (r != LIBDEFLATE_INSUFFICIENT_SPACE || room == kMaxBodyBytes) return false;
    room = kMaxBodyBytes;
  }
  comment_ = std::move(comment);
  wholeAt_ = 0;
  lines_ = 0;
  open_ = true;
  return true;
}

bool ScriptLoad::Open(const std::string& fileName, std::string& identifier) {
  AssignName(fileName);
  Close();
  identifier.clear();
  comment_.clear();
  if (OpenWhole(fileName, identifier)) return true;
  identifier.clear();
  inflator_ = std::make_unique<ZInflator>(static_cast<int32_t>(kLineBufferSize));
  if (!inflator_->Open(fileName.c_str()) || !ReadHeaderString(*inflator_, identifier) ||
      !ReadHeaderString(*inflator_, comment_)) {
    inflator_.reset();
    return false;
  }
  uint8_t route[4];
  inflator_->ReadRaw(route, sizeof route);
  buffer_.assign(kLineBufferSize, '\0');
  cursor_ = 0;
  filled_ = 0;
  bodyBytes_ = 0;
  lines_ = 0;
  open_ = true;
  return true;
}

bool ScriptLoad::Refill() {
  cursor_ = 0;
  filled_ = 0;
  // A step that only takes input (the stream's header, a block's tables)
  // gives nothing; each such step reads on in the file, so this ends.
  while (filled_ == 0 && !inflator_->AtEnd()) filled_ = inflator_->inflate(buffer_.data(), kLineBufferSize);
  bodyBytes_ += filled_;
  if (bodyBytes_ > kMaxBodyBytes) {
    Close();
    return false;
  }
  return filled_ != 0;
}

bool ScriptLoad::ReadLine(std::string& line) {
  std::string_view view;
  const bool read = ReadLineView(view);
  line.assign(view);
  return read;
}

[[gnu::noinline]] bool ScriptLoad::ReadWholeLineView(std::string_view& line) {
  // The same lines, ends and bounds as a stream gives them.
  line = {};
  if (lines_ == kMaxLines) {
    Close();
    return false;
  }
  ++lines_;
  const char* begin = whole_.get() + wholeAt_;
  const char* end = whole_.get() + wholeSize_;
  const char* stop = FindLineEnd(begin, end);
  const size_t length = static_cast<size_t>(stop - begin);
  if (length > kMaxLineBytes) {
    Close();
    return false;
  }
  line = std::string_view(begin, length);
  if (stop == end) {
    // The last line without its end, or nothing more.
    wholeAt_ = wholeSize_;
    return false;
  }
  wholeAt_ += length + 1;
  return true;
}

bool ScriptLoad::ReadLineView(std::string_view& line) {
  if (whole_) {
    // An ended line within the bounds, nearly every line, at once; any
    // other read goes through every rule.
    const char* begin = whole_.get() + wholeAt_;
    const char* end = whole_.get() + wholeSize_;
    const char* stop = FindPaddedLineEnd(begin);
    const size_t length = static_cast<size_t>(stop - begin);
    if (stop >= end || length > kMaxLineBytes || lines_ == kMaxLines) return ReadWholeLineView(line);
    ++lines_;
    wholeAt_ += length + 1;
    line = std::string_view(begin, length);
    return true;
  }
  return ReadStreamLineView(line);
}

bool ScriptLoad::PeekRest(std::string_view& rest, size_t& linesLeft) {
  if (!whole_) return false;
  rest = std::string_view(whole_.get() + wholeAt_, wholeSize_ - wholeAt_);
  linesLeft = kMaxLines - lines_;
  return true;
}

void ScriptLoad::SkipRest(size_t bytes, size_t lines) {
  if (!whole_) return;
  wholeAt_ += std::min(bytes, wholeSize_ - wholeAt_);
  lines_ += std::min(lines, kMaxLines - lines_);
}

[[gnu::noinline]] bool ScriptLoad::ReadStreamLineView(std::string_view& line) {
  spill_.clear();
  line = {};
  if (!open_) return false;
  if (lines_ == kMaxLines) {
    // A damaged file: the rest of it is not read as lines.
    Close();
    return false;
  }
  ++lines_;
  for (;;) {
    if (cursor_ == filled_ && !Refill()) {
      line = spill_;
      return false;
    }
    const char* begin = buffer_.data() + cursor_;
    const char* end = buffer_.data() + filled_;
    const char* stop = FindLineEnd(begin, end);
    const size_t length = static_cast<size_t>(stop - begin);
    if (spill_.size() + length > kMaxLineBytes) {
      // A damaged file: the rest of it is not read as lines.
      Close();
      line = spill_;
      return false;
    }
    cursor_ += length;
    if (stop != end) {
      ++cursor_;
      // Most lines lie inside one block: a view of it, no copy.
      if (spill_.empty()) {
        line = std::string_view(begin, length);
      } else {
        spill_.append(begin, length);
        line = spill_;
      }
      return true;
    }
    spill_.append(begin, length);
  }
}

const std::string& ScriptLoad::GetComment() const { return comment_; }

bool ScriptLoad::Close() {
  if (whole_) {
    whole_.reset();
    wholeSize_ = wholeAt_ = 0;
    open_ = false;
  }
  if (!inflator_) return true;
  const bool ok = inflator_->Close();
  inflator_.reset();
  // spill_ stays: a failed read's view shows what it gathered.
  buffer_.clear();
  cursor_ = filled_ = 0;
  open_ = false;
  return ok;
}
