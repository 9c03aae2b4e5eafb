/*
 * Builds the pictures, animations, name plates, balloons and voices of one opponent, or the two
 * face sheets of the selection screen, from a cast description. Run reads and checks the whole
 * cast first, then chooses by the part's name. For an opponent, MakeOpponent gathers the distinct
 * faces and voices its lines use and queues one job per output, which Jobs spreads over a few
 * threads. The jobs share the cast read-only, and text drawing is serialised by a lock. The
 * selection sheets are painted on the calling thread.
 */
#include "tools/demogen/OpponentCast.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

#include "koikoi/rules/KoikoiOpponents.h"
#include "tools/demogen/AnimationFile.h"
#include "tools/demogen/Canvas.h"
#include "tools/demogen/DescriptionReader.h"
#include "tools/demogen/OggVorbisWriter.h"
#include "tools/demogen/OpponentPainter.h"
#include "tools/demogen/PanelSteps.h"
#include "tools/demogen/Plane.h"
#include "tools/demogen/SoundClips.h"
#include "tools/demogen/TextPainter.h"

namespace ko = koikoi_opponents;

namespace {

// The dealer panel speaks lines 2 to 4 with a voice and no balloon.
constexpr int kFirstPanelLine = 2, kLastPanelLine = 4;
bool HasBalloon(int line) { return line < kFirstPanelLine || line > kLastPanelLine; }

// A voice stays under a second, as the table's short remarks do.
constexpr double kVoicePace = 0.85, kVoiceLongest = 0.95;
constexpr int kVoiceRate = 44100;

constexpr int kSquareSize = ko::kSelectionFaceSize;

// The speech balloon: a rounded body with a tail towards the face on its
// right; its words stay inside the body's inner box.
constexpr int kBalloonWidth = 214, kBalloonHeight = 96;
// The body stops at 194 of 214 pixels to leave room for the tail, whose last circle reaches x =
// 208, and at 88 of 96 for the shadow below.
constexpr float kBodyLeft = 5, kBodyTop = 7, kBodyRight = 194, kBodyBottom = 88, kBodyCorner = 30;
// The inner box is 168 by 69 pixels; three rows at a pitch of 21 take 63 of its height.
constexpr int kTextLeft = 16, kTextTop = 13, kTextRight = 184, kTextBottom = 82;
constexpr int kBalloonTextSize = 16, kBalloonRowPitch = 21;
const char* const kBalloonFace = "IPAPGothic";

constexpr int kPlateWidth = 176, kPlateHeight = 119;
const char* const kPlateFace = "IPAPMincho";

struct CastMember {
  OpponentLook look;
  double pitch = 240;
  std::string name;
};

// Spaces carry meaning in both texts: they part the words into balloon rows and the reading into
// syllables. given tells a line that was read from an empty slot.
struct Line {
  std::string words, reading;
  bool given = false;
};

// Lines are numbered from 1, so row 0 of the table stays unused.
struct Cast {
  std::map<std::string, CastMember> members;
  Line lines[ko::kLineCount + 1][ko::kVariantCount];
  // Words of their own for voices that several lines share, by voice name.
  std::map<std::string, Line> voices;
};

// Succeeds only when every line and variant has its words, so later code can index the table
// without checking. Looks are not required here; a missing one is reported when that opponent is
// made.
bool ReadCast(const std::string& path, Cast& cast, std::string& error) {
  const auto handle = [&](const std::vector<std::string>& w, const DescriptionReader::Fail& fail) {
    if (w[0] == "look") {
      if (w.size() != 11) return fail("look CODE STYLE FRINGE #hair #skin #eyes #dress #accent PITCH \"NAME\"");
      CastMember m;
      m.look.style = w[2];
      m.look.fringe = w[3];
      if (!IsHairStyle(w[2]) || !IsFringe(w[3])) return fail("unknown hair style or fringe");
      // The pointers follow the order of the colours in the description, so word 4 + i belongs to
      // colour i.
      Colour* colours[] = {&m.look.hair, &m.look.skin, &m.look.eyes, &m.look.dress, &m.look.accent};
      for (int i = 0; i < 5; ++i)
        if (!Colour::Parse(w[4 + i], *colours[i])) return fail("bad colour " + w[4 + i]);
      m.pitch = std::atof(w[9].c_str());
      // Text that is not a number reads as 0 and is refused by the lower bound.
      if (m.pitch < 60 || m.pitch > 600) return fail("pitch out of range");
      m.name = w[10];
      if (ko::NumberOfCode(w[1]) == 0) return fail("no opponent has the code " + w[1]);
      // A repeated look replaces the earlier one, as a repeated line does; a repeated voice is an
      // error.
      cast.members[w[1]] = m;
      return true;
    }
    if (w[0] == "line") {
      if (w.size() != 5) return fail("line LINE VARIANT \"WORDS\" \"READING\"");
      const int line = std::atoi(w[1].c_str()), variant = std::atoi(w[2].c_str());
      if (line < 1 || line > ko::kLineCount || variant < 0 || variant >= ko::kVariantCount)
        return fail("no such line or variant");
      if (w[3].empty() || w[4].empty()) return fail("a line needs words and a reading");
      cast.lines[line][variant] = {w[3], w[4], true};
      return true;
    }
    if (w[0] == "voice") {
      if (w.size() != 5) return fail("voice CODE NUMBER \"WORDS\" \"READING\"");
      const int n = ko::NumberOfCode(w[1]);
      if (n == 0) return fail("no opponent has the code " + w[1]);
      char name[64];
      // The key has to equal the name ko::VoiceName returns, because WordsOfVoice looks it up by
      // that. The number is padded to four digits: 7 becomes 0007 after the prefix.
      std::snprintf(name, sizeof name, "%s%04d", ko::Find(n)->voicePrefix, std::atoi(w[2].c_str()));
      if (w[3].empty() || w[4].empty()) return fail("a voice needs words and a reading");
      if (!cast.voices.emplace(name, Line{w[3], w[4], true}).second) return fail(std::string("voice ") + name + " given twice");
      return true;
    }
    return fail("unknown step " + w[0]);
  };
  if (!DescriptionReader::ForEachLine(path, error, handle)) return false;
  // Reports the first gap, in line and then variant order.
  for (int line = 1; line <= ko::kLineCount; ++line)
    for (int v = 0; v < ko::kVariantCount; ++v)
      if (!cast.lines[line][v].given)
        return (error = path + ": line " + std::to_string(line) + " variant " + std::to_string(v) + " is missing"), false;
  return true;
}

// Only the text after the last dot is replaced: a.b.png gives a.b.ani, and a name without a dot
// just gains the ending.
std::string AniNameOf(const std::string& picture) {
  const size_t dot = picture.rfind('.');
  return (dot == std::string::npos ? picture : picture.substr(0, dot)) + ".ani";
}

// Work items run on a few threads; the first failure is kept.
class Jobs {
 public:
  void Add(std::function<bool(std::string&)> job) { jobs_.push_back(std::move(job)); }
  // Runs every job even after one has failed, and returns when all are done. Jobs may therefore
  // refer to the caller's variables as long as those outlive this call.
  bool Run(std::string& error) {
    std::atomic<size_t> next{0};
    std::mutex failed;
    bool ok = true;
    const auto worker = [&] {
      // The atomic increment gives each index to exactly one thread, so no job runs twice.
      for (size_t i; (i = next++) < jobs_.size();) {
        // Each job writes its message to a string of its own; the shared error is touched only
        // under the lock.
        std::string what;
        if (jobs_[i](what)) continue;
        std::lock_guard<std::mutex> lock(failed);
        if (ok) error = what;
        ok = false;
      }
    };
    // hardware_concurrency may return 0 when it does not know, hence the lower bound.
    const unsigned count = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
    std::vector<std::thread> threads;
    // Counts from 1 because the calling thread is a worker too.
    for (unsigned i = 1; i < count; ++i) threads.emplace_back(worker);
    worker();
    // The workers use this function's local variables by reference, so all must be joined before
    // it returns.
    for (std::thread& t : threads) t.join();
    return ok;
  }

