/*
 * Turns an opponent number, and for speech a line and a variant, into resource names by reading
 * constant tables and joining an entry's prefix to a number. Find is the range check the other
 * lookups by number rest on; its null becomes an empty string or -1 in their results. A spoken
 * line takes two steps, first to a face or voice number and then to a name, so a caller can stop
 * at the number.
 */
#include "koikoi/rules/KoikoiOpponents.h"

#include <cstdio>

namespace koikoi_opponents {
namespace {

// Find indexes by number - 1, so rows must stay in number order without gaps. The prefixes are
// stored rather than built from the code because they can differ from it: "kj" has faces "F_ksj"
// and voices "ks-fd_sys11-".
constexpr Opponent kOpponents[kOpponentCount] = {
    {1, "yu", "Yu", "F_yu", "yu-fd_sys01-", "win_yu", 3, "hana001.ogg"},
    {2, "ng", "Ng", "F_ng", "ng-fd_sys02-", "win_ng", 3, "hana002.ogg"},
    {3, "yz", "Yz", "F_yz", "yz-fd_sys03-", "win_yz", 3, "hana001.ogg"},
    {4, "ck", "Ck", "F_ck", "ck-fd_sys04-", "win_ck", 3, "hana001.ogg"},
    {5, "ak", "Ak", "F_ak", "ak-fd_sys05-", "win_ak", 5, "hana002.ogg"},
    {6, "ao", "Ao", "F_ao", "ao-fd_sys06-", "win_ao", 7, "hana002.ogg"},
    {7, "as", "As", "F_as", "as-fd_sys07-", "win_as", 3, "hana002.ogg"},
    {8, "md", "Md", "F_md", "md-fd_sys08-", "win_md", 3, "hana002.ogg"},
    {9, "mz", "Mz", "F_mz", "mz-fd_sys09-", "win_mz", 3, "hana001.ogg"},
    {10, "ks", "Ks", "F_ks", "ks-fd_sys10-", "win_ks", 5, "hana003.ogg"},
    {11, "kj", nullptr, "F_ksj", "ks-fd_sys11-", nullptr, -1, "hana004.ogg:hana004l.ogg"},
};

// Face number of each line (rows 1..22) and variant (0..2), by opponent.
using LineTable = int[kLineCount][kVariantCount];
constexpr LineTable kFaceNumbers[kOpponentCount] = {
    /* yu */ {{3,2,5}, {1,1,4}, {1,1,4}, {1,3,4}, {2,1,1}, {4,4,4}, {3,3,2}, {3,2,2}, {2,2,3}, {2,2,2}, {1,1,3}, {8,5,6}, {3,3,2}, {6,6,7}, {2,1,3}, {4,5,1}, {4,4,1}, {6,8,4}, {1,1,1}, {1,4,1}, {3,1,7}, {8,5,8}},
    /* ng */ {{1,2,1}, {1,1,2}, {1,1,7}, {2,2,1}, {2,2,1}, {1,6,1}, {2,4,3}, {3,2,9}, {3,3,2}, {2,1,2}, {3,2,4}, {8,4,5}, {9,3,7}, {8,7,6}, {4,2,7}, {7,4,4}, {2,3,3}, {6,6,5}, {1,1,2}, {1,2,1}, {3,2,7}, {5,2,3}},
    /* yz */ {{2,5,4}, {1,1,3}, {1,6,5}, {2,3,5}, {2,1,3}, {5,1,4}, {2,1,3}, {3,1,2}, {2,3,1}, {1,1,4}, {3,2,7}, {8,5,1}, {3,3,3}, {6,10,9}, {2,4,1}, {4,4,10}, {7,2,4}, {6,9,5}, {4,1,4}, {1,1,3}, {3,6,9}, {7,5,8}},
    /* ck */ {{2,2,3}, {1,2,2}, {2,2,4}, {2,2,4}, {1,2,3}, {8,8,6}, {3,2,2}, {3,3,3}, {2,1,2}, {3,2,4}, {3,2,2}, {4,6,8}, {3,7,2}, {6,6,7}, {2,2,7}, {4,7,8}, {7,4,2}, {6,4,6}, {7,4,4}, {3,1,2}, {3,4,8}, {4,7,7}},
    /* ak */ {{2,2,4}, {2,2,4}, {2,2,3}, {2,2,6}, {2,3,1}, {6,7,1}, {3,2,2}, {3,2,3}, {2,3,4}, {1,4,1}, {2,3,2}, {7,6,6}, {3,2,3}, {6,2,8}, {2,3,2}, {7,5,4}, {5,2,7}, {6,4,2}, {1,1,6}, {2,6,1}, {3,2,6}, {8,6,5}},
    /* ao */ {{1,1,2}, {2,2,2}, {1,3,2}, {2,1,3}, {1,2,1}, {6,1,5}, {2,2,2}, {2,1,3}, {2,1,5}, {2,1,1}, {1,2,3}, {5,1,5}, {2,3,2}, {1,5,6}, {1,2,3}, {1,5,7}, {1,2,3}, {5,1,7}, {1,6,5}, {2,3,7}, {1,5,1}, {1,5,1}},
    /* as */ {{2,4,1}, {2,2,1}, {2,7,6}, {2,2,7}, {1,1,2}, {6,8,7}, {2,3,2}, {2,3,6}, {4,2,6}, {2,4,5}, {2,7,6}, {5,7,4}, {6,7,1}, {6,6,5}, {2,4,8}, {1,7,6}, {4,4,1}, {7,6,6}, {1,4,7}, {4,7,5}, {1,8,6}, {6,6,7}},
    /* md */ {{2,1,2}, {1,1,2}, {1,2,2}, {1,1,1}, {1,1,2}, {6,9,1}, {2,3,2}, {1,2,2}, {3,1,2}, {4,9,1}, {2,3,1}, {7,6,4}, {2,2,3}, {9,6,6}, {2,1,2}, {9,7,9}, {7,3,9}, {7,6,9}, {4,1,4}, {2,9,4}, {2,1,7}, {6,1,9}},
    /* mz */ {{1,7,7}, {4,1,2}, {2,3,7}, {1,2,6}, {2,2,1}, {6,6,7}, {2,1,3}, {3,7,3}, {2,4,3}, {4,4,6}, {8,4,7}, {7,6,4}, {7,3,3}, {6,6,6}, {2,3,3}, {4,1,1}, {2,7,2}, {6,1,6}, {4,4,7}, {2,1,3}, {1,3,7}, {4,7,6}},
    /* ks */ {{2,3,3}, {1,1,1}, {2,6,4}, {1,2,3}, {2,1,1}, {1,4,4}, {3,2,2}, {2,2,3}, {5,2,2}, {4,2,2}, {2,3,3}, {4,8,5}, {2,3,3}, {8,6,1}, {4,3,3}, {4,7,7}, {3,4,4}, {6,6,5}, {4,1,1}, {2,3,2}, {4,2,4}, {8,4,1}},
    /* kj */ {{2,3,3}, {2,2,2}, {2,3,6}, {2,1,2}, {2,2,2}, {1,4,4}, {3,3,2}, {2,3,2}, {2,3,5}, {4,1,2}, {3,2,2}, {7,6,4}, {2,3,2}, {8,6,6}, {3,2,3}, {1,7,7}, {3,3,3}, {7,6,6}, {3,1,1}, {1,5,2}, {3,7,2}, {6,4,8}},
};

// Opponent 11 speaks from a list of its own; the others follow one rule
// with two exceptions.
constexpr LineTable kKjVoiceNumbers = {
    {3,5,7}, {9,11,13}, {15,17,17}, {19,21,23}, {21,23,27}, {25,27,33}, {29,39,41}, {31,33,47},
    {35,37,51}, {39,41,59}, {43,45,63}, {47,49,69}, {51,53,75}, {55,57,83}, {59,61,89}, {63,65,97},
    {67,69,99}, {71,105,107}, {73,75,113}, {77,79,81}, {83,85,125}, {87,89,129},
};

// One line and variant of one opponent whose voice number replaces the computed one.
struct VoiceException {
  int opponent, line, variant, voice;
};
// The rule would give 121 for the first entry (6 * 20 - 3 + 4) and 13 for the second (6 * 2 - 3 +
// 4).
constexpr VoiceException kVoiceExceptions[] = {{1, 20, 2, 117}, {6, 2, 2, 11}};

// Lines count from 1 and variants from 0, so the table lookups subtract 1 from the line but not
// from the variant.
bool IsLine(int line, int variant) { return line >= 1 && line <= kLineCount && variant >= 0 && variant < kVariantCount; }

// The format must take a string and then an int, in that order. Text beyond 63 characters would be
// cut off; the names built here stay well below that.
std::string Formatted(const char* format, const char* text, int number) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, format, text, number);
  return buffer;
}

}  // namespace

