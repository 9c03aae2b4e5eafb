// The one engine the engine tests drive: a ScriptEngine that reads out the
// few flags of the state machine no part owns, sets up the odd state a case
// starts from, and can record the music asked for instead of playing it.
// Everything else a test reads goes through the engine's own interface or a
// part's (Motion(), Browser(), GetBacklog(), GetGameMenu(), ...).
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "runtime/sound/CVorbisPlayerManager.h"
#include "story/effects/ScreenEffect.h"
#include "story/engine/ScriptEngine.h"
#include "story/message/MessagePanel.h"

class ProbedEngine : public ScriptEngine {
 public:
  ProbedEngine(VariableStore* g, VariableStore* l, GUIManager* gui = nullptr, CVorbisPlayerManager* players = nullptr,
               bool menuBar = false)
      : ScriptEngine(g, l, players, gui, menuBar) {}

  // Commands run since the last autosave.
  int Ran() const { return commandCounter_; }
  bool EffectEndAsked() const { return effectEndPending_; }
  size_t TypedBytes() { return messagePanel_->TextDrawer().ReadOffset(); }

  void RunEffect(ScreenEffect* effect) { screenEffect_.reset(effect); }

  // With recordMusic the music is only written down (and recorded in the context).
  void cmdif_PlayBGM(const std::string& name, int fadeIn, int fadeOut) override {
    if (!recordMusic) {
      ScriptEngine::cmdif_PlayBGM(name, fadeIn, fadeOut);
      return;
    }
    music.push_back(name);
    if (context_) context_->SetBGM(name);
  }
  bool recordMusic = false;
  std::vector<std::string> music;
};
