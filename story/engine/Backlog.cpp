#include "story/engine/Backlog.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string_view>
#include <type_traits>
#include <utility>

#include "platform/DebugOutput.h"
#include "runtime/display/Layer.h"
#include "runtime/display/LayerList.h"
#include "runtime/image/CImage.h"
#include "runtime/stores/LineBlock.h"
#include "runtime/stores/LineEnds.h"
#include "runtime/stores/ScriptLoad.h"
#include "runtime/stores/ScriptSave.h"
#include "story/engine/BacklogEntryRun.h"
#include "story/engine/BacklogLines.h"
#include "story/engine/BacklogLoadedBody.h"
#include "story/script/ScriptEngineContext.h"
#include "story/script/ScriptEngineInterface.h"

namespace {

// A save hands its lines over in blocks of about this size: enough to make
// the calls few, small enough to stay in the cache.
constexpr size_t kSaveBlockBytes = 16 * 1024;

// The thumb's top runs from 3 to 127.
constexpr int32_t kThumbTravel = 138;
constexpr int32_t kThumbCentre = 7;
constexpr int32_t kThumbTopMax = 124;
constexpr int32_t kDragSpan = 127;
constexpr int32_t kDragScale = 124;

using backlog_lines::FindTab;
using backlog_lines::kBeginLine;
using backlog_lines::kEndLine;
using backlog_lines::kEntryEndLine;

}  // namespace

// The keys of one entry, gathered line by line into slots that are reused
// from entry to entry: the entry's own keys, the context's tags and the
// rows' keys each have a slot; any other key is only counted, so that the
// cap on keys sees it. A key's last value stands, as in a map.
// A slot holds a view of the value: of the reader's line where its lines
// stay until the load ends, otherwise of the slot's own copy.
struct Backlog::Gathered {
  enum : int { kCount, kNumber, kVoice, kSpeaker, kText, kContextTags };
  static constexpr int kRowKeys = kContextTags + ScriptEngineContext::kTagCount;
  static constexpr int kSlots = kRowKeys + 4 * kMaxLoadedRows;

  explicit Gathered(bool copies) {
    if (copies) owned.resize(kSlots);
  }

  // The slot of a key; -1 for a key without one.
  [[gnu::always_inline]] static int SlotOf(std::string_view key) {
    // Most keys are the context's three-letter tags, none of which starts
    // with the entry's "L".
    if (key.size() == 3) {
      const int tag = ScriptEngineContext::TagIndex(key);
      return tag < 0 ? -1 : kContextTags + tag;
    }
    if (key.size() >= 2 && key[0] == 'L') {
      if (key.size() == 2) {
        if (key[1] == 'C') return kCount;
        if (key[1] >= '0' && key[1] <= '3') return kNumber + (key[1] - '0');
        return -1;
      }
      // "L1_<row>" to "L4_<row>", the row written as a number is: no sign,
      // no leading zero.
      if (key.size() < 4 || key.size() > 6 || key[1] < '1' || key[1] > '4' || key[2] != '_') return -1;
      const std::string_view digits = key.substr(3);
      if (digits.size() > 1 && digits[0] == '0') return -1;
      int row = 0;
      for (const char c : digits) {
        if (c < '0' || c > '9') return -1;
        row = row * 10 + (c - '0');
      }
      return row < kMaxLoadedRows ? RowSlot(key[1] - '0', row) : -1;
    }
    const int tag = ScriptEngineContext::TagIndex(key);
    return tag < 0 ? -1 : kContextTags + tag;
  }
  // The slot of row key "L<column>_<row>", column 1 to 4.
  static int RowSlot(int column, int row) { return kRowKeys + 4 * row + (column - 1); }

