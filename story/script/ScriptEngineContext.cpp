/*
 * Keeps a record of the script position, the font, the panel, the pictures, the sounds and the
 * transition, and moves it to and from a variable store, out as tag lines, in from tag values, and
 * onto an engine. The two field tables drive both tag directions, and their row order fixes the
 * tag numbers that the compile-time lookup data and Deserialize share. Stand names and positions
 * are parallel lists: writing skips empty names, reading closes the gaps. Save and Load name their
 * fields by hand, so a new field needs a line in each as well as a table row.
 */
#include "story/script/ScriptEngineContext.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <type_traits>
#include <utility>

#include "platform/DebugOutput.h"
#include "runtime/display/PicturePlace.h"
#include "runtime/stores/LineBlock.h"
#include "runtime/stores/VariableStore.h"
#include "story/script/ScriptEngineInterface.h"
#include "runtime/text/StoryFont.h"

namespace {

std::string Num(int v) { return std::to_string(v); }

std::string Key(const char* format, int i) {
  char text[64];
  std::snprintf(text, sizeof text, format, i);
  return text;
}

// The result of Get is ignored: v starts empty, so a name for which Get writes nothing reads as an
// empty text. Int does the same with 0.
std::string Str(const VariableStore& store, const std::string& name) {
  std::string v;
  store.Get(name, v);
  return v;
}

int Int(const VariableStore& store, const std::string& name) {
  int v = 0;
  store.GetInt(name, v);
  return v;
}

using Context = ScriptEngineContext;

// A tag line's field: text or number.
struct TagField {
  std::string_view tag;
  // Each row sets one of these two and leaves the other null. Readers test text and otherwise use
  // number unchecked, so a row with neither would go through a null member pointer.
  std::string Context::*text;
  int Context::*number;
};

// The tag lines in their order: these, the count of places, the places
// ("CT6_<i>" name and "CT7_<i>" position), then kAfterStands.
constexpr TagField kBeforeStands[] = {
    {"CS1", &Context::scriptFilename, nullptr}, {"CS2", nullptr, &Context::scriptPointer},
    {"CS3", nullptr, &Context::scriptID},       {"CF1", nullptr, &Context::fontColor},
    {"CF2", nullptr, &Context::fontSize},       {"CF3", nullptr, &Context::rubySize},
    {Context::kPanelModeTagName, nullptr, &Context::panelMode},      {"CT1", &Context::stageFGFilename, nullptr},
    {"CT2", &Context::stageBGFilename, nullptr}, {"CT3", nullptr, &Context::stageBGX},
    {"CT4", nullptr, &Context::stageBGY}};
constexpr std::string_view kPlacesTag = "CT5";
constexpr const char* kStandNamePrefix = "CT6_";
constexpr const char* kStandPosPrefix = "CT7_";
constexpr TagField kAfterStands[] = {
    {"CO1", &Context::overlayBGFilename, nullptr}, {"CO2", &Context::overlaySTFilename, nullptr},
    {"Cs1", &Context::screenBGFilename, nullptr},  {"Cs2", &Context::screenSTFilename, nullptr},
    {"bgH", nullptr, &Context::bgH},               {"bgS", nullptr, &Context::bgS},
    {"bgV", nullptr, &Context::bgV},               {"stH", nullptr, &Context::stH},
    {"stS", nullptr, &Context::stS},               {"stV", nullptr, &Context::stV},
    {"CB1", &Context::bgmFilename, nullptr},       {"CE1", &Context::se1Filename, nullptr},
    {"CE2", &Context::se2Filename, nullptr},       {"Ce1", &Context::effMethod, nullptr},
    {"Ce2", &Context::effFilename, nullptr},       {"Ce3", nullptr, &Context::effCount},
    {"Ce4", nullptr, &Context::effSpeed},          {"Ct1", nullptr, &Context::trMethod},
    {"Ct2", &Context::trRuleFilename, nullptr},    {"Ct3", nullptr, &Context::trParam}};

// Tag numbers: the fields before the places, the count, the fields after,
// then the names and positions of the places.
constexpr int kPlacesIndex = static_cast<int>(std::size(kBeforeStands));
// With 11 rows before the places and 20 after them, the count is tag 11, the later fields are 12
// to 31 and the stand names start at 32. A row added to either table shifts the numbers behind it,
// and the assertion below fails until kTagCount follows.
constexpr int kAfterStandsIndex = kPlacesIndex + 1;
constexpr int kStandNameIndex = kAfterStandsIndex + static_cast<int>(std::size(kAfterStands));
constexpr int kStandPosIndex = kStandNameIndex + Context::kMaxStands;
static_assert(kStandPosIndex + Context::kMaxStands == Context::kTagCount);

// Turns a tag number back into its text. The ranges are tested in rising order, so each test needs
// only its upper end: 13 lies in the later fields and gives their row 1, "CO2"; 32 gives "CT6_0".
// The number must be from 0 to kTagCount - 1, as nothing here checks it.
std::string TagName(int i) {
  if (i < kPlacesIndex) return std::string(kBeforeStands[i].tag);
  if (i == kPlacesIndex) return std::string(kPlacesTag);
  if (i < kStandNameIndex) return std::string(kAfterStands[i - kAfterStandsIndex].tag);
  if (i < kStandPosIndex) return kStandNamePrefix + std::to_string(i - kStandNameIndex);
  return kStandPosPrefix + std::to_string(i - kStandPosIndex);
}

}  // namespace

