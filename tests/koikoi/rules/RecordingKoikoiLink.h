// A card-game scene link that records every call as a line of text, and a
// generator stub that plays back a list of values, for the rules tests.
#pragma once
#include <cstdio>
#include <deque>
#include <string>
#include <vector>

#include "koikoi/rules/KoikoiSceneLink.h"
#include "runtime/base/RandomGenerator.h"

class RecordingKoikoiLink : public KoikoiSceneLink {
 public:
  std::vector<std::string> calls;

  void KoikoiWait(int milliseconds, int flag) override { Add("wait %d", milliseconds); }
  void KoikoiVoice(KoikoiSound sound, int flag) override { Add("sound %d", KoikoiSoundNumber(sound)); }
  int DisplayNpcMessage(int npc, NpcMessage message, int always) override {
    Add("message %d %d", npc, NpcMessageNumber(message));
    return 1;
  }
  void redrawTefuda(int who, int mask) override { Add("redraw %d", who); }
  void initGame() override { Add("initGame"); }
  void initOyakime() override { Add("initOyakime"); }

 private:
  void Add(const char* format, int a, int b = 0) {
    char line[64];
    std::snprintf(line, sizeof line, format, a, b);
    calls.emplace_back(line);
  }
  void Add(const char* text) { calls.emplace_back(text); }
};

// Gives the listed values in turn, then the program generator's sequence from
// seed 1.
class StubRandom : public RandomSource {
 public:
  explicit StubRandom(std::deque<int> values = {}) : values_(std::move(values)) {}
  void Push(int value) { values_.push_back(value); }
  void Seed(uint32_t seed) override { after_.Seed(seed); }
  int Next() override {
    ++draws;
    if (values_.empty()) return after_.Next();
    int value = values_.front();
    values_.pop_front();
    return value;
  }
  int draws = 0;

 private:
  std::deque<int> values_;
  RandomGenerator after_;
};