  // False, storing nothing, for a new key when the entry holds cap keys.
  [[gnu::always_inline]] bool Set(std::string_view key, std::string_view value, size_t cap) {
    const int slot = SlotOf(key);
    if (slot < 0) return SetOther(key, cap);
    const size_t i = static_cast<size_t>(slot);
    if (stamps[i] != stamp) {
      if (keys + others.size() >= cap) return false;
      stamps[i] = stamp;
      ++keys;
    }
    if (owned.empty()) {
      values[i] = value;
    } else {
      // Clear and append: the slot keeps its room.
      std::string& copy = owned[i];
      copy.clear();
      copy.append(value);
      values[i] = copy;
    }
    return true;
  }
  // A key without a slot: counted once.
  [[gnu::noinline]] bool SetOther(std::string_view key, size_t cap) {
    if (others.find(key) != others.end()) return true;
    if (keys + others.size() >= cap) return false;
    others.emplace(key);
    return true;
  }
  bool Has(int slot) const { return stamps[static_cast<size_t>(slot)] == stamp; }
  // The entry's own keys and the context's tags read as empty when missing.
  std::string_view Text(int slot) const { return values[static_cast<size_t>(slot)]; }
  std::span<const std::string_view, ScriptEngineContext::kTagCount> Tags() const {
    return std::span<const std::string_view, ScriptEngineContext::kTagCount>(values.data() + kContextTags,
                                                                            ScriptEngineContext::kTagCount);
  }
  // A row's keys, present or not.
  std::string_view RowText(int slot) const { return Has(slot) ? Text(slot) : std::string_view(); }
  // One line of the entry, by the rules of a load: a damaged or oversized
  // entry is refused at its first line past a cap and reads no more lines.
  void TakeLine(std::string_view line) {
    if (refused) return;
    if (line.size() > ScriptLoad::kMaxLineBytes) {
      DebugPrintf("Backlog::Load() : a line is too long.\n");
      refused = true;
      return;
    }
    const size_t tab = FindTab(line);
    if (tab == line.size()) return;
    bytes += line.size();
    const std::string_view key(line.data(), tab), value(line.data() + tab + 1, line.size() - tab - 1);
    if (bytes > kMaxEntryBytes || !Set(key, value, kMaxEntryKeys)) {
      DebugPrintf("Backlog::Load() : an entry is too large.\n");
      refused = true;
    }
  }
  void Clear() {
    keys = 0;
    bytes = 0;
    refused = false;
    others.clear();
    // The row slots are read only where stamped; the rest are read as they
    // stand, so they start each entry empty (copied whole, not one by one).
    static constexpr std::array<std::string_view, kRowKeys> kNone{};
    static_assert(std::is_trivially_copyable_v<std::string_view>);
    std::memcpy(values.data(), kNone.data(), sizeof kNone);
    if (++stamp == 0) {
      std::fill(stamps.begin(), stamps.end(), 0u);
      stamp = 1;
    }
  }

  std::vector<std::string_view> values = std::vector<std::string_view>(kSlots);
  // The slots' copies of their values, for a reader whose lines do not stay.
  std::vector<std::string> owned;
  // A slot holds a value of this entry when its stamp is the entry's.
  std::vector<uint32_t> stamps = std::vector<uint32_t>(kSlots, 0u);
  uint32_t stamp = 1;
  size_t keys = 0;
  std::set<std::string, std::less<>> others;
  // The bytes of the entry's lines, and whether a cap refused it.
  size_t bytes = 0;
  bool refused = false;
};

Backlog::~Backlog() { Clear(); }

void Backlog::Clear() {
  entries_.Clear();
  last_ = nullptr;
}

void Backlog::SetGauge(const CImage* gaugeImage, const CImage* ballImage, const Layer* gaugeLayer) {
  gaugeImage_ = gaugeImage;
  ballImage_ = ballImage;
  gaugeLayer_ = gaugeLayer;
}

void Backlog::SwapEntries(Backlog& other) {
  entries_.Swap(other.entries_);
  std::swap(last_, other.last_);
}

bool Backlog::Add(const std::string& voice, const std::string& speaker, const std::string& text, int32_t number,
                  int32_t rowPosition, const ScriptEngineContext* context) {
  return AddOwned(voice, speaker, text, number, rowPosition,
                  context ? std::make_shared<const ScriptEngineContext>(*context) : nullptr);
}

bool Backlog::AddOwned(std::string_view voice, std::string_view speaker, std::string_view text, int32_t number,
                       int32_t rowPosition, std::shared_ptr<const ScriptEngineContext> context) {
  BacklogEntry* e = last_;
  if (!(e && e->GetNumber() == number && e->IsNovelMode())) {
    e = last_ = entries_.PushBack();
    e->SetNumber(number);
  }
  // The context first: it decides whether the values become rows.
  e->SetContext(std::move(context));
  e->SetMessage(voice, speaker, text, rowPosition);
  return true;
}