// Text that is empty or no number reads as 0.
int ScriptEngineContext::OtherTagNumber(std::string_view text) { return ScriptEngineInterface::parseInt(text, 0); }

namespace {

// A three-letter tag as one number, for the lookup.
constexpr uint32_t Code(std::string_view tag) {
  // Packs the first three bytes from high to low, so "CS1" becomes 0x435331 and "Cs1" 0x437331:
  // case counts. The casts to unsigned char keep a byte above 0x7F from spreading its sign over
  // the other letters. The tag must have at least three characters.
  return static_cast<uint32_t>(static_cast<unsigned char>(tag[0])) << 16 |
         static_cast<uint32_t>(static_cast<unsigned char>(tag[1])) << 8 | static_cast<unsigned char>(tag[2]);
}

// Only for numbers below kStandNameIndex: the names and positions of the places have no row and
// would index past the table.
constexpr std::string_view ThreeLetterTag(int i) {
  if (i < kPlacesIndex) return kBeforeStands[i].tag;
  if (i == kPlacesIndex) return kPlacesTag;
  return kAfterStands[i - kAfterStandsIndex].tag;
}

// The three-letter tags hashed into a table where each has a bucket of its
// own, found at compile time: a lookup is one probe and one comparison.
struct TagBucket {
  // An index of -1 marks a free bucket; the builder below tests it to find a clash.
  uint32_t code = 0;
  int index = -1;
};
constexpr uint32_t kTagTableBits = 8;
struct TagTable {
  uint32_t multiplier = 0;
  std::array<TagBucket, size_t{1} << kTagTableBits> buckets{};
};
constexpr uint32_t TagBucketOf(uint32_t code, uint32_t multiplier) {
  // The product wraps at 32 bits and its top 8 bits give a bucket from 0 to 255. The low 8 bits
  // would not do: they depend on the last letter alone, so "CS1" and "CF1" would meet in one
  // bucket for every multiplier.
  return (code * multiplier) >> (32 - kTagTableBits);
}
constexpr TagTable kTagTable = [] {
  // Tries one multiplier after another until the 32 tags fall into 32 different buckets. The start
  // value is odd and steps of 2 keep it so, which means the multiplication maps no two codes to
  // the same product. The loop has no other end: two rows with the same three letters would clash
  // every time and the build would fail.
  for (uint32_t multiplier = 2654435761u;; multiplier += 2) {
    TagTable table{multiplier, {}};
    bool clash = false;
    for (int i = 0; i < kStandNameIndex && !clash; ++i) {
      const uint32_t code = Code(ThreeLetterTag(i));
      TagBucket& bucket = table.buckets[TagBucketOf(code, multiplier)];
      // The old index has to be read before the bucket is overwritten. Overwriting does no harm on
      // a clash, since the whole table is then thrown away.
      clash = bucket.index >= 0;
      bucket = {code, i};
    }
    if (!clash) return table;
  }
}();

}  // namespace

