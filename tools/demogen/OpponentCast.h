// Runs the card game's cast description: the opponents' looks and the lines
// they speak, turned into the entries the card table, the dealer panel and
// the opponent selection load. Every entry name comes from the opponents'
// table (koikoi/rules/KoikoiOpponents.h); the description only says how an
// opponent looks and sounds and what the lines say.
//
//   look CODE STYLE FRINGE #hair #skin #eyes #dress #accent PITCH "NAME"
//        STYLE long|bob|ponytail|twintails|short|bun, FRINGE straight|parted,
//        PITCH the voice's base pitch in Hz, NAME the name plate's text
//   line LINE VARIANT "WORDS" "READING"
//        LINE 1..22, VARIANT 0..2; WORDS the balloon's text, a blank
//        starting a new row; READING romanised syllables for the voice
//        ("ko i ko i", "_" a pause)
//   voice CODE NUMBER "WORDS" "READING"
//        the words and reading of one opponent's voice that several lines
//        share (the line table gives some lines another line's voice): its
//        balloon shows for all of them, so its words must fit them all. A
//        voice shared by lines whose words differ, without such a step,
//        fails the run.
//
// One part is made per run, so that the build makes the parts side by side:
//   a code ("yu")  archive st: the faces the line table uses ("F_yu03.png")
//                  and the two poses, each with its ".ani" of eye and mouth
//                  frames; archive voice: every voice of the line table;
//                  archive sys: the name plate and a balloon for every voice
//                  of a line shown with words (all but the dealer panel's)
//   "selection"    archive sys: "kksSelectFace.png" and "kksSelectFace-.png",
//                  the ten selectable faces as they look when they can and
//                  cannot be chosen
// Files go to STAGE/st, STAGE/sys and STAGE/voice, which must exist.
#pragma once
#include <string>

class OpponentCast {
 public:
  bool Run(const std::string& castPath, const std::string& stageDir, const std::string& part, std::string& error);
};