// The pointer leads into the constant table, so it stays valid and the caller frees nothing.
const Opponent* Find(int number) {
  if (number < 1 || number > kOpponentCount) return nullptr;
  return &kOpponents[number - 1];
}

// The match is exact and case-sensitive: "yu" gives 1, "Yu" gives 0. The 0 can go straight into
// Find, which answers null.
int NumberOfCode(const std::string& code) {
  for (const Opponent& o : kOpponents) {
    if (code == o.code) return o.number;
  }
  return 0;
}

// The limit of 99 keeps the number at two digits, as in "F_yu03.png" for face 3.
std::string FaceName(int opponent, int face) {
  const Opponent* o = Find(opponent);
  if (o == nullptr || face < 0 || face > 99) return "";
  return Formatted("%s%02d.png", o->facePrefix, face);
}

int FaceNumberOfLine(int opponent, int line, int variant) {
  if (Find(opponent) == nullptr || !IsLine(line, variant)) return -1;
  return kFaceNumbers[opponent - 1][line - 1][variant];
}

// The order matters: opponent 11 has a full list, then the exceptions are tried, and the rule
// serves what is left.
int VoiceNumberOfLine(int opponent, int line, int variant) {
  if (Find(opponent) == nullptr || !IsLine(line, variant)) return -1;
  if (opponent == 11) return kKjVoiceNumbers[line - 1][variant];
  for (const VoiceException& e : kVoiceExceptions) {
    if (e.opponent == opponent && e.line == line && e.variant == variant) return e.voice;
  }
  return 6 * line - 3 + 2 * variant;
}