ScriptEngineContext::ScriptEngineContext() {
  SetFont(StoryFont::kColour, StoryFont::kSize, StoryFont::kRubySize);
  SetPanelMode(PanelMode::kNone);
}

std::unique_ptr<ScriptEngineContext> ScriptEngineContext::Clone() const {
  return std::make_unique<ScriptEngineContext>(*this);
}

void ScriptEngineContext::SetFont(int colour, int size, int ruby) {
  fontColor = colour;
  fontSize = size;
  rubySize = ruby;
}

// The number of names decides the length of both lists: three names with the single position 200
// give the positions 200, 0, 0, and surplus positions are dropped.
void ScriptEngineContext::SetStage(const std::string& fg, const std::string& bg, int x, int y,
                                   const std::vector<std::string>& stands, const std::vector<int>& positions) {
  stageFGFilename = fg;
  stageBGFilename = bg;
  stageBGX = x;
  stageBGY = y;
  standFilenames = stands;
  standPositions = positions;
  // The two lists are read side by side.
  standPositions.resize(standFilenames.size(), 0);
}

void ScriptEngineContext::SetOverlay(const std::string& bg, const std::string& st) {
  overlayBGFilename = bg;
  overlaySTFilename = st;
}

void ScriptEngineContext::SetScreen(const std::string& bg, const std::string& st) {
  screenBGFilename = bg;
  screenSTFilename = st;
}

void ScriptEngineContext::SetHSV(int bh, int bs, int bv, int sh, int ss, int sv) {
  bgH = bh;
  bgS = bs;
  bgV = bv;
  stH = sh;
  stS = ss;
  stV = sv;
}

void ScriptEngineContext::SetEffect(const std::string& method, const std::string& file, int count, int speed) {
  DebugPrintf("ScriptEngineContext::SetEffect( '%s', '%s', %d, %d ) is called.\n", method.c_str(), file.c_str(),
              count, speed);
  effMethod = method;
  effFilename = file;
  effCount = count;
  effSpeed = speed;
}

void ScriptEngineContext::SetTransition(int method, const std::string& rule, int parameter) {
  trMethod = method;
  trRuleFilename = rule;
  trParam = parameter;
}

// Covers everything ApplyGraphics sends, so colour shifts, overlay, screen and effect count as
// stage too; the transition does not. The lists are compared entry by entry, gaps included: "a",
// "", "b" differs from "a", "b", although reading the first back from a store or from tags yields
// the second.
bool ScriptEngineContext::StageEquals(const ScriptEngineContext* o) const {
  if (o == nullptr) return false;
  if (o == this) return true;
  return stageFGFilename == o->stageFGFilename && stageBGFilename == o->stageBGFilename && stageBGX == o->stageBGX &&
         stageBGY == o->stageBGY && standFilenames == o->standFilenames && standPositions == o->standPositions &&
         bgH == o->bgH && bgS == o->bgS && bgV == o->bgV && stH == o->stH && stS == o->stS && stV == o->stV &&
         overlayBGFilename == o->overlayBGFilename && overlaySTFilename == o->overlaySTFilename &&
         screenBGFilename == o->screenBGFilename && screenSTFilename == o->screenSTFilename &&
         effMethod == o->effMethod && effFilename == o->effFilename && effCount == o->effCount &&
         effSpeed == o->effSpeed;
}

bool ScriptEngineContext::PanelEquals(const ScriptEngineContext* o) const { return o != nullptr && panelMode == o->panelMode; }

bool ScriptEngineContext::SoundEquals(const ScriptEngineContext* o) const {
  if (o == nullptr) return false;
  // Only a difference in the BGM is logged; differing sound effects give false silently.
  if (bgmFilename != o->bgmFilename) {
    DebugPrintf("ScriptEngineContext::SoundEquals() : BGM not match. now:%s, in:%s\n", bgmFilename.c_str(),
                o->bgmFilename.c_str());
    return false;
  }
  return se1Filename == o->se1Filename && se2Filename == o->se2Filename;
}

