// One entry's lines as a load looks them over, where they are one run of a
// save's body that stays: what decides at the entry's "ZZ" whether it can be
// deferred, which it can when a load would build it without a word in the
// log, as a new ordinary entry within the caps.
//
// The run keeps views of the body it is made with, which it does not own:
// the body must outlive it. Main thread only, as the backlog's load that
// holds it. TakeLines and TakeRepeatedEntry read up to fifteen bytes past the
// end they are given (kRestPadding), as a save's padded body allows. What
// the load calls for each line or entry is defined here, in the class, so
// that its loops inline it; what runs once for a stage is in the .cpp.
#pragma once
#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "runtime/stores/LineEnds.h"
#include "runtime/stores/ScriptLoad.h"
#include "story/engine/Backlog.h"
#include "story/engine/BacklogEntry.h"
#include "story/engine/BacklogLines.h"
#include "story/script/PanelMode.h"
#include "story/script/ScriptEngineContext.h"

class BacklogEntryRun {
 public:
  explicit BacklogEntryRun(std::string_view body)
      : bodyBegin_(reinterpret_cast<uintptr_t>(body.data())), bodyEnd_(bodyBegin_ + body.size()) {}

  // Takes the entry's next line; false, taking nothing, for a line that is
  // not the next of the run in the body or is longer than a read gives. The
  // lines a split of the body gives follow one another.
  [[gnu::always_inline]] bool Take(std::string_view line, bool split) {
    const char* const p = line.data();
    const size_t n = line.size();
    if (!begin_ || !split) {
      const uintptr_t at = reinterpret_cast<uintptr_t>(p);
      // Lines of the run follow one another in the body, one line end between them.
      if (!begin_ ? at < bodyBegin_ : p != end_ + 1 || !backlog_lines::IsLineEnd(*end_)) return false;
      if (at > bodyEnd_ || n > bodyEnd_ - at || n > ScriptLoad::kMaxLineBytes) return false;
      if (!begin_) begin_ = p;
    }
    end_ = p + n;
    // Keys are two letters ("L0"), three (the context's tags) or five (a
    // place's), the TAB right after: most lines are read at a glance. A key
    // is the text up to the first TAB, so the shorter keys come first.
    if (n >= 3 && p[2] == '\t') {
      if (p[0] == 'L') {
        if (p[1] == 'C') count_ = line.substr(3);
        if (p[1] == '0') {
          number_ = line.substr(3);
          hasNumber_ = true;
        }
      }
    } else if (n >= 4 && p[3] == '\t') {
      TakeTag(line, 3);
    } else if (n >= 6 && p[5] == '\t') {
      TakeTag(line, 5);
    }
    return true;
  }
  // Takes, as Take would, the split lines at the front of [p, end) of a
  // run, the first of them beginning it where Take would (one that does
  // not open as the end line does): lines ended inside the whole 64-byte
  // windows from p that end holds, of three bytes to the most a read
  // gives, and of those opening as the end line does only the short ones
  // with a key (so neither "ZZ" nor the end line). Nothing where the rest
  // could hold more than max lines. Stops before any other line. Returns
  // where the lines taken end, past their ends; lines: how many. Up to
  // fifteen bytes past end are read (kRestPadding). Every line end counts
  // in a window: the stage lines that repeat are compared, not looked over,
  // so the few bytes looked over cost less than a pass over the whole body
  // to tell whether its lines end at LFs alone.
  [[gnu::always_inline]] const char* TakeLines(const char* p, const char* end, size_t max, size_t& lines) {
    size_t taken = 0;
#if defined(__SSE2__)
    if constexpr (std::endian::native == std::endian::little) {
      // A line taken holds four bytes at the least with its end.
      if (end - p >= 64 && static_cast<size_t>(end - p) / 4 < max) {
        // The window the last call ended in, where p lies inside it and it
        // lies whole inside end: its line ends before p are of lines taken.
        const char* base = window_;
        uint64_t ends;
        if (base != nullptr && p >= base && p - base < 64 && end - base >= 64) {
          const unsigned skip = static_cast<unsigned>(p - base);
          ends = windowEnds_ >> skip << skip;
        } else {
          base = p;
          ends = Window(base);
        }
        // The entry's own lines are counted from its first: past them its
        // stage's lines may repeat the last entry's.
        const size_t ownLines = begin_ ? 0 : kOwnLines;
        if (!begin_) {
          if (ends == 0 && !NextWindow(base, ends, p, end)) {
            lines = 0;
            return p;
          }
          const char* const stop = base + static_cast<uint32_t>(std::countr_zero(ends));
          ends &= ends - 1;
          const size_t n = static_cast<size_t>(stop - p);
          if (n < 3 || *p == backlog_lines::kEndLine[0] || !Take(std::string_view(p, n), true)) {
            lines = 0;
            return p;
          }
          ++taken;
          p = stop + 1;
        }
        for (;;) {
          if (ends == 0 && !NextWindow(base, ends, p, end)) break;
          // A line's end comes from the bits, not from its start.
          const char* const stop = base + static_cast<uint32_t>(std::countr_zero(ends));
          ends &= ends - 1;
          const size_t n = static_cast<size_t>(stop - p);
          // Three to fifteen bytes, at one comparison.
          if (n - 3 < 13) [[likely]] {
            if (!TakeShort(p, n)) break;
          } else {
            if (n < 3 || n > ScriptLoad::kMaxLineBytes || *p == backlog_lines::kEndLine[0]) break;
            Take(std::string_view(p, n), true);
          }
          ++taken;
          p = stop + 1;
          if (taken == ownLines) [[unlikely]] {
            ownEnd_ = p;
            const size_t repeated = TakeRepeat(p, end, max - taken);
            if (repeated != 0) {
              taken += repeated;
              p += repeat_.bytes;
              // On from the lines after them, in whole windows, as long as
              // the rest cannot hold more lines than allowed.
              if (end - p < 64 || static_cast<size_t>(end - p) / 4 >= max - taken) break;
              base = p;
              ends = Window(base);
            }
          }
        }
        // The last line taken ends right before p.
        if (taken != 0) end_ = p - 1;
      }
    }
#endif
    lines = taken;
    return p;
  }
  // True, with the entry's number, when the entry can be deferred after last.
  bool Deferrable(int32_t& number, const BacklogEntry* last) const {
    int32_t rows = 0, mode = 0;
    // Within the caps: no more keys than lines, no more bytes than the run.
    if (!quiet_ || LineCountOver(Backlog::kMaxEntryKeys) || Lines().size() > Backlog::kMaxEntryBytes) return false;
    if (!PlainNumber(count_, rows) || rows >= 1 || !PlainNumber(number_, number) || !PlainNumber(panel_, mode))
      return false;
    if (PanelModeOf(mode) == BacklogEntry::kNovelPanelMode) return false;
    // A new entry: not one that extends the page before it.
    return !(last && last->GetNumber() == number && last->IsNovelMode());
  }
  // Whether the run holds more than cap lines: one LF, CR or zero byte
  // between each two, so a run shorter than cap bytes holds at most cap.
  bool LineCountOver(size_t cap) const {
    const std::string_view lines = Lines();
    if (!begin_ || lines.size() < cap) return false;
    size_t count = 1;
    for (const char c : lines) count += backlog_lines::IsLineEnd(c) ? 1 : 0;
    return count > cap;
  }
  // The entry's "L0" line, where it has one: its last value.
  bool HasNumber() const { return hasNumber_; }
  std::string_view Number() const { return number_; }
  std::string_view Lines() const {
    return begin_ ? std::string_view(begin_, static_cast<size_t>(end_ - begin_)) : std::string_view();
  }
  // The lines taken so far, one by one.
  template <class Take>
  void ForEachLine(Take&& take) const {
    if (begin_) backlog_lines::ForEachLine(Lines(), take);
  }
  void Clear() {
    begin_ = end_ = nullptr;
    // One by one: a chained assignment reads each back from memory.
    count_ = {};
    number_ = {};
    panel_ = {};
    hasNumber_ = false;
    quiet_ = true;
    ownEnd_ = nullptr;
    repeated_ = false;
  }
  // Keeps, of an entry about to be deferred, its lines past its own
  // (TakeLines) for the entries after it, unless they repeated the last
  // ones or hold the entry's count or number, which a repeat would miss.
  void KeepRepeat() {
    if (!ownEnd_ || end_ < ownEnd_) return;
    // A stage seen again: the entries after it that are like this one are
    // taken whole (TakeRepeatedEntry) until one is not.
    if (repeated_) {
      // The own lines without the last one's end.
      if (!ownKeys_) KeepOwnKeys(std::string_view(begin_, static_cast<size_t>(ownEnd_ - 1 - begin_)));
      return;
    }
    const char* const last = end_;
    auto inside = [&](std::string_view v) { return v.data() >= ownEnd_ && v.data() <= last; };
    if (inside(count_) || inside(number_)) return;
    // The lines with the last one's end.
    const std::string_view lines(ownEnd_, static_cast<size_t>(last - ownEnd_) + 1);
    repeat_.begin = lines.data();
    repeat_.bytes = lines.size();
    repeat_.lines = static_cast<size_t>(std::count_if(lines.begin(), lines.end(), backlog_lines::IsLineEnd));
    repeat_.panelAt = inside(panel_) ? static_cast<size_t>(panel_.data() - ownEnd_) : kNoPanel;
    repeat_.panelSize = panel_.size();
    // A new stage is looked for whole only once it is seen again: where
    // stages change from entry to entry, no entry is looked at twice.
    ownKeys_ = false;
  }
  // After an entry that TakeRepeatedEntry did not take: the entries are
  // looked over line by line until a stage is seen again.
  void StepAside() { ownKeys_ = false; }
  // Takes a whole entry at p, from its first line to its "ZZ", where a load
  // would defer it after an entry deferred before: its own lines have the
  // kept keys in their order (KeepOwnKeys), every number tag among
  // them plain, the count plain and under one row, the number plain; its
  // stage's lines are the kept repeat's bytes, its "ZZ" right after them,
  // and it holds no more than the caps allow. Returns where the entry ends,
  // past its "ZZ"'s line end, with its number, its run of lines and the
  // value of its last "L0" line (a view of nothing without one); null,
  // taking nothing, for any other entry. Whether it extends the page before
  // it is the caller's to tell. Takes WholeEntryLines() lines; up to fifteen
  // bytes past end are read (kRestPadding). Needs the run empty.
  [[gnu::always_inline]] const char* TakeRepeatedEntry(const char* p, const char* end, int32_t& number,
                                                       std::string_view& run, std::string_view& numberText) const {
#if defined(__SSE2__)
    if (!ownKeys_) return nullptr;
    const OwnKeys& keys = own_;
    const char* const first = p;
    // Where each own line starts and ends. The line ends come from whole
    // 64-byte windows inside end, lowest first: every end found is one
    // before end.
    std::array<const char*, kOwnLines + 1> starts;
    const char* base = p;
    if (end - base < 64) return nullptr;
    uint64_t ends = Ends64(base);
#pragma GCC unroll 8
    for (size_t i = 0; i < kOwnLines; ++i) {
      while (ends == 0) [[unlikely]] {
        base += 64;
        // Own lines that together fit in the longest line a read gives
        // are each within it.
        if (end - base < 64 || static_cast<size_t>(base - first) > ScriptLoad::kMaxLineBytes) return nullptr;
        ends = Ends64(base);
      }
      // The key and its TAB at one comparison: no line end among them, so
      // the line goes on past the TAB.
      uint64_t head;
      std::memcpy(&head, p, sizeof head);
      if (((head ^ keys.bytes[i]) & keys.masks[i]) != 0) return nullptr;
      starts[i] = p;
      p = base + std::countr_zero(ends) + 1;
      ends &= ends - 1;
    }
    starts[kOwnLines] = p;
    if (static_cast<size_t>(p - 1 - first) > ScriptLoad::kMaxLineBytes) return nullptr;
    const Repeat& r = repeat_;
    if (static_cast<size_t>(end - p) <= r.bytes + 2 || std::memcmp(p, r.begin, r.bytes) != 0) return nullptr;
    const char* const zz = p + r.bytes;
    static_assert(backlog_lines::kEntryEndLine.size() == 2);
    if (zz[0] != backlog_lines::kEntryEndLine[0] || zz[1] != backlog_lines::kEntryEndLine[1] ||
        !backlog_lines::IsLineEnd(zz[2]))
      return nullptr;
    // The values a look at the lines reads: every number tag's, and the last
    // count and number. A line's end is the byte before the next one starts.
    for (uint32_t tags = keys.numberTags; tags != 0; tags &= tags - 1) {
      const size_t i = static_cast<size_t>(std::countr_zero(tags));
      const size_t n = static_cast<size_t>(starts[i + 1] - 1 - starts[i]);
      if (n < 16 ? !ShortPlainNumber(starts[i], keys.valueAt[i], n)
                 : !IsPlainNumber(std::string_view(starts[i] + keys.valueAt[i], n - keys.valueAt[i])))
        return nullptr;
    }
    auto value = [&](int line) __attribute__((always_inline)) {
      if (line < 0) return std::string_view();
      const size_t i = static_cast<size_t>(line);
      const char* const start = starts[i] + keys.valueAt[i];
      return std::string_view(start, static_cast<size_t>(starts[i + 1] - 1 - start));
    };
    int32_t rows = 0;
    numberText = value(keys.number);
    // The panel mode is the repeat's, or none: the entry that kept it was
    // deferred in that mode, with no panel mode among its own lines.
    if (!PlainNumber(value(keys.count), rows) || rows >= 1 || !PlainNumber(numberText, number))
      return nullptr;
    // The run ends at its last line's end, which the repeat's bytes hold.
    run = std::string_view(first, static_cast<size_t>(zz - 1 - first));
    if (run.size() > Backlog::kMaxEntryBytes) return nullptr;
    return zz + 3;
#else
    (void)p, (void)end, (void)number, (void)run, (void)numberText;
    return nullptr;
#endif
  }
  // The lines TakeRepeatedEntry takes, its "ZZ" among them; 0 where it takes none.
  size_t WholeEntryLines() const { return ownKeys_ ? kOwnLines + repeat_.lines + 1 : 0; }
  // Whether a line of the entry has been taken.
  bool Started() const { return begin_ != nullptr; }