 private:
  std::vector<std::function<bool(std::string&)>> jobs_;
};

// The glyph source is shared; text is laid out one caller at a time.
std::mutex& TextLock() {
  // A local static is created on first use, and the language makes that creation thread-safe.
  static std::mutex lock;
  return lock;
}

// The lock spans the painter's whole life, not just the drawing. An unusable face gives a default
// Plane, and the callers report it when they find no ink.
Plane RenderText(const std::string& face, int size, const std::string& text) {
  std::lock_guard<std::mutex> lock(TextLock());
  TextPainter painter(face, size);
  return painter.IsUsable() ? painter.Render(text) : Plane();
}

// Finds the smallest box around the visible ink, with right and bottom one past the last pixel: a
// single dot at (3, 5) gives 3, 5, 4, 6. Coverage up to 0.02 is ignored. A blank plane gives four
// zeros, so callers test r <= l.
void InkBox(const Plane& p, int& l, int& t, int& r, int& b) {
  l = p.Width(), t = p.Height(), r = 0, b = 0;
  for (int y = 0; y < p.Height(); ++y)
    for (int x = 0; x < p.Width(); ++x)
      if (p.At(x, y) > 0.02f) l = std::min(l, x), t = std::min(t, y), r = std::max(r, x + 1), b = std::max(b, y + 1);
  if (l >= r) l = t = r = b = 0;
}

// A picture with a speaking part's eye and mouth frames beside it.
bool WriteAnimated(const OpponentLook& look, Framing framing, Expression e, bool holdsCard, const std::string& code,
                   int blinkPattern, const std::string& picture, const std::string& dir, std::string& error) {
  // This picture also serves as the first frame of both parts, so those frames match the still
  // picture exactly and two paintings are saved.
  const Canvas rest = OpponentPainter::Paint(look, framing, e, Eyes::kOpen, Mouth::kRest, holdsCard);
  if (!rest.SavePNG(dir + "/" + picture)) return (error = "cannot write " + picture), false;
  // Frame names: the part, a blank, the frame; the open eyes carry the blink pattern.
  const char* eyeNames[3] = {"開き目", "中目", "閉じ目"};
  const char* mouthNames[3] = {"閉じ口", "中口", "開き口"};
  const Eyes eyeStates[3] = {Eyes::kOpen, Eyes::kHalf, Eyes::kClosed};
  const Mouth mouthStates[3] = {Mouth::kRest, Mouth::kHalf, Mouth::kOpen};
  const Area ea = OpponentPainter::EyeArea(framing), ma = OpponentPainter::MouthArea(framing);
  AnimationFile ani;
  for (int i = 0; i < 3; ++i) {
    // Only the eyes change in this loop and only the mouth in the next, so each crop shows one
    // part moving. The crop's corner is stored with it to place the frame on the picture.
    const Canvas c = i == 0 ? rest : OpponentPainter::Paint(look, framing, e, eyeStates[i], Mouth::kRest, holdsCard);
    // With blink pattern 3 the first name ends in a blank and 3; the half and closed eyes carry no
    // number.
    const std::string name = code + " " + eyeNames[i] + (i == 0 ? " " + std::to_string(blinkPattern) : "");
    ani.Add(name, c.Crop(ea.left, ea.top, ea.width, ea.height), ea.left, ea.top);
  }
  for (int i = 0; i < 3; ++i) {
    const Canvas c = i == 0 ? rest : OpponentPainter::Paint(look, framing, e, Eyes::kOpen, mouthStates[i], holdsCard);
    ani.Add(code + " " + mouthNames[i], c.Crop(ma.left, ma.top, ma.width, ma.height), ma.left, ma.top);
  }
  const std::string aniName = AniNameOf(picture);
  if (!ani.Write(dir + "/" + aniName)) return (error = "cannot write " + aniName), false;
  return true;
}

// Paints from back to front: shadow, coloured rim, paper, sheen, then the words. The file is saved
// only after every row has been found to fit.
bool WriteBalloon(const std::string& words, const Colour& edge, const std::string& path, const std::string& name,
                  std::string& error) {
  Canvas c(kBalloonWidth, kBalloonHeight);
  c.ClearTransparent();
  const Colour paper{1.0f, 0.98f, 0.93f}, ink{0.17f, 0.11f, 0.10f};
  Plane shadow(kBalloonWidth, kBalloonHeight);
  shadow.AddRoundRect(kBodyLeft + 2, kBodyTop + 3, kBodyRight + 2, kBodyBottom + 1, kBodyCorner, 2.0f);
  shadow.Blur(2.5f);
  c.Paint(shadow, Colour{0, 0, 0}, 0.25f);
  Plane body(kBalloonWidth, kBalloonHeight), tail(kBalloonWidth, kBalloonHeight);
  body.AddRoundRect(kBodyLeft, kBodyTop, kBodyRight, kBodyBottom, kBodyCorner, 0.8f);
  // The tail: a narrowing run of circles from the body's right side up towards the face.
  for (int i = 0; i <= 12; ++i) {
    // The circles run from (186, 42) with radii 9 and 8 to (206, 26) with radii 2 and 2, close
    // enough to merge into one shape.
    const float t = i / 12.0f;
    tail.AddEllipse(186 + 20 * t, 42 - 16 * t, 9 - 7 * t, 8 - 6 * t, 0.8f);
  }
  Plane outline = body;
  // Taking the larger coverage joins body and tail without a seam; adding them would exceed full
  // coverage where they overlap.
  for (size_t k = 0; k < outline.Values().size(); ++k) outline.Values()[k] = std::max(outline.Values()[k], tail.Values()[k]);
  Plane grown = outline;
  grown.Blur(1.6f);
  // Blurring spreads the shape outward, and the gain lifts any coverage above about 0.45 to full.
  // The paper painted over it afterwards leaves just a rim of the edge colour.
  for (float& v : grown.Values()) v = std::min(1.0f, v * 2.2f);
  c.Paint(grown, edge, 1.0f);
  c.Paint(outline, paper, 1.0f);
  Plane sheen(kBalloonWidth, kBalloonHeight);
  sheen.AddEllipse(96, 24, 70, 10, 5.0f);
  c.Paint(sheen, Colour{1, 1, 1}, 0.5f);

  std::vector<std::string> rows;
  std::istringstream split(words);
  for (std::string row; split >> row;) rows.push_back(row);
  const int rowsHeight = int(rows.size()) * kBalloonRowPitch;
  const float midY = (kTextTop + kTextBottom) / 2.0f, midX = (kTextLeft + kTextRight) / 2.0f;
  for (size_t i = 0; i < rows.size(); ++i) {
    const Plane text = RenderText(kBalloonFace, kBalloonTextSize, rows[i]);
    int l, t, r, b;
    InkBox(text, l, t, r, b);
    if (r <= l) return (error = name + ": the words \"" + rows[i] + "\" cannot be drawn"), false;
    // Centres the ink and not the plane, so blank margins around the glyphs do not shift the row.
    const int x = int(std::lround(midX - (l + r) / 2.0f));
    // The rows are centred as a block around 47.5: two rows take 42 pixels and start at 27 and 48.
    const int rowTop = int(std::lround(midY - rowsHeight / 2.0f)) + int(i) * kBalloonRowPitch;
    // The row's ink sits on its own line: centred on the row's middle.
    const int y = rowTop + (kBalloonRowPitch - kBalloonTextSize) / 2 - 2;
    // Tests the ink of each row against the inner box, so words that are too long or too many stop
    // the build instead of running over the edge.
    if (x + l < kTextLeft || x + r > kTextRight || y + t < kTextTop || y + b > kTextBottom)
      return (error = name + ": the words \"" + words + "\" do not fit inside the balloon"), false;
    c.Paint(text, ink, 1.0f, x, y);
  }
  if (!c.SavePNG(path)) return (error = "cannot write " + name), false;
  return true;
}

// "#rrggbb", as the panel steps take colours.
std::string HexOf(Colour c) {
  // Room for the hash sign, six digits and the closing zero. Channels must lie within 0 to 1 to
  // give two digits each; 0.55 becomes 8c.
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", int(std::lround(c.r * 255)), int(std::lround(c.g * 255)),
                int(std::lround(c.b * 255)));
  return text;
}