void ScriptEngineContext::Save(VariableStore* store) const {
  if (store == nullptr) return;
  VariableStore& s = *store;
  s.Insert("!script_Filename", scriptFilename);
  s.Insert("!script_Pointer", Num(scriptPointer));
  s.Insert("!script_ID", Num(scriptID));
  s.Insert("!font_Color", Num(fontColor));
  s.Insert("!font_FontSize", Num(fontSize));
  s.Insert("!font_RubySize", Num(rubySize));
  s.Insert("!panel_Mode", Num(panelMode));
  s.Insert("!stage_FGFilename", stageFGFilename);
  s.Insert("!stage_BGFilename", stageBGFilename);
  s.Insert("!stage_BGX", Num(stageBGX));
  s.Insert("!stage_BGY", Num(stageBGY));
  // A stand is stored under its own index, so "a", "", "b" use the keys 0 and 2. A skipped stand
  // writes no key and removes none, so the store should hold no stand keys of another record: Load
  // would take them in.
  for (size_t i = 0; i < standFilenames.size(); ++i) {
    if (standFilenames[i].empty()) continue;
    s.Insert(Key("!stage_StandFilename%d", static_cast<int>(i)), standFilenames[i]);
    s.Insert(Key("!stage_StandPos%d", static_cast<int>(i)), Num(i < standPositions.size() ? standPositions[i] : 0));
  }
  s.Insert("!overlay_BGFilename", overlayBGFilename);
  s.Insert("!overlay_STFilename", overlaySTFilename);
  s.Insert("!screen_BGFilename", screenBGFilename);
  s.Insert("!screen_STFilename", screenSTFilename);
  s.Insert("!bgH", Num(bgH));
  s.Insert("!bgS", Num(bgS));
  s.Insert("!bgV", Num(bgV));
  s.Insert("!stH", Num(stH));
  s.Insert("!stS", Num(stS));
  s.Insert("!stV", Num(stV));
  s.Insert("!bgm_Filename", bgmFilename);
  s.Insert("!se1_Filename", se1Filename);
  s.Insert("!se2_Filename", se2Filename);
  s.Insert("!eff_Method", effMethod);
  s.Insert("!eff_Filename", effFilename);
  s.Insert("!eff_Count", Num(effCount));
  s.Insert("!eff_Speed", Num(effSpeed));
  s.Insert("!tr_Method", Num(trMethod));
  s.Insert("!tr_RuleFilename", trRuleFilename);
  s.Insert("!tr_Param", Num(trParam));
}

// Overwrites every field that Save writes, so nothing of the record's earlier state remains. A
// null store leaves the record as it is.
void ScriptEngineContext::Load(VariableStore* store) {
  if (store == nullptr) return;
  const VariableStore& s = *store;
  scriptFilename = Str(s, "!script_Filename");
  scriptPointer = Int(s, "!script_Pointer");
  scriptID = Int(s, "!script_ID");
  fontColor = Int(s, "!font_Color");
  fontSize = Int(s, "!font_FontSize");
  rubySize = Int(s, "!font_RubySize");
  panelMode = Int(s, "!panel_Mode");
  stageFGFilename = Str(s, "!stage_FGFilename");
  stageBGFilename = Str(s, "!stage_BGFilename");
  // Places pass through HeldPicturePlace here as they do in Deserialize, so both ways of reading a
  // record treat the same number alike.
  stageBGX = HeldPicturePlace(Int(s, "!stage_BGX"));
  stageBGY = HeldPicturePlace(Int(s, "!stage_BGY"));
  // Emptied first because the loop appends. A name and its position are pushed together or not at
  // all, which keeps the lists equally long; stands stored under 0 and 2 end up at 0 and 1.
  standFilenames.clear();
  standPositions.clear();
  for (int i = 0; i < kMaxStands; ++i) {
    const std::string name = Str(s, Key("!stage_StandFilename%d", i));
    if (name.empty()) continue;
    standFilenames.push_back(name);
    standPositions.push_back(HeldPicturePlace(Int(s, Key("!stage_StandPos%d", i))));
  }
  overlayBGFilename = Str(s, "!overlay_BGFilename");
  overlaySTFilename = Str(s, "!overlay_STFilename");
  screenBGFilename = Str(s, "!screen_BGFilename");
  screenSTFilename = Str(s, "!screen_STFilename");
  bgH = Int(s, "!bgH");
  bgS = Int(s, "!bgS");
  bgV = Int(s, "!bgV");
  stH = Int(s, "!stH");
  stS = Int(s, "!stS");
  stV = Int(s, "!stV");
  bgmFilename = Str(s, "!bgm_Filename");
  se1Filename = Str(s, "!se1_Filename");
  se2Filename = Str(s, "!se2_Filename");
  effMethod = Str(s, "!eff_Method");
  effFilename = Str(s, "!eff_Filename");
  effCount = Int(s, "!eff_Count");
  effSpeed = Int(s, "!eff_Speed");
  trMethod = Int(s, "!tr_Method");
  trRuleFilename = Str(s, "!tr_RuleFilename");
  trParam = Int(s, "!tr_Param");
}

