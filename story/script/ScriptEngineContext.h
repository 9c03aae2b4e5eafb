// The record of what a story shows and plays at a moment, beyond its
// variables: script position, font, panel mode, stage, overlay and screen
// pictures, colour filter, music and looping effects, screen effect and the
// transition of the next stage change. The engine keeps one live record; a
// save stores it under "!" keys of the story store, a backlog entry as tag
// lines, and the Apply operations replay it through the engine.
//
// A plain value: a clone owns copies of everything. Main thread only.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/text/StoryFont.h"
#include "story/script/PanelMode.h"

class LineBlock;
class ScriptEngineInterface;
class VariableStore;

class ScriptEngineContext {
 public:
  // Stands that a record may name; more are saved but never read back.
  static constexpr int kMaxStands = 10;
  // The tags a record reads back, numbered for a reader that gathers the
  // values of one entry by number (see TagIndex).
  static constexpr int kTagCount = 32 + 2 * kMaxStands;

  // Takes one tag line: the tag and its value, without the TAB.
  using TagSink = std::function<void(std::string_view tag, std::string_view value)>;

  // Where a record stands in its script: its first kPositionTags tags, so
  // numbered by TagIndex (file, pointer, number).
  static constexpr int kPositionTags = 3;
  struct ScriptPosition {
    std::string_view filename;
    int pointer = -1;
    int id = -1;
  };

  ScriptEngineContext();
  virtual ~ScriptEngineContext() = default;

  std::unique_ptr<ScriptEngineContext> Clone() const;

  void SetScriptFilename(const std::string& name) { scriptFilename = name; }
  void SetScriptPointer(int position) { scriptPointer = position; }
  void SetScriptID(int number) { scriptID = number; }
  void SetFont(int colour, int size, int ruby);
  void SetPanelMode(PanelMode mode) { panelMode = PanelModeNumber(mode); }
  PanelMode GetPanelMode() const { return PanelModeOf(panelMode); }
  void SetStage(const std::string& fg, const std::string& bg, int x, int y, const std::vector<std::string>& stands,
                const std::vector<int>& positions);
  void SetOverlay(const std::string& bg, const std::string& st);
  void SetScreen(const std::string& bg, const std::string& st);
  void SetHSV(int bh, int bs, int bv, int sh, int ss, int sv);
  void SetBGM(const std::string& name) { bgmFilename = name; }
  void SetSE1(const std::string& name) { se1Filename = name; }
  void SetSE2(const std::string& name) { se2Filename = name; }
  void SetEffect(const std::string& method, const std::string& file, int count, int speed);
  void SetTransition(int method, const std::string& rule, int parameter);

  bool StageEquals(const ScriptEngineContext* other) const;
  bool PanelEquals(const ScriptEngineContext* other) const;
  bool SoundEquals(const ScriptEngineContext* other) const;