std::string LineFaceName(int opponent, int line, int variant) {
  const int face = FaceNumberOfLine(opponent, line, variant);
  return face < 0 ? "" : FaceName(opponent, face);
}

std::string VoiceName(int opponent, int line, int variant) {
  const int voice = VoiceNumberOfLine(opponent, line, variant);
  if (voice < 0) return "";
  return Formatted("%s%04d", Find(opponent)->voicePrefix, voice);
}

// An empty voice stays empty, so a failed lookup doesn't turn into a picture named just ".png".
std::string BalloonName(const std::string& voice) { return voice.empty() ? "" : voice + ".png"; }

std::string GreetingVoice(int opponent) {
  const Opponent* o = Find(opponent);
  if (o == nullptr || o->greetingVoice < 0) return "";
  return Formatted("%s%04d", o->voicePrefix, o->greetingVoice);
}

// Poses count from 0 but the picture names from 1, hence pose + 1.
std::string StandingPicture(int opponent, int pose) {
  const Opponent* o = Find(opponent);
  if (o == nullptr || o->stem == nullptr || pose < 0 || pose > 1) return "";
  return Formatted("kks%s%d.png", o->stem, pose + 1);
}

std::string NamePlate(int opponent) {
  const Opponent* o = Find(opponent);
  if (o == nullptr || o->stem == nullptr) return "";
  return std::string("kks") + o->stem + "N.png";
}

// The null flag is caught here because a std::string must not be built from a null pointer.
std::string WinFlag(int opponent) {
  const Opponent* o = Find(opponent);
  return o == nullptr || o->winFlag == nullptr ? "" : o->winFlag;
}

// Each row has music, so just the entry is checked. A "head:loop" pair is returned whole, for the
// caller to split.
std::string Music(int opponent) {
  const Opponent* o = Find(opponent);
  return o == nullptr ? "" : o->music;
}

}  // namespace koikoi_opponents