// The board is described as panel steps in text form, run in order so that the band and the two
// frames lie over the dark fill. Only the name is drawn directly.
bool WritePlate(const CastMember& m, const std::string& path, const std::string& name, std::string& error) {
  Canvas c(kPlateWidth, kPlateHeight);
  c.ClearTransparent();
  std::string why;
  const std::string accent = HexOf(m.look.accent);
  // A lacquered board with a gilt edge and a band of the opponent's colour.
  const std::vector<std::vector<std::string>> steps = {
      {"fill", "4", "22", "172", "114", "10", "#1c1634", "0.94"},
      {"fill", "10", "28", "166", "36", "3", accent, "0.55"},
      {"frame", "4", "22", "172", "114", "10", "1.6", "#c9a35a", "0.95"},
      {"frame", "9", "27", "167", "109", "7", "0.8", "#c9a35a", "0.5"},
  };
  // RunPanelStep gives its reason in why; the plate's name is put before it.
  for (const auto& step : steps)
    if (!RunPanelStep(c, step, why)) return (error = name + ": " + why), false;
  const Plane text = RenderText(kPlateFace, 34, m.name);
  int l, t, r, b;
  InkBox(text, l, t, r, b);
  if (r <= l) return (error = name + ": the name cannot be drawn"), false;
  // Centres the ink on (88, 74) in both directions: 88 is the middle of the board, and 74 lies
  // below the coloured band.
  const int x = int(std::lround(88 - (l + r) / 2.0f)), y = int(std::lround(74 - (t + b) / 2.0f));
  if (x + l < 12 || x + r > 164) return (error = name + ": the name is too wide for the plate"), false;
  Plane glow = text;
  glow.Blur(4);
  // The blurred copy is added as light first, so the sharp letters stand on top of their own glow.
  c.AddLight(glow, Colour{1.0f, 0.6f, 0.25f}, 0.6f, x, y);
  c.Paint(text, Colour{1.0f, 0.9f, 0.63f}, 1.0f, x, y);
  if (!c.SavePNG(path)) return (error = "cannot write " + name), false;
  return true;
}

