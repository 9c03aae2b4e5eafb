// Runs a character description: stand pictures of one character in several
// poses and expressions, each with its animation file (".ani") holding the
// open, half-closed and closed eyes and the closed, half-open and open mouth
// cut from the same painting.
//
//   character CODE [NAME]           the character; the animation layers carry
//                                   NAME (UTF-8, the speaker's name), else CODE
//   colours #hair #skin #dress #eyes
//   pose FILE EXPRESSION PATTERN [lean=DX] [arms=up|down]
//        FILE.png and FILE.ani are written; EXPRESSION is calm, smile,
//        worried or surprised; PATTERN the blink pattern 0..5
//
// And a rule description: rule pictures of the rule-fade transition, 800x600
// grey, dark parts changing first.
//
//   rule FILE KIND                  KIND: diagonal, radial, blinds or clouds
#pragma once
#include <string>

class CharacterSheet {
 public:
  bool Run(const std::string& descriptionPath, const std::string& outDir, std::string& error);
};

class RuleSheet {
 public:
  bool Run(const std::string& descriptionPath, const std::string& outDir, std::string& error);
};