 private:
  // A number as the saver writes it, or empty: what a load defers without a
  // word in the log.
  static constexpr auto& PlainNumber = ScriptEngineContext::PlainNumber;
  // Whether text is such a number; the value, unused, is dropped unworked.
  [[gnu::always_inline]] static bool IsPlainNumber(std::string_view text) {
    int32_t unused = 0;
    return PlainNumber(text, unused);
  }
  // A tag's value: the panel mode's kept, any other only looked at. Most
  // values are plain numbers or empty, which no tag reads with a word in the
  // log: only the others need their tag looked up.
  [[gnu::always_inline]] void TakeTag(std::string_view line, size_t tab) {
    const std::string_view key(line.data(), tab), value(line.data() + tab + 1, line.size() - tab - 1);
    if (key == ScriptEngineContext::kPanelModeTagName) panel_ = value;
    if (IsPlainNumber(value)) return;
    if (ScriptEngineContext::IsNumberTag(ScriptEngineContext::TagIndex(key))) quiet_ = false;
  }

#if defined(__SSE2__)
  // The line ends of the 64 bytes at at, one bit each: found apart from the
  // lines, so that finding one line's end waits on no other.
  [[gnu::always_inline]] static uint64_t Ends64(const char* at) {
    auto ends16 = [](const char* q) -> uint64_t { return line_ends::In16(q); };
    return ends16(at) | ends16(at + 16) << 16 | ends16(at + 32) << 32 | ends16(at + 48) << 48;
  }
  // Ends64 of the window at at, kept for the next TakeLines: the line after
  // an entry's "ZZ" mostly starts inside the window that found its end.
  [[gnu::always_inline]] uint64_t Window(const char* at) {
    window_ = at;
    windowEnds_ = Ends64(at);
    return windowEnds_;
  }
  // Moves base on to the next window that holds a line end, for the line
  // at p; false where the next window is not whole inside end, or where the
  // line would be longer than a read gives.
  [[gnu::always_inline]] bool NextWindow(const char*& base, uint64_t& ends, const char* p, const char* end) {
    do {
      base += 64;
      if (end - base < 64 || static_cast<size_t>(base - p) > ScriptLoad::kMaxLineBytes) return false;
      ends = Window(base);
    } while (ends == 0);
    return true;
  }
  // Take's look at a short line of TakeLines, n bytes from p: the same keys,
  // read from one word and one step of bytes; false, taking nothing, for a
  // line without a key that opens as the end line does, which only a split
  // by the general rule tells from the end line. The byte after the line is
  // its end, never a TAB, so the first four bytes read no TAB past it.
  [[gnu::always_inline]] bool TakeShort(const char* p, size_t n) {
    auto word = [p] {
      uint32_t head;
      std::memcpy(&head, p, 4);
      return head;
    };
    // Most keys are the context's three-letter tags: looked at first.
    if (p[3] == '\t' && p[2] != '\t') {
      if (word() == kPanelKey) panel_ = std::string_view(p + 4, n - 4);
      if (!ShortPlainNumber(p, 4, n) &&
          ScriptEngineContext::IsNumberTag(ScriptEngineContext::TagIndex(std::string_view(p, 3))))
        quiet_ = false;
    } else if (p[2] == '\t') {
      if ((word() & 0xFFFFFFu) == kCountKey) count_ = std::string_view(p + 3, n - 3);
      if ((word() & 0xFFFFFFu) == kNumberKey) {
        number_ = std::string_view(p + 3, n - 3);
        hasNumber_ = true;
      }
    } else if (n >= 6 && p[5] == '\t') {
      if (!ShortPlainNumber(p, 6, n) &&
          ScriptEngineContext::IsNumberTag(ScriptEngineContext::TagIndex(std::string_view(p, 5))))
        quiet_ = false;
    } else {
      return *p != backlog_lines::kEndLine[0];
    }
    return true;
  }
  // Keys with their TAB as the first bytes of a line, read as one word.
  static constexpr uint32_t kCountKey = 'L' | 'C' << 8 | '\t' << 16;
  static constexpr uint32_t kNumberKey = 'L' | '0' << 8 | '\t' << 16;
  static constexpr uint32_t kPanelKey = static_cast<uint32_t>(ScriptEngineContext::kPanelModeTagName[0]) |
                                        static_cast<uint32_t>(ScriptEngineContext::kPanelModeTagName[1]) << 8 |
                                        static_cast<uint32_t>(ScriptEngineContext::kPanelModeTagName[2]) << 16 |
                                        uint32_t{'\t'} << 24;
  static_assert(ScriptEngineContext::kPanelModeTagName.size() == 3);
  // IsPlainNumber of the bytes [from, n) of a line shorter than a step, from
  // the step at its start: which bytes are digits, all at once.
  [[gnu::always_inline]] static bool ShortPlainNumber(const char* p, size_t from, size_t n) {
    // Most values are empty or one digit.
    if (n <= from + 1) return n == from || static_cast<unsigned char>(p[from] - '0') <= 9;
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i offset = _mm_sub_epi8(bytes, _mm_set1_epi8('0'));
    const unsigned digits = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(offset, _mm_set1_epi8(9)), offset)));
    const unsigned value = ((1u << n) - 1u) & ~((1u << from) - 1u);
    const unsigned others = value & ~digits;
    // Digits alone, up to nine; or a '-' and one to nine digits.
    if (others == 0) return n - from <= 9;
    return others == 1u << from && p[from] == '-' && n - from >= 2 && n - from <= 10;
  }