// The lines that speak a voice. The first line with a balloon that uses it
// (else the first line at all) seeds its sound; the balloon, one picture per
// voice, shows for every one of them.
struct VoiceUse {
  int line = 0, variant = 0;
  bool balloon = false;
  std::vector<std::pair<int, int>> shown;  // line and variant of each line with a balloon
};

// Walks the lines in ascending order, so the result is the same on every run.
std::map<std::string, VoiceUse> VoicesOf(int opponent) {
  std::map<std::string, VoiceUse> voices;
  for (int line = 1; line <= ko::kLineCount; ++line)
    for (int v = 0; v < ko::kVariantCount; ++v) {
      const std::string voice = ko::VoiceName(opponent, line, v);
      if (voice.empty()) continue;
      // try_emplace leaves an existing entry alone, so the first line that uses a voice stays its
      // source unless the next test replaces it.
      auto [it, fresh] = voices.try_emplace(voice, VoiceUse{line, v, HasBalloon(line), {}});
      if (!fresh && !it->second.balloon && HasBalloon(line)) {
        it->second.line = line;
        it->second.variant = v;
        it->second.balloon = true;
      }
      if (HasBalloon(line)) it->second.shown.emplace_back(line, v);
    }
  return voices;
}

// The words and reading of a voice: its own when the cast gives them, else
// those of its lines, which must then all say the same; a balloon never
// shows one line's words for another.
bool WordsOfVoice(const Cast& cast, const std::string& voice, const VoiceUse& use, const Line*& words,
                  std::string& error) {
  // The result points into the cast, so it stays valid only as long as the cast does.
  if (const auto own = cast.voices.find(voice); own != cast.voices.end()) {
    words = &own->second;
    return true;
  }
  words = &cast.lines[use.line][use.variant];
  // Only lines with a balloon are compared, and only their words. A panel line may differ because
  // its words are never shown, and the reading is taken from the source line alone.
  for (const auto& [line, v] : use.shown) {
    if (cast.lines[line][v].words == words->words) continue;
    error = voice + " is the voice of line " + std::to_string(use.line) + "/" + std::to_string(use.variant) +
            " and of line " + std::to_string(line) + "/" + std::to_string(v) +
            ", whose words differ: give the voice words that fit both (voice CODE NUMBER \"WORDS\" \"READING\")";
    return false;
  }
  return true;
}

