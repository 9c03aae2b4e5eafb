#include "story/engine/BacklogLoadedBody.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <utility>

#include "story/engine/BacklogLines.h"

namespace {

constexpr size_t kNoTag = ScriptEngineContext::kTagCount;
static_assert(kNoTag < 64);
using Tags = std::array<std::string_view, kNoTag + 1>;

// The tag number of a position's key, else -1; two-letter keys are the
// entry's own, which a context never reads.
int PositionTag(std::string_view key) {
  const int tag = ScriptEngineContext::TagIndex(key);
  return tag >= 0 && tag < ScriptEngineContext::kPositionTags ? tag : -1;
}

// L1, L2, L3: voice, speaker, text; -1 for any other key.
int FieldOf(std::string_view key) {
  return key.size() == 2 && key[0] == 'L' && key[1] >= '1' && key[1] <= '3' ? key[1] - '1' : -1;
}

// Gathers a run's tags by number, and one slot more that takes the lines of
// no tag, so that a line is stored without a branch on its key. A key's
// last value stands; a tag no line sets reads as empty.
struct TagGatherer {
  void Take(std::string_view key, std::string_view value) {
    const int tag = ScriptEngineContext::TagIndex(key);
    tags[tag < 0 ? kNoTag : static_cast<size_t>(tag)] = value;
  }
  std::unique_ptr<ScriptEngineContext> Build() const {
    auto context = std::make_unique<ScriptEngineContext>();
    context->Deserialize(std::span<const std::string_view, kNoTag>(tags.data(), kNoTag));
    return context;
  }
  Tags tags{};
};

// Whether the bytes at p open with key (three or four bytes), at one
// comparison of a word: p has four readable bytes.
template <size_t N>
[[gnu::always_inline]] inline bool OpensWith(const char* p, const char (&key)[N]) {
  static_assert(N - 1 == 3 || N - 1 == 4);
  uint32_t word;
  std::memcpy(&word, p, 4);
  uint32_t want = 0, mask = 0;
  for (size_t i = 0; i < N - 1; ++i) {
    const unsigned shift = std::endian::native == std::endian::little ? 8 * i : 8 * (3 - i);
    want |= static_cast<uint32_t>(static_cast<unsigned char>(key[i])) << shift;
    mask |= 0xFFu << shift;
  }
  return (word & mask) == want;
}

// The own lines of an entry as a save writes them, one of each key in its
// order (LC, L0, L1, L2, L3, CS1, CS2, CS3), taken one after another with
// the line ends of sixteen bytes at a time, as the general rule finds them.
// Any other first lines go to the general rule from the run's start.
class SavedOwnLines {
 public:
  // run: followed by sixteen readable bytes; an empty one opens with no key.
  explicit SavedOwnLines(std::string_view run)
      : begin_(run.data()), p_(run.data()), end_(run.data() + run.size()), step_(run.data()) {
#if defined(__SSE2__)
    ends_ = run.empty() ? 0u : line_ends::In16(step_);
#endif
  }
  // The next line opens with key (its TAB with it): its value, past it.
  template <size_t N>
  [[gnu::always_inline]] bool Take(const char (&key)[N], std::string_view& value) {
    constexpr ptrdiff_t kKey = N - 1;
    if (end_ - p_ < kKey || !OpensWith(p_, key)) return false;
    // The key holds no line end: its line ends past it.
    const char* const stop = NextEnd();
    value = std::string_view(p_ + kKey, static_cast<size_t>(stop - p_ - kKey));
    p_ = stop + 1;
    return true;
  }
  template <size_t N>
  [[gnu::always_inline]] bool Skip(const char (&key)[N]) {
    std::string_view unused;
    return Take(key, unused);
  }
  // Where the next line begins; the run's size past its last line.
  size_t Offset() const { return static_cast<size_t>((p_ > end_ ? end_ : p_) - begin_); }
  // The next line's key is one of three bytes that a stage holds and no
  // entry's own: the general rule would stop there.
  bool OpensStage() const {
    if (end_ - p_ < 4 || p_[3] != '\t') return false;
    // A save's stage opens with the font's colour.
    if (OpensWith(p_, "CF1")) return true;
    for (int i = 0; i < 3; ++i)
      if (p_[i] == '\t' || line_ends::IsLineEnd(p_[i])) return false;
    return PositionTag(std::string_view(p_, 3)) < 0;
  }