  // The "!" keys of the story store.
  void Save(VariableStore* store) const;
  void Load(VariableStore* store);
  // Tag lines ("CS1\tname" ...) of a backlog entry.
  void Serialize(std::vector<std::string>& lines) const;
  // The same lines, handed over one by one without building strings.
  void Serialize(const TagSink& sink) const;
  // The same lines, each ended by its LF, appended to block: the form a save
  // file takes, built without a call per line.
  void AppendLines(LineBlock& block) const;
  // The same lines of a record that differs from this one only where it
  // stands, at: a backlog entry sharing this record's stage.
  void Serialize(const TagSink& sink, const ScriptPosition& at) const;
  void AppendLines(LineBlock& block, const ScriptPosition& at) const;
  ScriptPosition Position() const { return {scriptFilename, scriptPointer, scriptID}; }
  // A number as the saver writes it (an optional '-' and one to nine digits)
  // or empty: what parseInt and a record read without a word in the log,
  // which other text may cost. Its value, 0 for empty; false, value 0, for
  // any other text. Checked and read in one pass, inline: a backlog load and
  // read ask it a few times an entry.
  [[gnu::always_inline]] static bool PlainNumber(std::string_view text, int32_t& value) {
    value = 0;
    // Most values are empty or one digit.
    if (text.size() <= 1) {
      if (text.empty()) return true;
      const unsigned d = static_cast<unsigned char>(text[0] - '0');
      if (d > 9) return false;
      value = static_cast<int32_t>(d);
      return true;
    }
    const bool negative = text[0] == '-';
    const size_t digits = text.size() - (negative ? 1 : 0);
    if (digits > 9) return false;
    int32_t v = 0;
    for (size_t i = negative ? 1 : 0; i < text.size(); ++i) {
      const unsigned d = static_cast<unsigned char>(text[i] - '0');
      if (d > 9) return false;
      v = v * 10 + static_cast<int32_t>(d);
    }
    value = negative ? -v : v;
    return true;
  }
  // A tag's number as Deserialize reads it: plain decimal text at once, any
  // other (empty text too) through parseInt, which logs what it cannot read.
  static int TagNumber(std::string_view text) {
    int32_t value = 0;
    return !text.empty() && PlainNumber(text, value) ? value : OtherTagNumber(text);
  }
  void Deserialize(const std::map<std::string, std::string>& tags);
  // values[TagIndex(tag)]: the tag's value, empty for a missing tag; the
  // same record as Deserialize of a map holding those tags.
  void Deserialize(std::span<const std::string_view, kTagCount> values);
  // The number of a tag that Deserialize reads, in [0, kTagCount); -1 for
  // any other text. A backlog load asks it for nearly every line: the
  // three-letter tags are found here, at one probe.
  static int TagIndex(std::string_view tag) {
    if (tag.size() != 3) return PlaceTagIndex(tag);
    const uint32_t code = static_cast<uint32_t>(static_cast<unsigned char>(tag[0])) << 16 |
                          static_cast<uint32_t>(static_cast<unsigned char>(tag[1])) << 8 |
                          static_cast<unsigned char>(tag[2]);
    const TagBucket& bucket = kTagBuckets[(code * kTagMultiplier) >> (32 - kTagBucketBits)];
    return bucket.code == code ? bucket.index : -1;
  }

  // The number of the panel mode's tag; whether a tag's value is read as a
  // number, which Deserialize logs when it cannot read it.
  static const int kPanelModeTag;
  static constexpr std::string_view kPanelModeTagName = "CP1";
  static bool IsNumberTag(int index) { return index >= 0 && (kNumberTags >> index & 1u) != 0; }

  void ApplyPanel(ScriptEngineInterface* engine) const;
  void ApplyTransition(ScriptEngineInterface* engine) const;
  void ApplyGraphics(ScriptEngineInterface* engine) const;
  void ApplySound(ScriptEngineInterface* engine) const;
  // Panel, transition, graphics, sound: the transition before the stage that uses it.
  void ApplyTo(ScriptEngineInterface* engine) const;

  std::string scriptFilename;
  int scriptPointer = -1;
  int scriptID = -1;
  int fontColor = StoryFont::kColour;
  int fontSize = StoryFont::kSize;
  int rubySize = StoryFont::kRubySize;
  // As saves and backlog entries store it (PanelModeNumber).
  int panelMode = 0;
  std::string stageFGFilename;
  std::string stageBGFilename;
  int stageBGX = 0;
  int stageBGY = 0;
  std::vector<std::string> standFilenames;
  std::vector<int> standPositions;
  std::string overlayBGFilename;
  std::string overlaySTFilename;
  std::string screenBGFilename;
  std::string screenSTFilename;
  int bgH = 0, bgS = 0, bgV = 0;
  int stH = 0, stS = 0, stV = 0;
  std::string bgmFilename;
  std::string se1Filename;
  std::string se2Filename;
  std::string effMethod;
  std::string effFilename;
  int effCount = -1;
  int effSpeed = -1;
  int trMethod = 0;
  std::string trRuleFilename;
  int trParam = 0;

 private:
  // The three-letter tags hashed into buckets, each tag alone in its own
  // (ScriptEngineContext.cpp); an empty bucket holds code 0.
  struct TagBucket {
    uint32_t code;
    int index;
  };
  static constexpr uint32_t kTagBucketBits = 8;
  static const uint32_t kTagMultiplier;
  static const std::array<TagBucket, size_t{1} << kTagBucketBits> kTagBuckets;
  // Bit i set for the number tags (IsNumberTag).
  static const uint64_t kNumberTags;
  static_assert(kTagCount <= 64);
  // TagNumber of text that is not plain decimal.
  static int OtherTagNumber(std::string_view text);
  // TagIndex for the places' tags ("CT6_3") and any other text.
  static int PlaceTagIndex(std::string_view tag);

  // Calls sink(tag, value) for each tag line in order, a number's value as
  // an int, the position's from at (ScriptEngineContext.cpp).
  template <class Sink>
  void ForEachTag(const ScriptPosition& at, Sink&& sink) const;
};
