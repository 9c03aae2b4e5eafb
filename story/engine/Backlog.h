// The record of the messages a story has shown, oldest first, one entry per
// message or per page of the full-screen panel; its block of a save file;
// and the position gauge shown at the right edge while browsing.
//
// The backlog owns its entries, built in blocks (BacklogEntryBlocks): a view
// from Entry or Last holds until that entry is removed, or the entries are
// cleared, loaded or swapped away. The gauge pictures and the gauge layer are
// views set by the engine that owns them (SetGauge); without them the gauge
// draws nothing and hit-tests as if it stood at (782, 456). Main thread only.
//
// Save writes the block "<<begin backlog>>" ... "<<end backlog>>"; Load reads
// it back, replacing the entries. What a load reads comes from a file: rows
// and the size of one entry are capped, and an entry over a cap, one holding
// a line longer than the save stream ever gives, or one that cannot be built
// is skipped at its "ZZ" with a log line, the entries after it still loading.
// The number of entries is capped too: past it the load is refused (false),
// keeping the entries read before. Where the reader's body stays, an
// ordinary entry that loads without a word in the log is deferred: held as a
// record of its lines in the shared body (BacklogEntryBlocks), built when
// first asked for, and reading its lines when first asked (BacklogEntry).
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Win32Types.h"
#include "story/engine/BacklogEntry.h"
#include "story/engine/BacklogEntryBlocks.h"

class CImage;
class Layer;
class ScriptEngineContext;
class ScriptLoad;
class ScriptSave;

class Backlog {
 public:
  // The gauge's place on the screen and in the display list.
  static constexpr int32_t kGaugeX = 782;
  static constexpr int32_t kGaugeY = 456;
  static constexpr int32_t kGaugePriority = 65000;
  // The track in the gauge picture (right and bottom exclusive).
  static constexpr RECT kTrack{2, 3, 16, 141};
  // Caps on what a load accepts: rows of one page, entries, and the lines
  // and bytes gathered for one entry.
  static constexpr int32_t kMaxLoadedRows = 256;
  static constexpr int32_t kMaxLoadedEntries = 200000;
  static constexpr size_t kMaxEntryKeys = 4 * kMaxLoadedRows + 256;
  static constexpr size_t kMaxEntryBytes = 1u << 20;
  // A row position is the pen row of a page on the full-screen panel, whose
  // picture is the frame: a loaded one is held to 0 .. kMaxRowPosition, so
  // the panel and its text drawer only ever count inside the frame.
  static constexpr int32_t kMaxRowPosition = 600;

  Backlog() = default;
  virtual ~Backlog();
  Backlog(const Backlog&) = delete;
  Backlog& operator=(const Backlog&) = delete;

  virtual void Clear();
  // One entry (or one page's rows) from the keys of a save file's entry.
  virtual bool AddFromMap(const std::map<std::string, std::string>& values);
  // Extends the newest entry when it is a page with this number; otherwise a new entry.
  virtual bool Add(const std::string& voice, const std::string& speaker, const std::string& text, int32_t number,
                   int32_t rowPosition, const ScriptEngineContext* context);
  virtual bool RemoveLast();
  // index < 0: the newest. Null outside the entries.
  virtual BacklogEntry* Entry(int32_t index) const;
  virtual int32_t Count() const { return static_cast<int32_t>(entries_.Size()); }
  virtual void DrawGauge(Layer* layer, int32_t index);
  // 0 off the track, 1 above the thumb, 2 on it, 3 below it (frame coordinates).
  virtual int32_t HitTest(int32_t x, int32_t y) const;
  // The entry under a dragged thumb; may pass the last index.
  virtual int32_t IndexFromY(int32_t y) const;
  // limit < 0: every entry; otherwise only the newest limit entries.
  virtual bool Save(ScriptSave& writer, int limit) const;
  virtual bool Load(ScriptLoad& reader);
  // Decides at the end line of a block that read an entry whether a
  // stand-in entry, of the lines since the last "ZZ", comes before the end
  // line, to be taken away instead of the newest entry; given the value of
  // the last "L0" line before the last "ZZ", empty without one.
  using StandIn = std::function<bool(std::string_view lastNumber)>;
  bool Load(ScriptLoad& reader, const StandIn& standIn);

  // Views of the gauge picture, the thumb and the gauge layer.
  void SetGauge(const CImage* gaugeImage, const CImage* ballImage, const Layer* gaugeLayer);
  // Exchanges the entries with other's, so that a load can be read aside and
  // taken only when it succeeded. The gauges stay.
  void SwapEntries(Backlog& other);
  BacklogEntry* Last() const { return last_; }
  int32_t ThumbTop() const { return thumbTop_; }
  const RECT& ThumbRect() const { return thumbRect_; }

 private:
  // One entry's keys as a load gathers them (Backlog.cpp).
  struct Gathered;

  POINT GaugePosition() const;
  // Add, sharing context instead of a copy.
  bool AddOwned(std::string_view voice, std::string_view speaker, std::string_view text, int32_t number,
                int32_t rowPosition, std::shared_ptr<const ScriptEngineContext> context);
  // One entry (or one page's rows) from gathered keys.
  bool AddGathered(const Gathered& keys);
  // Load's reading of the block into the cleared entries, last_ left to it.
  bool ReadBlock(ScriptLoad& reader, const StandIn& standIn);

  BacklogEntryBlocks entries_;
  BacklogEntry* last_ = nullptr;
  int32_t thumbTop_ = 0;
  RECT thumbRect_{-1, -1, -1, -1};
  const CImage* gaugeImage_ = nullptr;
  const CImage* ballImage_ = nullptr;
  const Layer* gaugeLayer_ = nullptr;
};