bool Backlog::RemoveLast() {
  if (entries_.Empty()) return false;
  entries_.PopBack();
  // A following add never extends an older entry.
  last_ = nullptr;
  return true;
}

BacklogEntry* Backlog::Entry(int32_t index) const {
  if (entries_.Empty()) return nullptr;
  if (index < 0) return entries_.Back();
  if (index >= Count()) return nullptr;
  return entries_.At(static_cast<size_t>(index));
}

bool Backlog::AddFromMap(const std::map<std::string, std::string>& values) {
  // Views of the map's values, which stay.
  Gathered keys(false);
  for (const auto& [key, value] : values) keys.Set(key, value, SIZE_MAX);
  return AddGathered(keys);
}

bool Backlog::AddGathered(const Gathered& keys) {
  const int32_t rows = ScriptEngineInterface::parseInt(keys.Text(Gathered::kCount), 0);
  const int32_t number = ScriptEngineInterface::parseInt(keys.Text(Gathered::kNumber), 0);
  auto built = std::make_unique<ScriptEngineContext>();
  built->Deserialize(keys.Tags());
  std::shared_ptr<const ScriptEngineContext> context = std::move(built);
  if (rows < 1)
    return AddOwned(keys.Text(Gathered::kVoice), keys.Text(Gathered::kSpeaker), keys.Text(Gathered::kText), number,
                    0, std::move(context));
  if (rows > kMaxLoadedRows) {
    DebugPrintf("Backlog::AddFromMap() : too many rows (%d).\n", rows);
    return false;
  }
  // Every row writes all four keys: one missing means a damaged entry,
  // refused whole.
  for (int32_t i = 0; i < rows; ++i) {
    if (!keys.Has(Gathered::RowSlot(1, i))) {
      DebugPrintf("Backlog::AddFromMap() : row %d is missing.\n", i);
      return false;
    }
  }
  for (int32_t i = 0; i < rows; ++i) {
    // The rows share the context.
    if (!AddOwned(keys.RowText(Gathered::RowSlot(1, i)), keys.RowText(Gathered::RowSlot(2, i)),
                  keys.RowText(Gathered::RowSlot(3, i)), number,
                  std::clamp(ScriptEngineInterface::parseInt(keys.RowText(Gathered::RowSlot(4, i)), 0), 0,
                             kMaxRowPosition),
                  context))
      return false;
  }
  return true;
}

bool Backlog::Save(ScriptSave& writer, int limit) const {
  const int32_t count = Count();
  const int32_t first = limit < 0 ? 0 : std::max(count - limit, 0);
  // The lines gather in one block that goes to the writer whenever it
  // passes kSaveBlockBytes: a call per block, not per line.
  LineBlock block(kSaveBlockBytes + 4 * 1024);
  block.Add(kBeginLine);
  for (int32_t i = first; i < count; ++i) {
    entries_.At(static_cast<size_t>(i))->AppendLines(block);
    block.Add(kEntryEndLine);
    if (block.Size() >= kSaveBlockBytes) {
      if (!writer.WriteLines(block.View())) return false;
      block.Clear();
    }
  }
  block.Add(kEndLine);
  return writer.WriteLines(block.View());
}

bool Backlog::Load(ScriptLoad& reader) { return Load(reader, nullptr); }

bool Backlog::Load(ScriptLoad& reader, const StandIn& standIn) {
  Clear();
  const bool read = ReadBlock(reader, standIn);
  // Whether the block ended or broke off, the newest entry is the one a
  // following message may extend.
  last_ = entries_.Back();
  return read;
}

