// The engine's side of picture motion: the script's scroll and shake
// commands handed to PictureMotion with the context's record of the target,
// the step at the start of every pass, and the one full-screen effect it owns
// and advances every pass.
#include <memory>

#include "platform/DebugOutput.h"
#include "runtime/base/Clocks.h"
#include "runtime/display/InitGraphics.h"
#include "runtime/display/LayerList.h"
#include "runtime/stores/Parameters.h"
#include "story/effects/SECrossing.h"
#include "story/effects/SERain.h"
#include "story/effects/SERainH.h"
#include "story/effects/SESnow.h"
#include "story/effects/SESnowH.h"
#include "story/effects/SEWScroll.h"
#include "story/engine/ScriptEngine.h"

void ScriptEngine::ScreenEffectDeleter::operator()(ScreenEffect* effect) const { delete effect; }

// ---- Scrolls and shakes: the motion moves, the context records the target ----

void ScriptEngine::cmdif_VScroll(int target, int speed) {
  // A shake only ends here through a replay; it must not leave its picture behind.
  if (motion_.HoldsTheStory()) EndPictureMotion();
  if (context_) context_->stageBGY = target;
  motion_.StartVScroll(target, speed);
}

void ScriptEngine::cmdif_HScroll(int target, int speed) {
  if (motion_.HoldsTheStory()) EndPictureMotion();
  if (context_) context_->stageBGX = target;
  motion_.StartHScroll(target, speed);
}

void ScriptEngine::cmdif_Scroll(int targetX, int targetY, int speed) {
  if (motion_.HoldsTheStory()) EndPictureMotion();
  if (context_) {
    context_->stageBGX = targetX;
    context_->stageBGY = targetY;
  }
  motion_.StartLineScroll(targetX, targetY, speed);
}

void ScriptEngine::cmdif_WScroll(int period, int speed) {
  if (motion_.HoldsTheStory()) EndPictureMotion();
  motion_.StartWave(period, speed, currentStage_.get());
  if (context_) {
    context_->stageBGX = motion_.BackgroundX();
    context_->stageBGY = motion_.WaveAmplitude();
  }
}

void ScriptEngine::cmdif_EndScroll(bool now) {
  if (!motion_.IsMoving()) return;
  if (now)
    motion_.RequestEnd();
  else
    SetState(SEST_WAITSCROLL);
}

void ScriptEngine::cmdif_ShakeScreen(const std::string& kind, int amplitude, int duration) {
  // A scroll cut by a shake stands on its target, as the context records it.
  if (motion_.IsMoving()) EndPictureMotion();
  motion_.StartShake(kind, amplitude, duration);
  // At once: a bar still open or closing would be frozen into the snapshot.
  ShowMenuBar(false, true);
  motion_.TakeSnapshot();
}

void ScriptEngine::StepPictureMotion() {
  if (motion_.Step(currentStage_.get(), IsSkipping(), requests_.Clicked(), windFlag_)) requests_.TakeClick();
}

void ScriptEngine::EndPictureMotion() {
  if (motion_.End(currentStage_.get())) requests_.TakeClick();
}

// ---- The screen effect ----

void ScriptEngine::cmdif_SetEffect(const std::string& method, const std::string& file, int count, int speed) {
  auto make = [&]() -> std::unique_ptr<ScreenEffect> {
    if (method == "Rain") return std::make_unique<SERain>();
    if (method == "RainH") return std::make_unique<SERainH>();
    if (method == "Snow") return std::make_unique<SESnow>();
    if (method == "SnowH") return std::make_unique<SESnowH>();
    if (method == "Crossing") return std::make_unique<SECrossing>();
    if (method == "WScroll") {
      auto scroll = std::make_unique<SEWScroll>();
      scroll->SetPictureCache(bgCache_.get());
      scroll->SetParameters(file, count, speed);
      return scroll;
    }
    return nullptr;
  };
  const bool creates = method == "Rain" || method == "RainH" || method == "Snow" || method == "SnowH" ||
                       method == "Crossing" || method == "WScroll";
  // The same line again leaves the running effect alone; a recorded effect
  // that does not run (a replayed context) is made again.
  if (context_ && context_->effMethod == method && context_->effFilename == file && context_->effCount == count &&
      context_->effSpeed == speed && (screenEffect_ || !creates))
    return;
  if (screenEffect_) {
    if (method.empty())
      DeleteScreenEffect();
    else if (method == "fadeout")
      screenEffect_->FadeOut();
    else if (method == "end")
      effectEndPending_ = true;
  }
  if (creates) RunScreenEffect(make());
  if (context_) context_->SetEffect(creates ? method : std::string(), file, count, speed);
}

void ScriptEngine::RunScreenEffect(std::unique_ptr<ScreenEffect> effect) {
  // The old effect gives the layer back before the new one takes it.
  DeleteScreenEffect();
  effect->Attach(layerList, effectLayer, nullptr);
  screenEffect_.reset(effect.release());
}

void ScriptEngine::UpdateEffect() {
  if (!screenEffect_) return;
  // With the setting off the effect stays on screen and stands still.
  if (parameters && !parameters->GetScreenEffect()) return;
  screenEffect_->Update(frameTick.load());
  if (screenEffect_->IsFinished()) DeleteScreenEffect();
}

void ScriptEngine::DeleteScreenEffect() {
  effectEndPending_ = false;
  screenEffect_.reset();
}
