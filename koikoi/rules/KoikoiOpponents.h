// The card game's opponents, numbered 1..11, in one table: the code a story
// names them by, the stem of their selection pictures, the prefixes of their
// face pictures and voices, their win flag, greeting and match music; and the
// names built from them for a spoken line.
//
// Every lookup takes any number: 0, 12 and stray values find no entry and
// give the empty string, -1 or null, never a read past a table. Opponent 11
// ("kj") is reached only from the story and has no selection pictures, win
// flag or greeting. Pure functions over constant tables; any thread.
#pragma once
#include <string>

#include "platform/Geometry.h"

namespace koikoi_opponents {

constexpr int kOpponentCount = 11;
// Opponents the free-match selection offers: 1..kSelectableCount.
constexpr int kSelectableCount = 10;
// Spoken lines 1..kLineCount, each with kVariantCount variants 0..2.
constexpr int kLineCount = 22;
constexpr int kVariantCount = 3;

// The selection's face squares, face i for opponent i + 1: top-left corners
// of squares of kSelectionFaceSize pixels.
constexpr int kSelectionFaceSize = 123;
constexpr Point kSelectionFaces[kSelectableCount] = {{37, 45},   {160, 45},  {282, 45},  {404, 45},  {37, 168},
                                                     {160, 168}, {282, 168}, {404, 168}, {37, 290},  {160, 290}};

struct Opponent {
  int number;                 // 1..11
  const char* code;           // "yu": the story's name for the opponent
  const char* stem;           // "Yu": "kksYu1.png", "kksYuN.png"; null for none
  const char* facePrefix;     // "F_yu": face pictures "F_yu03.png"
  const char* voicePrefix;    // "yu-fd_sys01-": voices "yu-fd_sys01-0009"
  const char* winFlag;        // global variable set when the story's match is won; null for none
  int greetingVoice;          // voice number played at Start of a free match; -1 for none
  const char* music;          // match music, "head:loop" for a looped tail
};

// The entry of an opponent number, null outside 1..11.
const Opponent* Find(int number);
// The number of a story code ("yu" 1 ... "kj" 11), 0 for any other.
int NumberOfCode(const std::string& code);

// "F_yu" + two digits + ".png"; empty without an entry or for a number
// outside 0..99.
std::string FaceName(int opponent, int face);
// The face number and voice number of a line and variant, -1 outside lines
// 1..22, variants 0..2 or without an entry.
int FaceNumberOfLine(int opponent, int line, int variant);
int VoiceNumberOfLine(int opponent, int line, int variant);
// The face picture and the voice of a line; empty where the numbers are -1.
std::string LineFaceName(int opponent, int line, int variant);
std::string VoiceName(int opponent, int line, int variant);
// The balloon picture that shows a voice's words: the voice name + ".png";
// empty for an empty voice.
std::string BalloonName(const std::string& voice);
// The greeting voice of a selectable opponent, empty for others.
std::string GreetingVoice(int opponent);
// Selection pictures: pose 0 or 1 ("kksYu1.png", "kksYu2.png") and the name
// plate ("kksYuN.png"); empty without a stem or for another pose.
std::string StandingPicture(int opponent, int pose);
std::string NamePlate(int opponent);
// The win flag's name, empty without one.
std::string WinFlag(int opponent);
// The match music, empty without an entry.
std::string Music(int opponent);

}  // namespace koikoi_opponents