bool Backlog::ReadBlock(ScriptLoad& reader, const StandIn& standIn) {
  // Views of the reader's lines: a value stays a view where the lines stay
  // until the load ends, and is copied once, into its slot, where they do not.
  std::string_view line;
  if (!reader.ReadLineView(line) || line != kBeginLine) return false;
  // Built when an entry is first gathered: most loads defer every entry.
  std::optional<Gathered> gathered;
  auto keys = [&]() -> Gathered& {
    if (!gathered) gathered.emplace(!reader.KeepsLinesUntilClose());
    return *gathered;
  };
  // A body that stays: its entries' lines are only looked over, most entries
  // deferred; an entry that cannot be (or a line not of the body) is gathered.
  const std::shared_ptr<const char[]> body = reader.KeepsLinesUntilClose() ? reader.ShareBody() : nullptr;
  BacklogEntryRun run(body ? reader.BodyBytes() : std::string_view());
  // What the deferred entries share, made with the first of them.
  std::shared_ptr<BacklogLoadedBody> loaded;
  bool gathering = body == nullptr;
  // For standIn: the value of the newest "L0" line, and of the newest one
  // before the newest "ZZ".
  std::string number, entryNumber;
  bool entryRead = false;
  auto gather = [&](std::string_view l) {
    if (standIn && l.size() >= 3 && l[0] == 'L' && l[1] == '0' && l[2] == '\t') number.assign(l.substr(3));
    keys().TakeLine(l);
  };
  // An entry's "ZZ": false past the cap on entries.
  auto endEntry = [&]() {
    // The store's own count: a call through the table would cost each entry.
    if (entries_.Size() >= static_cast<size_t>(kMaxLoadedEntries)) {
      DebugPrintf("Backlog::Load() : more than %d entries.\n", kMaxLoadedEntries);
      return false;
    }
    int32_t n = 0;
    if (!gathering && run.Deferrable(n, last_)) {
      if (!loaded) loaded = std::make_shared<BacklogLoadedBody>(body);
      entries_.PushDeferred(loaded, n, run.Lines());
      // Held unbuilt, and never a page a later entry extends: the load
      // names the newest entry when it ends.
      last_ = nullptr;
      run.KeepRepeat();
      if (standIn && run.HasNumber()) number.assign(run.Number());
    } else {
      if (!gathering) run.ForEachLine(gather);
      Gathered& entry = keys();
      if (entry.refused || !AddGathered(entry)) DebugPrintf("Backlog::Load() : entry %d skipped.\n", Count());
      entry.Clear();
    }
    run.Clear();
    gathering = body == nullptr;
    if (standIn) entryNumber = number;
    entryRead = true;
    return true;
  };
  // The entries at p that repeat the keys and the stage of the last one
  // deferred, each deferred as endEntry would, while lines are left and the
  // cap on entries allows; where they end. count: plus their lines.
  auto takeWholeEntries = [&](const char* p, const char* end, size_t linesLeft, size_t& count) {
    const size_t lines = run.WholeEntryLines();
    if (lines == 0 || !loaded) return p;
    std::string_view lastNumber;
    const char* const from = p;
    while (linesLeft >= lines && entries_.Size() < static_cast<size_t>(kMaxLoadedEntries)) {
      int32_t n = 0;
      std::string_view entryLines, numberText;
      const char* const next = run.TakeRepeatedEntry(p, end, n, entryLines, numberText);
      // A new entry: not one that extends the page before it.
      if (next == nullptr || (last_ && last_->GetNumber() == n && last_->IsNovelMode())) {
        run.StepAside();
        break;
      }
      entries_.PushDeferred(loaded, n, entryLines);
      last_ = nullptr;
      lastNumber = numberText;
      p = next;
      linesLeft -= lines;
      count += lines;
    }
    if (p != from) {
      // An entry without an "L0" line leaves the number as it was.
      if (standIn && lastNumber.data() != nullptr) number.assign(lastNumber);
      if (standIn) entryNumber = number;
      entryRead = true;
    }
    return p;
  };
  // One line: false to end the load, with result.
  bool result = false;
  auto take = [&](std::string_view l, bool split) __attribute__((always_inline)) {
    // Nearly every line is a key's: only a line as short as "ZZ" or one
    // opening as the end line does can be either.
    static_assert(kEndLine.size() > kEntryEndLine.size());
    if (l.size() <= kEntryEndLine.size() || l[0] == kEndLine[0]) {
      if (l == kEntryEndLine) {
        if (endEntry()) return true;
        result = false;
        return false;
      }
      if (l == kEndLine) {
        result = true;
        if (standIn && entryRead && standIn(entryNumber) && !endEntry()) {
          result = false;
          return false;
        }
        // The saved message adds itself again when the story shows it.
        if (!entries_.Empty()) entries_.PopBack();
        return false;
      }
    }
    if (!gathering) {
      if (run.Take(l, split)) return true;
      // From here the entry is gathered line by line, from its first line.
      run.ForEachLine(gather);
      gathering = true;
    }
    gather(l);
    return true;
  };
  // A damaged or oversized entry is dropped at its "ZZ"; the entries after
  // it still load. Where the reader hands out the rest of its body, the
  // lines are split here at once, up to where a read would do other than
  // give an ended line within the bounds; that line comes from a read.
  for (;;) {
    std::string_view rest;
    size_t linesLeft = 0;
    if (reader.PeekRest(rest, linesLeft)) {
      // Most lines of an entry being looked over are short ones, taken a
      // run of them at a time; any other line is split by the general rule.
      const char* p = rest.data();
      const char* const end = p + rest.size();
      size_t count = 0;
      bool more = true;
      while (count < linesLeft) {
        if (!gathering) {
          if (!run.Started()) {
            p = takeWholeEntries(p, end, linesLeft - count, count);
            if (count == linesLeft) break;
          }
          size_t taken = 0;
          p = run.TakeLines(p, end, linesLeft - count, taken);
          count += taken;
          if (count == linesLeft) break;
          // The line that mostly stops them: the entry's "ZZ", ended.
          if (end - p > 2 && p[0] == kEntryEndLine[0] && p[1] == kEntryEndLine[1] && line_ends::IsLineEnd(p[2])) {
            static_assert(kEntryEndLine.size() == 2);
            p += 3;
            ++count;
            if (!endEntry()) {
              result = false;
              more = false;
              break;
            }
            continue;
          }
        }
        size_t one = 0;
        p += backlog_lines::ScanLines(p, end, 1, ScriptLoad::kMaxLineBytes, one, [&](std::string_view l) {
          more = take(l, true);
          return more;
        });
        count += one;
        if (one == 0 || !more) break;
      }
      reader.SkipRest(static_cast<size_t>(p - rest.data()), count);
      if (!more) return result;
      if (count != 0) continue;
    }
    if (!reader.ReadLineView(line)) {
      // The save was cut short inside its backlog: the entries before stay.
      DebugPrintf("Backlog::Load() : the backlog ends before its end line; entries kept: %d.\n", Count());
      return false;
    }
    if (!take(line, false)) return result;
  }
}

