// ".HSVfilter <bgH> <bgS> <bgV> <stH> <stS> <stV>": the colour filter of
// background and stands; exactly six numbers, else all 0.
#pragma once

#include "story/script/Command.h"

class CommandHSV : public Command {
 public:
  using Command::Command;
  void SetParameters(CommandWords params) override;
  bool Exec() override;
  std::unique_ptr<Command> Create() const override;
  void Dump() const override;
  void SetValues(int bgH, int bgS, int bgV, int stH, int stS, int stV);
  int GetBgH() const { return bgH_; }
  int GetBgS() const { return bgS_; }
  int GetBgV() const { return bgV_; }
  int GetStH() const { return stH_; }
  int GetStS() const { return stS_; }
  int GetStV() const { return stV_; }

 private:
  int bgH_ = 0, bgS_ = 0, bgV_ = 0;
  int stH_ = 0, stS_ = 0, stV_ = 0;
};