 private:
  // The end of the line at p_: its first line end, else the run's end.
  [[gnu::always_inline]] const char* NextEnd() {
#if defined(__SSE2__)
    while (ends_ == 0) [[unlikely]] {
      step_ += 16;
      if (step_ >= end_) return end_;
      ends_ = line_ends::In16(step_);
    }
    const char* const stop = step_ + std::countr_zero(ends_);
    ends_ &= ends_ - 1;
    return stop < end_ ? stop : end_;
#else
    const char* stop = p_;
    while (stop != end_ && !line_ends::IsLineEnd(*stop)) ++stop;
    return stop;
#endif
  }

  const char* const begin_;
  const char* p_;
  const char* const end_;
  // The step of sixteen bytes that holds p_, and its line ends at or past p_.
  const char* step_;
  unsigned ends_;
};

// The entry's own lines by the general rule, as a save writes them first:
// up to the first key of any other, a key's last value standing. Returns
// where the line it stopped at begins, or the run's size.
[[gnu::noinline]] size_t ReadOwnLines(std::string_view run, BacklogLoadedBody::Texts& texts,
                                      std::string_view (&position)[ScriptEngineContext::kPositionTags]) {
  std::string_view* const fields[3] = {&texts.voice, &texts.speaker, &texts.text};
  return backlog_lines::ForEachPaddedKeyWhile(run, [&](std::string_view key, std::string_view value) {
    if (key.size() == 2) {
      const int field = FieldOf(key);
      if (field >= 0) *fields[field] = value;
      return true;
    }
    const int tag = PositionTag(key);
    if (tag < 0) return false;
    position[tag] = value;
    return true;
  });
}

}  // namespace

BacklogLoadedBody::Texts BacklogLoadedBody::Read(std::string_view run, BacklogEntryContext& context) {
  Texts texts;
  std::string_view position[ScriptEngineContext::kPositionTags];
  size_t stageAt;
  SavedOwnLines saved(run);
  if (saved.Skip("LC\t") && saved.Skip("L0\t") && saved.Take("L1\t", texts.voice) &&
      saved.Take("L2\t", texts.speaker) && saved.Take("L3\t", texts.text) && saved.Take("CS1\t", position[0]) &&
      saved.Take("CS2\t", position[1]) && saved.Take("CS3\t", position[2])) [[likely]] {
    // Most often the stage opens right here; any other line goes on by the
    // general rule, which a later key of the entry's own may still set.
    stageAt = saved.Offset();
    if (stageAt < run.size() && !saved.OpensStage()) stageAt += ReadOwnLines(run.substr(stageAt), texts, position);
  } else {
    // From the start again: what was taken is taken again, or stands.
    stageAt = ReadOwnLines(run, texts, position);
  }
  const ScriptEngineContext::ScriptPosition at{position[0], ScriptEngineContext::TagNumber(position[1]),
                                               ScriptEngineContext::TagNumber(position[2])};
  // Compared as views: an entry with no stage lines has an empty one, whose
  // data may be null.
  const std::string_view lines = run.substr(stageAt);
  if (keptStage_ && lines == keptLines_) [[likely]] {
    context.Share(keptStage_, at);
  } else {
    std::shared_ptr<const ScriptEngineContext> stage = StageOf(lines);
    if (!stage) return ReadAlone(run, context);
    context.Share(std::move(stage), at);
  }
  return texts;
}

std::shared_ptr<const ScriptEngineContext> BacklogLoadedBody::StageOf(std::string_view lines) {
  TagGatherer gathered;
  bool own = false;
  backlog_lines::ForEachPaddedKey(lines, [&](std::string_view key, std::string_view value) {
    own |= FieldOf(key) >= 0 || PositionTag(key) >= 0;
    gathered.Take(key, value);
  });
  if (own) return nullptr;
  keptStage_ = gathered.Build();
  keptLines_ = lines;
  return keptStage_;
}

BacklogLoadedBody::Texts BacklogLoadedBody::ReadAlone(std::string_view run, BacklogEntryContext& context) const {
  TagGatherer gathered;
  std::string_view fields[3];
  backlog_lines::ForEachPaddedKey(run, [&](std::string_view key, std::string_view value) {
    if (key.size() == 2) {
      const int field = FieldOf(key);
      if (field >= 0) fields[field] = value;
      return;
    }
    gathered.Take(key, value);
  });
  context = BacklogEntryContext(std::shared_ptr<const ScriptEngineContext>(gathered.Build()));
  return Texts{fields[0], fields[1], fields[2]};
}