POINT Backlog::GaugePosition() const {
  if (gaugeLayer_) return gaugeLayer_->position;
  return POINT{kGaugeX, kGaugeY};
}

void Backlog::DrawGauge(Layer* layer, int32_t index) {
  if (!layer) return;
  CImage* picture = layer->Picture();
  if (!picture || !picture->IsValid() || picture->Width() < kTrack.right || picture->Height() < kTrack.bottom) return;
  if (gaugeImage_) picture->Copy(gaugeImage_);
  if (layerList) {
    const RECT track = kTrack;
    layerList->Invalidate(layer, &track);
  }
  const int32_t count = std::max(Count(), 1);
  const int64_t top = static_cast<int64_t>(kThumbTravel) * index / count - kThumbCentre;
  thumbTop_ = static_cast<int32_t>(std::clamp<int64_t>(top, 0, kThumbTopMax)) + kTrack.top;
  const bool ball = ballImage_ && ballImage_->IsValid();
  const int32_t w = ball ? ballImage_->Width() : 0;
  const int32_t h = ball ? ballImage_->Height() : 0;
  thumbRect_ = RECT{kTrack.left, thumbTop_, kTrack.left + w, thumbTop_ + h};
  if (ball) {
    const POINT at{kTrack.left, thumbTop_};
    picture->AlphaBlt(ballImage_, nullptr, &at);
  }
}

int32_t Backlog::HitTest(int32_t x, int32_t y) const {
  const POINT g = GaugePosition();
  if (!kTrack.OffsetBy(g).Contains(x, y)) return 0;
  if (y < g.y + thumbRect_.top) return 1;
  if (y >= g.y + thumbRect_.bottom) return 3;
  return x >= g.x + thumbRect_.left && x <= g.x + thumbRect_.right - 1 ? 2 : 0;
}

int32_t Backlog::IndexFromY(int32_t y) const {
  const int64_t t = std::clamp<int64_t>(static_cast<int64_t>(y) - GaugePosition().y - kThumbCentre, 0, kDragSpan);
  return static_cast<int32_t>(static_cast<int64_t>(Count()) * t / kDragScale);
}