void ScriptEngineContext::Serialize(std::vector<std::string>& out) const {
  // A line is the tag, a tab and the value, as in "CS2", tab, "120". Lines are added behind those
  // out already holds.
  Serialize([&out](std::string_view tag, std::string_view value) {
    std::string line;
    line.reserve(tag.size() + 1 + value.size());
    line.append(tag).append(1, '\t').append(value);
    out.push_back(std::move(line));
  });
}

// The position's tags open the lines, in this order.
static_assert(kBeforeStands[0].text == &Context::scriptFilename && kBeforeStands[1].number == &Context::scriptPointer &&
              kBeforeStands[2].number == &Context::scriptID);
// Walks the tags in line order and calls sink with either a text or an int, so a sink must take
// both; the callers use generic lambdas for that. The script position comes from at and not from
// this record, which lets a caller write the same state with another position.
template <class Sink>
void ScriptEngineContext::ForEachTag(const ScriptPosition& at, Sink&& sink) const {
  auto fields = [&](std::span<const TagField> table) {
    for (const TagField& f : table) {
      if (f.text)
        sink(f.tag, std::string_view(this->*f.text));
      else
        sink(f.tag, this->*f.number);
    }
  };
  sink(kBeforeStands[0].tag, at.filename);
  sink(kBeforeStands[1].tag, at.pointer);
  sink(kBeforeStands[2].tag, at.id);
  // The position's rows have just been sent from at. Skipping them here keeps them from going out
  // a second time with this record's own values, so kPositionTags must match the three calls
  // above.
  fields(std::span<const TagField>(kBeforeStands).subspan(static_cast<size_t>(kPositionTags)));
  // Counts the empty names too, because Deserialize walks the indices from 0 up to this number.
  // "a", "", "b" sends 3 and then lines for 0 and 2; a count of 2 would lose "b" on reading.
  sink(kPlacesTag, static_cast<int>(standFilenames.size()));
  // Place tags are built in this one buffer and sink gets a view into it. The next tag overwrites
  // it, so a sink that keeps a tag must copy it. Four prefix characters and any 32-bit int fit in
  // the 24 bytes.
  char tag[24];
  auto placeTag = [&tag](const char* prefix, size_t i) {
    const size_t n = std::strlen(prefix);
    std::memcpy(tag, prefix, n);
    const auto end = std::to_chars(tag + n, tag + sizeof tag, static_cast<int>(i)).ptr;
    return std::string_view(tag, static_cast<size_t>(end - tag));
  };
  for (size_t i = 0; i < standFilenames.size(); ++i) {
    if (standFilenames[i].empty()) continue;
    sink(placeTag(kStandNamePrefix, i), std::string_view(standFilenames[i]));
    sink(placeTag(kStandPosPrefix, i), i < standPositions.size() ? standPositions[i] : 0);
  }
  fields(kAfterStands);
}

void ScriptEngineContext::Serialize(const TagSink& sink) const { Serialize(sink, Position()); }

void ScriptEngineContext::Serialize(const TagSink& sink, const ScriptPosition& at) const {
  ForEachTag(at, [&sink](std::string_view tag, auto value) {
    // Picks the branch by the value's type at compile time. The digits live in a local buffer, so
    // the view handed to sink ends with the call; 16 bytes hold any 32-bit int, which needs at
    // most 11 characters with its sign.
    if constexpr (std::is_same_v<decltype(value), int>) {
      char digits[16];
      const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
      sink(tag, std::string_view(digits, static_cast<size_t>(end - digits)));
    } else {
      sink(tag, value);
    }
  });
}

