// The demo's opponents as the card table, the dealer panel and the selection
// read them: every name the opponents' table builds for a line, a pose, a
// name plate or a greeting is staged in its archive; faces come with an
// animation file whose eye and mouth frames change what they cover; voices
// are short mono clips; balloons keep their words inside the bubble; and the
// selection's pictures have the sizes and squares its layout needs. The
// story's match marks its opponent as beaten.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "koikoi/rules/KoikoiOpponents.h"
#include "platform/SjisText.h"
#include "runtime/image/CImage.h"
#include "runtime/io/FileStream.h"
#include "runtime/io/SystemUtilities.h"
#include "runtime/sound/VorbisDecoder.h"

namespace ko = koikoi_opponents;

namespace {

const std::string kStage = std::string(QUILLMO_BINARY_DIR) + "/demo/stage/";

bool Staged(const std::string& file) { return FileExists((kStage + file).c_str()); }
bool DemoBuilt() { return Staged("scr/test.sc"); }

uint32_t Alpha(const CImage& i, int x, int y) { return i.GetPixelRaw(x, y) >> 24; }
int Luma(uint32_t argb) { return (((argb >> 16) & 0xFF) * 3 + ((argb >> 8) & 0xFF) * 6 + (argb & 0xFF)) / 10; }

// The dealer panel's lines (2 to 4) are heard, not shown.
bool HasBalloon(int line) { return line == 1 || line >= 5; }

std::string AniOf(const std::string& picture) { return picture.substr(0, picture.rfind('.')) + ".ani"; }

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

struct Frame {
  std::string part, name;  // Shift-JIS, as this file's literals
  int width = 0, height = 0, depth = 0, x = 0, y = 0;
  std::string pixels;
};

// Reads an animation file the way the sprite does, bounded by its size.
bool ReadAni(const std::string& path, std::vector<Frame>& frames) {
  const std::string d = ReadAll(path);
  auto u16 = [&](size_t at) { return int(uint8_t(d[at])) | int(uint8_t(d[at + 1])) << 8; };
  if (d.size() < 8 || u16(0) != 0x0100) return false;
  const int count = u16(2);
  size_t at = 8;
  for (int i = 0; i < count; ++i) {
    const size_t zero = d.find('\0', at);
    if (zero == std::string::npos || zero + 11 > d.size()) return false;
    const std::string name = d.substr(at, zero - at);
    const size_t blank = name.find(' ');
    if (blank == std::string::npos) return false;
    Frame f;
    f.part = name.substr(0, blank);
    f.name = name.substr(blank + 1);
    at = zero + 1;
    f.width = u16(at), f.height = u16(at + 2), f.depth = u16(at + 4), f.x = u16(at + 6), f.y = u16(at + 8);
    at += 10;
    const size_t bytes = size_t(f.width) * f.height * (f.depth / 8);
    if (bytes == 0 || at + bytes > d.size()) return false;
    f.pixels = d.substr(at, bytes);
    at += bytes;
    frames.push_back(f);
  }
  return at == d.size();
}

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// The frame's pixels against the same rectangle of the picture (both 32-bit
// blue, green, red, alpha): how many bytes differ by more than a little.
int DifferingPixels(const Frame& f, const CImage& picture) {
  int differing = 0;
  for (int y = 0; y < f.height; ++y)
    for (int x = 0; x < f.width; ++x) {
      const uint32_t p = picture.GetPixelRaw(f.x + x, f.y + y);
      const uint8_t* q = reinterpret_cast<const uint8_t*>(f.pixels.data()) + (size_t(y) * f.width + x) * 4;
      const int db = std::abs(int(q[0]) - int(p & 0xFF)), dg = std::abs(int(q[1]) - int((p >> 8) & 0xFF)),
                dr = std::abs(int(q[2]) - int((p >> 16) & 0xFF));
      if (db + dg + dr > 24) ++differing;
    }
  return differing;
}

TEST(DemoOpponents, EveryNameTheLineTableSpeaksHasItsFaceVoiceAndBalloon) {
  if (!DemoBuilt()) GTEST_SKIP() << "built without the demo";
  for (int n = 1; n <= ko::kOpponentCount; ++n)
    for (int line = 1; line <= ko::kLineCount; ++line)
      for (int v = 0; v < ko::kVariantCount; ++v) {
        SCOPED_TRACE(std::to_string(n) + " line " + std::to_string(line) + " variant " + std::to_string(v));
        const std::string face = ko::LineFaceName(n, line, v), voice = ko::VoiceName(n, line, v);
        ASSERT_FALSE(face.empty());
        ASSERT_FALSE(voice.empty());
        EXPECT_TRUE(Staged("st/" + face)) << face;
        EXPECT_TRUE(Staged("st/" + AniOf(face))) << face;
        EXPECT_TRUE(Staged("voice/" + voice)) << voice;
        if (HasBalloon(line)) {
          EXPECT_TRUE(Staged("sys/" + ko::BalloonName(voice))) << voice;
        }
      }
  for (int n = 1; n <= ko::kSelectableCount; ++n) {
    for (int pose = 0; pose < 2; ++pose) {
      EXPECT_TRUE(Staged("st/" + ko::StandingPicture(n, pose))) << n;
      EXPECT_TRUE(Staged("st/" + AniOf(ko::StandingPicture(n, pose)))) << n;
    }
    EXPECT_TRUE(Staged("sys/" + ko::NamePlate(n))) << n;
    EXPECT_TRUE(Staged("voice/" + ko::GreetingVoice(n))) << n;
  }
}

// Exactly the faces the table uses: none missing, none painted for nothing.
TEST(DemoOpponents, TheFacesStagedAreExactlyTheFaceNumbersTheTableUses) {
  if (!DemoBuilt()) GTEST_SKIP() << "built without the demo";
  for (int n = 1; n <= ko::kOpponentCount; ++n) {
    std::set<int> used;
    for (int line = 1; line <= ko::kLineCount; ++line)
      for (int v = 0; v < ko::kVariantCount; ++v) used.insert(ko::FaceNumberOfLine(n, line, v));
    for (int face = 0; face <= 99; ++face)
      EXPECT_EQ(Staged("st/" + ko::FaceName(n, face)), used.count(face) == 1) << ko::FaceName(n, face);
  }
}

// Each face and pose: a picture on glass with six frames, three eyes and
// three mouths of one part, inside the picture; the half and closed eyes and
// the half and open mouths differ from the picture under them, the open
// eyes and the closed mouth match it.
TEST(DemoOpponents, FacesAndPosesCarryEyeAndMouthFramesThatChangeWhatTheyCover) {
  if (!DemoBuilt()) GTEST_SKIP() << "built without the demo";
  std::vector<std::string> pictures;
  for (int n = 1; n <= ko::kOpponentCount; ++n) {
    for (int face = 0; face <= 99; ++face)
      if (Staged("st/" + ko::FaceName(n, face))) pictures.push_back(ko::FaceName(n, face));
    for (int pose = 0; pose < 2; ++pose)
      if (!ko::StandingPicture(n, pose).empty()) pictures.push_back(ko::StandingPicture(n, pose));
  }
  ASSERT_GT(pictures.size(), 80u);
  const std::set<std::string> eyes = {"開き目", "中目", "閉じ目"}, mouths = {"閉じ口", "中口", "開き口"};
  for (const std::string& name : pictures) {
    SCOPED_TRACE(name);
    CImage picture;
    ASSERT_TRUE(picture.LoadFile(kStage + "st/" + name, true));
    ASSERT_EQ(picture.BitsPerPixel(), 32);
    EXPECT_EQ(Alpha(picture, 0, 0), 0u);  // on glass: the table shows through the corner
    EXPECT_EQ(Alpha(picture, picture.Width() / 2, picture.Height() / 2), 255u);
    std::vector<Frame> frames;
    ASSERT_TRUE(ReadAni(kStage + "st/" + AniOf(name), frames));
    ASSERT_EQ(frames.size(), 6u);
    std::set<std::string> eyeNames, mouthNames;
    for (const Frame& f : frames) {
      SCOPED_TRACE(f.name);
      EXPECT_EQ(f.part, frames[0].part);
      EXPECT_EQ(f.depth, 32);
      EXPECT_LE(f.x + f.width, picture.Width());
      EXPECT_LE(f.y + f.height, picture.Height());
      const std::string kind = f.name.substr(0, f.name.find(' '));
      const bool eye = eyes.count(kind) == 1;
      ASSERT_TRUE(eye || mouths.count(kind) == 1);
      (eye ? eyeNames : mouthNames).insert(kind);
      const bool atRest = kind == "開き目" || kind == "閉じ口";
      const int differing = DifferingPixels(f, picture);
      if (atRest) EXPECT_EQ(differing, 0);
      else EXPECT_GT(differing, 10);
    }
    EXPECT_EQ(eyeNames, eyes);
    EXPECT_EQ(mouthNames, mouths);
  }
}

TEST(DemoOpponents, VoicesAreShortMonoClipsAtTheVoiceRate) {
  if (!DemoBuilt()) GTEST_SKIP() << "built without the demo";
  class Count : public PcmSink {
   public:
    bool Continue() override { return true; }
    bool Consume(const int16_t*, uint32_t bytes) override { return (this->bytes += bytes), true; }
    uint64_t bytes = 0;
  };
  std::set<std::string> voices;
  for (int n = 1; n <= ko::kOpponentCount; ++n)
    for (int line = 1; line <= ko::kLineCount; ++line)
      for (int v = 0; v < ko::kVariantCount; ++v) voices.insert(ko::VoiceName(n, line, v));
  FileStream folder((kStage + "voice").c_str());
  for (const std::string& voice : voices) {
    SCOPED_TRACE(voice);
    ASSERT_TRUE(folder.OpenEntry(voice.c_str()));
    VorbisDecoder decoder;
    ASSERT_EQ(decoder.Open(&folder), VorbisDecoder::OpenResult::Ready);
    EXPECT_EQ(decoder.Rate(), 44100);
    EXPECT_EQ(decoder.Channels(), 1);
    Count count;
    EXPECT_EQ(decoder.Decode(count), VorbisDecoder::DecodeResult::Exhausted);
    const double seconds = double(count.bytes) / 2 / 44100;
    EXPECT_GT(seconds, 0.2);
    EXPECT_LT(seconds, 1.0);
  }
}

// A balloon is a bubble on glass; its words are dark ink well inside it, away
// from its edge, and the bubble leaves the opponent's face free.
TEST(DemoOpponents, BalloonsAreBubblesWithTheirWordsInside) {
  if (!DemoBuilt()) GTEST_SKIP() << "built without the demo";
  constexpr int kBalloonX = 385, kFaceWidth = 200;
  int checked = 0;
  for (int n = 1; n <= ko::kOpponentCount; ++n)
    for (int line = 1; line <= ko::kLineCount; ++line)
      for (int v = 0; v < ko::kVariantCount; ++v) {
        if (!HasBalloon(line)) continue;
        const std::string name = ko::BalloonName(ko::VoiceName(n, line, v));
        SCOPED_TRACE(name);
        CImage b;
        ASSERT_TRUE(b.LoadFile(kStage + "sys/" + name, true));
        ASSERT_EQ(b.BitsPerPixel(), 32);
        const int w = b.Width(), h = b.Height();
        EXPECT_LE(kBalloonX + w, 800 - kFaceWidth);
        for (int x = 0; x < w; ++x) EXPECT_EQ(Alpha(b, x, 0) + Alpha(b, x, h - 1), 0u) << x;
        for (int y = 0; y < h; ++y) EXPECT_EQ(Alpha(b, 0, y) + Alpha(b, w - 1, y), 0u) << y;
        // Ink: dark, opaque and more than 6 pixels from the glass (the edge is drawn there).
        int ink = 0, outside = 0, left = w, right = 0, top = h, bottom = 0;
        for (int y = 0; y < h; ++y)
          for (int x = 0; x < w; ++x) {
            if (Alpha(b, x, y) < 250 || Luma(b.GetPixelRaw(x, y)) > 100) continue;
            bool nearGlass = false;
            for (int dy = -6; dy <= 6 && !nearGlass; ++dy)
              for (int dx = -6; dx <= 6 && !nearGlass; ++dx) {
                const int qx = x + dx, qy = y + dy;
                nearGlass = qx < 0 || qy < 0 || qx >= w || qy >= h || Alpha(b, qx, qy) < 128;
              }
            if (nearGlass) {
              ++outside;
              continue;
            }
            ++ink;
            left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
          }
        EXPECT_GT(ink, 40);
        // The centre of the words is the centre of the bubble's body, give or take.
        EXPECT_NEAR((left + right) / 2.0, w * 0.46, w * 0.08);
        EXPECT_NEAR((top + bottom) / 2.0, h / 2.0, h * 0.1);
        ++checked;
      }
  EXPECT_EQ(checked, 11 * 19 * 3);
}

TEST(DemoOpponents, StandingPicturesAndNamePlatesFitTheSelectionLayout) {
  if (!DemoBuilt()) GTEST_SKIP() << "built without the demo";
  constexpr int kPlateX = 321, kPlateRestY = 481;
  for (int n = 1; n <= ko::kSelectableCount; ++n) {
    SCOPED_TRACE(n);
    CImage pose1, pose2, plate;
    ASSERT_TRUE(pose1.LoadFile(kStage + "st/" + ko::StandingPicture(n, 0), true));
    ASSERT_TRUE(pose2.LoadFile(kStage + "st/" + ko::StandingPicture(n, 1), true));
    ASSERT_TRUE(plate.LoadFile(kStage + "sys/" + ko::NamePlate(n), true));
    EXPECT_EQ(pose1.Width(), pose2.Width());
    EXPECT_EQ(pose1.Height(), pose2.Height());
    // The stand, right and bottom at the screen's edges, stays clear of the
    // plate and of the face squares (right edge 527).
    EXPECT_LE(kPlateX + plate.Width(), 800 - pose1.Width());
    EXPECT_GE(800 - pose1.Width(), 527);
    // The plate slides up until its bottom meets the screen's; Start puts it
    // at y 481, so both rests must be the same.
    EXPECT_EQ(600 - plate.Height(), kPlateRestY);
    // The second pose is another expression, not the same picture.
    int differing = 0;
    for (int y = 0; y < pose1.Height(); y += 2)
      for (int x = 0; x < pose1.Width(); x += 2) differing += pose1.GetPixelRaw(x, y) != pose2.GetPixelRaw(x, y);
    EXPECT_GT(differing, 200);
  }
}

TEST(DemoOpponents, TheSelectionPicturesHaveTheirSizesAndTheTenSquares) {
  if (!DemoBuilt()) GTEST_SKIP() << "built without the demo";
  struct Size {
    const char* name;
    int w, h;
  };
  const Size sizes[] = {{"kksBase.png", 800, 600},      {"kksConfigOver.png", 158, 46}, {"kksReturnOver.png", 158, 46},
                        {"kksStart.png", 53, 53},       {"kksCharMask.png", 123, 123},  {"kksSelectFace.png", 800, 600},
                        {"kksSelectFace-.png", 800, 600}};
  for (const Size& s : sizes) {
    CImage i;
    ASSERT_TRUE(i.LoadFile(kStage + "sys/" + s.name, true)) << s.name;
    EXPECT_EQ(i.Width(), s.w) << s.name;
    EXPECT_EQ(i.Height(), s.h) << s.name;
  }
  // The guides are copied in at (290, 320) and must leave Start (444, 326) and the squares free.
  for (const char* guide : {"kksGuide1.png", "kksGuide2.png"}) {
    CImage g;
    ASSERT_TRUE(g.LoadFile(kStage + "sys/" + guide, false)) << guide;
    EXPECT_LE(290 + g.Width(), 444) << guide;
    EXPECT_LE(320 + g.Height(), 600) << guide;
  }
  CImage mask;
  ASSERT_TRUE(mask.LoadFile(kStage + "sys/kksCharMask.png", true));
  EXPECT_EQ(Alpha(mask, 61, 61), 0u);  // the face shows through
  EXPECT_GT(Alpha(mask, 61, 1), 128u);  // the frame
  const int squares[10][2] = {{37, 45},  {160, 45},  {282, 45},  {404, 45}, {37, 168},
                              {160, 168}, {282, 168}, {404, 168}, {37, 290}, {160, 290}};
  CImage lit, grey;
  ASSERT_TRUE(lit.LoadFile(kStage + "sys/kksSelectFace.png", true));
  ASSERT_TRUE(grey.LoadFile(kStage + "sys/kksSelectFace-.png", true));
  auto saturation = [](uint32_t p) {
    const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
    return std::max({r, g, b}) - std::min({r, g, b});
  };
  for (const auto& s : squares) {
    SCOPED_TRACE(std::to_string(s[0]) + "," + std::to_string(s[1]));
    long litColour = 0, greyColour = 0, litLight = 0, greyLight = 0;
    for (int y = s[1]; y < s[1] + 123; y += 3)
      for (int x = s[0]; x < s[0] + 123; x += 3) {
        ASSERT_EQ(Alpha(lit, x, y), 255u);
        ASSERT_EQ(Alpha(grey, x, y), 255u);
        litColour += saturation(lit.GetPixelRaw(x, y)), greyColour += saturation(grey.GetPixelRaw(x, y));
        litLight += Luma(lit.GetPixelRaw(x, y)), greyLight += Luma(grey.GetPixelRaw(x, y));
      }
    EXPECT_LT(greyColour * 5, litColour);  // drained of colour
    EXPECT_LT(greyLight * 3, litLight * 2);  // and dimmed
  }
  // Outside the squares both are glass: the background shows.
  for (const auto& p : {std::pair{600, 300}, std::pair{350, 350}, std::pair{10, 10}}) {
    EXPECT_EQ(Alpha(lit, p.first, p.second), 0u);
    EXPECT_EQ(Alpha(grey, p.first, p.second), 0u);
  }
}

// The dealer panel pulls its cards apart to x 80 and 400 at y 120 and 360
// and writes the months at (200, 140) and (200, 380), between them.
TEST(DemoOpponents, TheDealerPanelHoldsItsCardsAndMonthLabels) {
  if (!DemoBuilt()) GTEST_SKIP() << "built without the demo";
  CImage panel, month, cards;
  ASSERT_TRUE(panel.LoadFile(kStage + "sys/oyakime.png", false));
  ASSERT_TRUE(month.LoadFile(kStage + "sys/month.png", true));
  ASSERT_TRUE(cards.LoadFile(kStage + "sys/card.png", true));
  const int cardW = cards.Width() / 13, cardH = cards.Height() / 4, labelW = month.Width(), labelH = month.Height() / 12;
  EXPECT_GE(panel.Width(), 400 + cardW);
  EXPECT_GE(panel.Height(), 360 + cardH);
  EXPECT_LE(200 + labelW, 400);   // clear of the right card
  EXPECT_GE(200, 80 + cardW);     // and of the left one
  EXPECT_LE(380 + labelH, panel.Height());
  // The opponent's standing picture stands over the panel at the screen's
  // bottom-right corner; with the panel in the middle of the screen, a card
  // pulled to the right must still show beside it.
  const int panelX = (800 - panel.Width()) / 2;
  for (int n = 1; n <= ko::kSelectableCount; ++n)
    for (int pose = 0; pose < 2; ++pose) {
      CImage stand;
      ASSERT_TRUE(stand.LoadFile(kStage + "st/" + ko::StandingPicture(n, pose), true));
      int firstOpaque = stand.Width();
      for (int y = 0; y < stand.Height(); ++y)
        for (int x = 0; x < firstOpaque; ++x)
          if (Alpha(stand, x, y) > 64) firstOpaque = x;
      EXPECT_GE(800 - stand.Width() + firstOpaque, panelX + 400 + cardW) << ko::StandingPicture(n, pose);
    }
}

TEST(DemoOpponents, TheSelectionMusicIsStaged) {
  if (!DemoBuilt()) GTEST_SKIP() << "built without the demo";
  FileStream folder((kStage + "bgm").c_str());
  ASSERT_TRUE(folder.OpenEntry("BGM_01.ogg"));
  VorbisDecoder decoder;
  ASSERT_EQ(decoder.Open(&folder), VorbisDecoder::OpenResult::Ready);
  EXPECT_EQ(decoder.Rate(), 44100);
  EXPECT_EQ(decoder.Channels(), 2);
}

// The story's match against yu sets her win flag in the global store on the
// way to the won ending only.
TEST(DemoOpponents, TheStorysWonMatchSetsTheWinFlag) {
  if (!DemoBuilt()) GTEST_SKIP() << "built without the demo";
  const std::string text = platform::SjisToUtf8(ReadAll(kStage + "scr/fd_B01.sc"));
  std::istringstream lines(text);
  std::string line, lostLabel;
  std::vector<std::string> flow;  // the lines that act, comments left out
  while (std::getline(lines, line))
    if (!line.empty() && line[0] == '.') flow.push_back(line);
  int exec = -1, jump = -1, flag = -1, lost = -1, flags = 0;
  for (int i = 0; i < int(flow.size()); ++i) {
    if (flow[i] == ".exec koikoi yu") exec = i;
    if (StartsWith(flow[i], ".if winner == 2 ")) jump = i, lostLabel = flow[i].substr(16);
    if (StartsWith(flow[i], ".setGlobal ")) ++flags;
    if (flow[i] == ".setGlobal " + ko::WinFlag(1) + " = 1") flag = i;
    if (!lostLabel.empty() && flow[i] == ".label " + lostLabel) lost = i;
  }
  ASSERT_GE(exec, 0);
  EXPECT_EQ(flags, 1);
  EXPECT_GT(jump, exec);
  EXPECT_GT(flag, jump);  // after the lost match has jumped away
  EXPECT_LT(flag, lost);  // before the lost ending begins
  for (int i = jump + 1; i < flag; ++i) EXPECT_FALSE(StartsWith(flow[i], ".label ")) << flow[i];
}

}  // namespace
