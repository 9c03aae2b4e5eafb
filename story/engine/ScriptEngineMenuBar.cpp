// The engine's side of the in-game menu bar: it decides when the bar may
// open (click waits, inline pauses and choices) and moves it once per pass.
// The bar reports its buttons back through OnGameMenuClicked.
#include "runtime/display/LayerList.h"
#include "story/engine/ScriptEngine.h"

void ScriptEngine::SetUpMenuBar(bool create) {
  if (create) gameMenu_.Create(this, layerList);
}

void ScriptEngine::ShowMenuBar(bool allowed, bool immediate) { gameMenu_.SetVisible(allowed, immediate); }

void ScriptEngine::UpdateMenuBar() { gameMenu_.Update(); }