#endif

  // The lines an entry writes first (LC, L0, voice, speaker, text and its
  // script position), then its stage's.
  static constexpr size_t kOwnLines = 8;
  // The own lines' keys of an entry, for TakeRepeatedEntry: each line's key
  // and its TAB as its first bytes, masked out of eight, and where its
  // value starts; which lines the look at them reads the value of (the last
  // "LC" and "L0", -1 without one; every number tag, a bit each).
  struct OwnKeys {
    std::array<uint64_t, kOwnLines> bytes{}, masks{};
    std::array<uint8_t, kOwnLines> valueAt{};
    int count = -1, number = -1;
    uint32_t numberTags = 0;
  };
  // Keeps the keys of the own lines of an entry whose stage repeated the
  // kept one, for TakeRepeatedEntry, where each is one the line-by-line
  // look reads the same way (two, three or five bytes before the first TAB;
  // not the panel mode's, which the stage's lines may stand over) and an
  // entry with the repeat stays within the cap on keys; otherwise none.
  void KeepOwnKeys(std::string_view lines);
#if defined(__SSE2__)
  static constexpr bool kTakesWholeEntries = std::endian::native == std::endian::little;
#else
  static constexpr bool kTakesWholeEntries = false;
#endif
  static constexpr size_t kNoPanel = SIZE_MAX;
  // The stage lines of an entry deferred before, every one of them quiet
  // and none the entry's count or number: the same bytes again are the same
  // lines, taken at once. Their panel mode's value lies panelAt bytes in.
  struct Repeat {
    const char* begin = nullptr;
    size_t bytes = 0;
    size_t lines = 0;
    size_t panelAt = kNoPanel;
    size_t panelSize = 0;
  };
  // How many lines of the repeat the bytes at p are, taking them; 0, taking
  // nothing, where they are not its bytes or more lines than max.
  [[gnu::always_inline]] size_t TakeRepeat(const char* p, const char* end, size_t max) {
    const Repeat& r = repeat_;
    if (r.lines == 0 || r.lines > max || static_cast<size_t>(end - p) < r.bytes ||
        std::memcmp(p, r.begin, r.bytes) != 0)
      return 0;
    end_ = p + r.bytes - 1;
    if (r.panelAt != kNoPanel) panel_ = std::string_view(p + r.panelAt, r.panelSize);
    repeated_ = true;
    return r.lines;
  }

  uintptr_t bodyBegin_, bodyEnd_;
  // The run: its first byte and the end of its last line.
  const char* begin_ = nullptr;
  const char* end_ = nullptr;
  // The last "LC", "L0" and panel mode values.
  std::string_view count_, number_, panel_;
  bool hasNumber_ = false;
  // Every number tag's value is plain or empty.
  bool quiet_ = true;
  // Where the entry's own lines end, once TakeLines took them; whether its
  // stage's repeated the kept ones.
  const char* ownEnd_ = nullptr;
  bool repeated_ = false;
  Repeat repeat_;
  // The own lines' keys of the last entry whose stage repeated the kept
  // one, where ownKeys_: until a new stage is kept or an entry steps aside.
  OwnKeys own_;
  bool ownKeys_ = false;
#if defined(__SSE2__)
  // The last whole window of the body that TakeLines read, and its line
  // ends: facts of the body's bytes, so they hold from entry to entry.
  const char* window_ = nullptr;
  uint64_t windowEnds_ = 0;
#endif
};
