// A koi-koi game with an empty table and fresh progress records, for building
// small positions by hand.
#pragma once
#include <initializer_list>

#include "koikoi/rules/CKoikoi.h"
#include "koikoi/rules/KoikoiOptions.h"
#include "tests/koikoi/rules/RecordingKoikoiLink.h"

struct KoikoiFixture {
  RecordingKoikoiLink link;
  StubRandom random;
  KoikoiOptions options;
  CKoikoi game{&link, &random};

  explicit KoikoiFixture(const CKoikoiRule& rule = CKoikoiRule()) : options(rule) { SetRule(rule); }

  // Deals, then empties hands, field and piles; the progress records stay as
  // the deal built them.
  void SetRule(const CKoikoiRule& rule) {
    options = KoikoiOptions(rule);
    game.create(&options);
    game.Deal();
    for (int p = 0; p < 3; ++p) {
      game.handCount[p] = 0;
      for (auto& c : game.hand[p]) c = CFuda();
      for (int k = 0; k < 4; ++k) game.pileCount[p][k] = 0;
    }
    for (auto& c : game.field) c = CFuda();
    for (int m = 1; m <= 12; ++m) game.uncaptured[m] = 4;
    for (auto& s : game.cardState) s = CHanafuda::kHidden;
    link.calls.clear();
    game.waitVoice = 0;
    game.reach = 0;
  }

  void Hand(int who, std::initializer_list<int> numbers) {
    game.handCount[who] = 0;
    for (int n : numbers) game.hand[who][game.handCount[who]++] = CFuda(n);
  }
  void Field(std::initializer_list<int> numbers) {
    int slot = 0;
    for (int n : numbers) {
      game.field[slot++] = CFuda(n);
      game.cardState[n] = CHanafuda::kOnField;
    }
  }
  // Captures the cards for who through the game's own bookkeeping.
  void Capture(int who, std::initializer_list<int> numbers) {
    for (int n : numbers) game.UpdateTorifuda(who, CFuda(n));
  }
};
