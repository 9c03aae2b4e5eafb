// ".HSVfilter <bgH> <bgS> <bgV> <stH> <stS> <stV>": the colour filter of
// background and stands; exactly six numbers, else all 0.
#pragma once
#include <vector>

#include "story/script/Command.h"

class CommandHSV : public Command {
 public:
  explicit CommandHSV(ScriptEngineInterface* owner);
  ~CommandHSV() override;
  void SetParameters(CommandWords params) override;
  bool Exec() override;
  std::unique_ptr<Command> Create() const override;
  void Dump() const override;
  const std::vector<int>& GetValues() const { return values_; }

 private:
  std::vector<int> values_ = std::vector<int>(6, 0);
};