Colour Darker(Colour c, float k) { return {c.r * k, c.g * k, c.b * k}; }

// Queues all work first and runs it at the end, so a missing look or a conflict between words is
// reported before any file of this opponent is written.
bool MakeOpponent(const Cast& cast, const std::string& code, const std::string& stage, std::string& error) {
  const int n = ko::NumberOfCode(code);
  const auto member = cast.members.find(code);
  if (n == 0 || member == cast.members.end()) return (error = "the cast has no look for " + code), false;
  const CastMember& m = member->second;
  // Gives patterns 1 to 4 in turn by opponent number: opponent 7 gets 7 % 4 + 1 = 4.
  const int blink = n % 4 + 1;
  Jobs jobs;

  // Several lines may share a face; the set makes sure each is painted once and no two jobs write
  // the same file. Negative numbers are left out.
  std::set<int> faces;
  for (int line = 1; line <= ko::kLineCount; ++line)
    for (int v = 0; v < ko::kVariantCount; ++v) {
      const int face = ko::FaceNumberOfLine(n, line, v);
      if (face >= 0) faces.insert(face);
    }
  for (int face : faces)
    jobs.Add([&, face](std::string& e) {
      return WriteAnimated(m.look, Framing::kFace, ExpressionOfFace(face), false, code, blink, ko::FaceName(n, face),
                           stage + "/st", e);
    });
  // The first pose at rest, the second pleased with a card in hand.
  for (int pose = 0; pose < 2; ++pose) {
    const std::string picture = ko::StandingPicture(n, pose);
    // An empty name means this opponent has no picture for the pose.
    if (picture.empty()) continue;
    jobs.Add([&, pose, picture](std::string& e) {
      return WriteAnimated(m.look, Framing::kStand, pose == 0 ? Expression::kCalm : Expression::kHappy, pose == 1, code,
                           blink, picture, stage + "/st", e);
    });
  }
  if (const std::string plate = ko::NamePlate(n); !plate.empty())
    jobs.Add([&, plate](std::string& e) { return WritePlate(m, stage + "/sys/" + plate, plate, e); });

  const std::map<std::string, VoiceUse> voices = VoicesOf(n);
  for (const auto& [voice, own] : cast.voices) {
    // The cast holds the voices of all opponents, so only those with this one's prefix are
    // checked. This catches a wrong number, whose words would otherwise never be used.
    if (voice.rfind(ko::Find(n)->voicePrefix, 0) == 0 && voices.count(voice) == 0)
      return (error = "voice " + voice + " is spoken by no line"), false;
  }
  for (const auto& [voice, use] : voices) {
    const Line* said = nullptr;
    if (!WordsOfVoice(cast, voice, use, said, error)) return false;
    // Refers to the entry inside the cast and not to said, which is gone by the time the job runs.
    const Line& line = *said;
    // voice and use are copied by name because they are structured bindings of the loop.
    jobs.Add([&, voice = voice, use = use](std::string& e) {
      std::istringstream words(line.reading);
      std::vector<std::string> syllables;
      for (std::string s; words >> s;) syllables.push_back(s);
      const unsigned seed = unsigned(n * 1000 + use.line * 10 + use.variant);
      const std::vector<float> samples = SoundClips::Voice(m.pitch, seed, syllables, kVoicePace, kVoiceLongest);
      if (!WriteOggVorbis(stage + "/voice/" + voice, samples, 1, kVoiceRate, 0.2f, e)) return false;
      // A voice heard only in the dealer panel ends here, with sound but no balloon.
      if (!use.balloon) return true;
      const std::string balloon = ko::BalloonName(voice);
      return WriteBalloon(line.words, Darker(m.look.accent, 0.55f), stage + "/sys/" + balloon, balloon, e);
    });
  }
  return jobs.Run(error);
}

