#include "story/engine/Backlog.h"

#include <algorithm>
#include <utility>

#include "platform/DebugOutput.h"
#include "runtime/display/Layer.h"
#include "runtime/display/LayerList.h"
#include "runtime/image/CImage.h"
#include "runtime/stores/ScriptLoad.h"
#include "runtime/stores/ScriptSave.h"
#include "story/script/ScriptEngineContext.h"
#include "story/script/ScriptEngineInterface.h"

namespace {

constexpr const char* kBeginLine = "<<begin backlog>>";
constexpr const char* kEndLine = "<<end backlog>>";
constexpr const char* kEntryEndLine = "ZZ";

// The thumb's top runs from 3 to 127.
constexpr int32_t kThumbTravel = 138;
constexpr int32_t kThumbCentre = 7;
constexpr int32_t kThumbTopMax = 124;
constexpr int32_t kDragSpan = 127;
constexpr int32_t kDragScale = 124;

const std::string& Value(const std::map<std::string, std::string>& values, const std::string& key) {
  static const std::string empty;
  const auto it = values.find(key);
  return it == values.end() ? empty : it->second;
}

}  // namespace

Backlog::~Backlog() { Clear(); }

void Backlog::Clear() {
  entries_.clear();
  last_ = nullptr;
}

void Backlog::SetGauge(const CImage* gaugeImage, const CImage* ballImage, const Layer* gaugeLayer) {
  gaugeImage_ = gaugeImage;
  ballImage_ = ballImage;
  gaugeLayer_ = gaugeLayer;
}

void Backlog::SwapEntries(Backlog& other) {
  entries_.swap(other.entries_);
  std::swap(last_, other.last_);
}

bool Backlog::Add(const std::string& voice, const std::string& speaker, const std::string& text, int32_t number,
                  int32_t rowPosition, const ScriptEngineContext* context) {
  BacklogEntry* e = last_;
  if (!(e && e->GetNumber() == number && e->IsNovelMode())) {
    entries_.push_back(std::make_unique<BacklogEntry>());
    e = last_ = entries_.back().get();
    e->SetNumber(number);
  }
  // The context first: it decides whether the values become rows.
  e->SetContext(context);
  e->SetVoice(voice);
  e->SetSpeaker(speaker);
  e->SetText(text);
  e->AddRowPosition(rowPosition);
  return true;
}

bool Backlog::RemoveLast() {
  if (entries_.empty()) return false;
  entries_.pop_back();
  // A following add never extends an older entry.
  last_ = nullptr;
  return true;
}

BacklogEntry* Backlog::Entry(int32_t index) const {
  if (entries_.empty()) return nullptr;
  if (index < 0) return entries_.back().get();
  if (index >= Count()) return nullptr;
  return entries_[static_cast<size_t>(index)].get();
}

bool Backlog::AddFromMap(const std::map<std::string, std::string>& values) {
  const int32_t rows = ScriptEngineInterface::parseInt(Value(values, "LC"), 0);
  const int32_t number = ScriptEngineInterface::parseInt(Value(values, "L0"), 0);
  ScriptEngineContext context;
  context.Deserialize(values);
  if (rows < 1) return Add(Value(values, "L1"), Value(values, "L2"), Value(values, "L3"), number, 0, &context);
  if (rows > kMaxLoadedRows) {
    DebugPrintf("Backlog::AddFromMap() : too many rows (%d).\n", rows);
    return false;
  }
  // Every row writes all four keys: one missing means a damaged entry,
  // refused whole.
  for (int32_t i = 0; i < rows; ++i) {
    if (values.count("L1_" + std::to_string(i)) == 0) {
      DebugPrintf("Backlog::AddFromMap() : row %d is missing.\n", i);
      return false;
    }
  }
  for (int32_t i = 0; i < rows; ++i) {
    const std::string row = std::to_string(i);
    if (!Add(Value(values, "L1_" + row), Value(values, "L2_" + row), Value(values, "L3_" + row), number,
             ScriptEngineInterface::parseInt(Value(values, "L4_" + row), 0), &context))
      return false;
  }
  return true;
}

bool Backlog::Save(ScriptSave& writer, int limit) const {
  if (!writer.WriteLine(std::string(kBeginLine))) return false;
  const int32_t count = Count();
  const int32_t first = limit < 0 ? 0 : std::max(count - limit, 0);
  std::vector<std::string> lines;
  for (int32_t i = first; i < count; ++i) {
    lines.clear();
    entries_[static_cast<size_t>(i)]->Serialize(lines);
    lines.emplace_back(kEntryEndLine);
    for (const std::string& line : lines)
      if (!writer.WriteLine(line)) return false;
  }
  return writer.WriteLine(std::string(kEndLine));
}

bool Backlog::Load(ScriptLoad& reader) {
  Clear();
  std::string line;
  if (!reader.ReadLine(line) || line != kBeginLine) return false;
  std::map<std::string, std::string> values;
  size_t bytes = 0;
  std::string key, value;
  while (reader.ReadLine(line)) {
    if (line == kEndLine) {
      // The saved message adds itself again when the story shows it.
      if (!entries_.empty()) entries_.pop_back();
      last_ = entries_.empty() ? nullptr : entries_.back().get();
      return true;
    }
    if (line == kEntryEndLine) {
      if (Count() >= kMaxLoadedEntries) {
        DebugPrintf("Backlog::Load() : more than %d entries.\n", kMaxLoadedEntries);
        return false;
      }
      if (!AddFromMap(values)) return false;
      values.clear();
      bytes = 0;
      continue;
    }
    if (line.size() > ScriptLoad::kMaxLineBytes) {
      DebugPrintf("Backlog::Load() : a line is too long.\n");
      return false;
    }
    if (!SplitAtTab(line, key, value)) continue;
    bytes += line.size();
    if (bytes > kMaxEntryBytes || (values.size() >= kMaxEntryKeys && values.find(key) == values.end())) {
      DebugPrintf("Backlog::Load() : an entry is too large.\n");
      return false;
    }
    values[key] = value;
  }
  return false;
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
  if (x < g.x + kTrack.left || x > g.x + kTrack.right - 1 || y < g.y + kTrack.top || y > g.y + kTrack.bottom - 1)
    return 0;
  if (y < g.y + thumbRect_.top) return 1;
  if (y >= g.y + thumbRect_.bottom) return 3;
  return x >= g.x + thumbRect_.left && x <= g.x + thumbRect_.right - 1 ? 2 : 0;
}

int32_t Backlog::IndexFromY(int32_t y) const {
  const int64_t t = std::clamp<int64_t>(static_cast<int64_t>(y) - GaugePosition().y - kThumbCentre, 0, kDragSpan);
  return static_cast<int32_t>(static_cast<int64_t>(Count()) * t / kDragScale);
}