void ScriptEngineContext::AppendLines(LineBlock& block) const { AppendLines(block, Position()); }

// Hands numbers to the block as ints and leaves their formatting to it, unlike the sink form
// above, which makes the digits itself.
void ScriptEngineContext::AppendLines(LineBlock& block, const ScriptPosition& at) const {
  ForEachTag(at, [&block](std::string_view tag, auto value) { block.Add(tag, value); });
}

// Brings the map into the order of the tag numbers. A tag the map lacks stays an empty view, and a
// key that is no tag is never looked at. The views point into the map's strings, so the map must
// stay unchanged until the call below returns.
void ScriptEngineContext::Deserialize(const std::map<std::string, std::string>& t) {
  std::array<std::string_view, kTagCount> values{};
  for (int i = 0; i < kTagCount; ++i) {
    const auto it = t.find(TagName(i));
    if (it != t.end()) values[static_cast<size_t>(i)] = it->second;
  }
  Deserialize(values);
}

// values[i] is the text of the tag that TagName(i) names. Texts and numbers are overwritten, an
// absent tag giving an empty text or the number TagNumber makes of one. Stands are added behind
// those already in the lists, so a record meant to hold only the new ones starts with empty lists.
void ScriptEngineContext::Deserialize(std::span<const std::string_view, kTagCount> values) {
  const std::string_view* const tags = values.data();
  auto text = [tags](int i) { return tags[i]; };
  auto number = [&](int i) { return TagNumber(text(i)); };
  // Most of a record's texts are empty, here and in the file: an empty one
  // is left as it is.
  // Clear and append: the general replace of assign costs more than the copy.
  auto assign = [](std::string& to, std::string_view from) {
    if (from.empty() && to.empty()) return;
    to.clear();
    to.append(from);
  };
  // first is the tag number of the table's first row and rises by one per row, so a row's place in
  // the table alone decides which value it gets.
  auto fields = [&](std::span<const TagField> table, int first) {
    for (const TagField& f : table) {
      if (f.text)
        assign(this->*f.text, text(first));
      else
        this->*f.number = number(first);
      ++first;
    }
  };
  fields(kBeforeStands, 0);
  stageBGX = HeldPicturePlace(stageBGX);
  stageBGY = HeldPicturePlace(stageBGY);
  // The count comes from a file: a record holds at most ten places, so a
  // huge count costs nothing.
  int places = number(kPlacesIndex);
  // The cap also keeps the indices in range: past kMaxStands a name index would run into the
  // positions and a position index past the end of values. A negative count skips both the reserve
  // and the loop.
  if (places > kMaxStands) places = kMaxStands;
  if (places > 0) {
    // One allocation per list, not one per growth.
    standFilenames.reserve(standFilenames.size() + static_cast<size_t>(places));
    standPositions.reserve(standPositions.size() + static_cast<size_t>(places));
  }
  for (int i = 0; i < places; ++i) {
    const std::string_view name = text(kStandNameIndex + i);
    if (name.empty()) continue;
    standFilenames.emplace_back(name);
    standPositions.push_back(HeldPicturePlace(number(kStandPosIndex + i)));
  }
  fields(kAfterStands, kAfterStandsIndex);
}

// constinit makes the compiler reject any start-up initialisation, so the lookup data is ready
// even for code that runs in other static constructors.
constinit const uint32_t ScriptEngineContext::kTagMultiplier = kTagTable.multiplier;

constinit const std::array<ScriptEngineContext::TagBucket, size_t{1} << ScriptEngineContext::kTagBucketBits>
    ScriptEngineContext::kTagBuckets = [] {
      // TagIndex hashes as the table was built.
      static_assert(kTagBucketBits == kTagTableBits);
      // In this initialiser TagBucket means the class's own type and not the one in the unnamed
      // namespace above, so the entries are copied field by field.
      std::array<TagBucket, size_t{1} << kTagBucketBits> buckets{};
      for (size_t i = 0; i < buckets.size(); ++i)
        buckets[i] = {kTagTable.buckets[i].code, kTagTable.buckets[i].index};
      return buckets;
    }();