// Both sheets take each face at the same position, so the screen can exchange one for the other
// without a shift.
bool MakeSelection(const Cast& cast, const std::string& stage, std::string& error) {
  constexpr int kWidth = 800, kHeight = 600;
  Canvas lit(kWidth, kHeight), grey(kWidth, kHeight);
  lit.ClearTransparent();
  grey.ClearTransparent();
  for (int i = 0; i < ko::kSelectableCount; ++i) {
    // Opponents are numbered from 1, the position table from 0.
    const ko::Opponent* o = ko::Find(i + 1);
    const auto member = o ? cast.members.find(o->code) : cast.members.end();
    if (member == cast.members.end()) return (error = "the cast has no look for opponent " + std::to_string(i + 1)), false;
    Canvas face = OpponentPainter::Paint(member->second.look, Framing::kSquare, Expression::kSmile, Eyes::kOpen, Mouth::kRest);
    const int x = ko::kSelectionFaces[i].x, y = ko::kSelectionFaces[i].y;
    // The coloured face has to be placed before the next steps, which change the same canvas.
    lit.Place(face, x, y);
    // Not yet beaten: the same face, drained of colour and dimmed.
    face.Grey(0, 0, kSquareSize, kSquareSize, 1.0f);
    face.Paint(Plane(kSquareSize, kSquareSize, 1.0f), Colour{0.05f, 0.05f, 0.05f}, 0.55f);
    grey.Place(face, x, y);
  }
  // Nothing is written until every face is in place, so a missing look leaves both earlier sheets
  // as they were.
  if (!lit.SavePNG(stage + "/sys/kksSelectFace.png")) return (error = "cannot write kksSelectFace.png"), false;
  if (!grey.SavePNG(stage + "/sys/kksSelectFace-.png")) return (error = "cannot write kksSelectFace-.png"), false;
  return true;
}

}  // namespace

// The whole cast is checked whichever part is asked for, so an error in another opponent's entry
// stops this one too.
bool OpponentCast::Run(const std::string& castPath, const std::string& stageDir, const std::string& part,
                       std::string& error) {
  Cast cast;
  if (!ReadCast(castPath, cast, error)) return false;
  // Every other part is taken as an opponent's code, and an unknown one is refused by
  // MakeOpponent.
  if (part == "selection") return MakeSelection(cast, stageDir, error);
  return MakeOpponent(cast, part, stageDir, error);
}
