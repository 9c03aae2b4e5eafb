/*
 * Translates the card-game settings into the rules record at construction. A scripted match, or
 * one without settings, returns early with the defaults untouched.
 */
#include "koikoi/rules/KoikoiOptions.h"

#include "platform/DebugOutput.h"
#include "runtime/stores/VariableStore.h"
#include "runtime/stores/quillmoFDParameters.h"

// Just the variable's existence counts; its value is not read.
KoikoiOptions::KoikoiOptions(const quillmoFDParameters* settings, const VariableStore* storyStore)
    : KoikoiOptions(settings, storyStore != nullptr && storyStore->Exists(kFromScriptVariable)) {}

KoikoiOptions::KoikoiOptions(const quillmoFDParameters* settings, bool fromScript)
    : fromScript_(fromScript) {
  DebugPrintf("KoikoiOptions::KoikoiOptions() is called.\n");
  if (fromScript_ || settings == nullptr) return;
  // Seven or more gives 12 months; anything lower, 0 included, gives 6.
  rule_.monthsToPlay = settings->kkKaisen > 6 ? 12 : 6;
  rule_.threeBright = settings->kkb3Kou ? 1 : 0;
  rule_.rainFourBright = settings->kkbAme4Kou ? 1 : 0;
  // Copied as it is, not reduced to 0 or 1 like its neighbours.
  rule_.sakeCupMode = settings->kkiTukiHana;
  rule_.doubleAfterKoikoi = settings->kkbKoiBaiKaesi ? 1 : 0;
  rule_.handYaku = settings->kkbKoiTe4Kuttuki ? 1 : 0;
  rule_.doubleOver7 = settings->kKbOver7_2Bai ? 1 : 0;
}

KoikoiGameSpeed KoikoiOptions::GameSpeed(const quillmoFDParameters* settings) {
  return settings == nullptr ? kDefaultGameSpeed : GameSpeedOf(settings->kkGameSpeed);
}