// Finds the row by its member pointer and not by its tag or place, so it follows when rows move;
// as the table stands the result is 6.
constinit const int ScriptEngineContext::kPanelModeTag = [] {
  for (int i = 0; i < kPlacesIndex; ++i)
    if (kBeforeStands[i].number == &Context::panelMode) return i;
  return -1;
}();

// Bit i is set when tag i holds a number: CS1 is a text and leaves bit 0 clear, CS2 and CS3 set
// bits 1 and 2, the count sets bit 11. Stand names get no bit, their positions do. The mask has
// room for tags 0 to 63; a number tag beyond that would shift too far and not compile.
constinit const uint64_t ScriptEngineContext::kNumberTags = [] {
  uint64_t bits = uint64_t{1} << kPlacesIndex;
  for (int i = 0; i < kPlacesIndex; ++i)
    if (kBeforeStands[i].number) bits |= uint64_t{1} << i;
  for (int i = 0; i < static_cast<int>(std::size(kAfterStands)); ++i)
    if (kAfterStands[i].number) bits |= uint64_t{1} << (kAfterStandsIndex + i);
  for (int i = 0; i < kMaxStands; ++i) bits |= uint64_t{1} << (kStandPosIndex + i);
  return bits;
}();

int ScriptEngineContext::PlaceTagIndex(std::string_view tag) {
  // "CT6_3": one digit, as every place below kMaxStands has.
  static_assert(kMaxStands <= 10);
  // The length is tested first because tag[4] is read right after it. "CT6_3" gives 32 + 3 = 35,
  // while "CT6_" and "CT6_12" fail on their length and give -1.
  if (tag.size() != 5 || tag[4] < '0' || tag[4] >= '0' + kMaxStands) return -1;
  const std::string_view prefix = tag.substr(0, 4);
  if (prefix == kStandNamePrefix) return kStandNameIndex + (tag[4] - '0');
  if (prefix == kStandPosPrefix) return kStandPosIndex + (tag[4] - '0');
  return -1;
}

void ScriptEngineContext::ApplyPanel(ScriptEngineInterface* engine) const {
  if (engine == nullptr) return;
  engine->cmdif_SetPanel(GetPanelMode(), -1, false);
  // Runs whatever the mode is, so applying the mode already in force still makes this call.
  engine->ClearPanelText();
}

void ScriptEngineContext::ApplyTransition(ScriptEngineInterface* engine) const {
  if (engine == nullptr) return;
  engine->cmdif_SetMask(trMethod, trRuleFilename, trParam);
}

void ScriptEngineContext::ApplyGraphics(ScriptEngineInterface* engine) const {
  if (engine == nullptr) return;
  // Copies: every operation records into the live record, which may be this one.
  const ScriptEngineContext c(*this);
  engine->cmdif_SetHSV(c.bgH, c.bgS, c.bgV, c.stH, c.stS, c.stV);
  engine->cmdif_SetOverlay(c.overlayBGFilename, c.overlaySTFilename);
  engine->cmdif_SetScreen(c.screenBGFilename, c.screenSTFilename);
  engine->cmdif_SetStage(c.stageFGFilename, c.stageBGFilename, c.stageBGX, c.stageBGY, c.standFilenames,
                         c.standPositions);
  engine->cmdif_SetEffect(c.effMethod, c.effFilename, c.effCount, c.effSpeed);
}

void ScriptEngineContext::ApplySound(ScriptEngineInterface* engine) const {
  if (engine == nullptr) return;
  // Copied before the first call for the same reason as in ApplyGraphics: if this is the live
  // record, playing the BGM could change the names the later calls need.
  const std::string bgm = bgmFilename, se1 = se1Filename, se2 = se2Filename;
  engine->cmdif_PlayBGM(bgm, 1, 1);
  engine->cmdif_PlaySE(se1, true, 1, 1);
  engine->cmdif_PlaySE2(se2, true, 1, 1);
}

// Leaves out the script position and the font, which none of the four parts passes on; a caller
// that needs them sets them itself. Each part tests engine, so null does nothing.
void ScriptEngineContext::ApplyTo(ScriptEngineInterface* engine) const {
  ApplyPanel(engine);
  ApplyTransition(engine);
  ApplyGraphics(engine);
  ApplySound(engine);
}
