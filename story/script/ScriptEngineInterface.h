// The story engine as the script layer sees it: what a command, the script
// pool and the engine context may ask of the engine that owns them.
//
// Why an interface: the commands call the engine and the engine owns the pool
// of commands. The commands and the pool depend only on this header (this
// folder); ScriptEngine (story/engine) implements it. The keyword table that
// builds the 36 commands lives in story/commands and reaches the pool through
// Keywords(), so no library depends on one above it.
//
// Every operation runs on the main thread. Strings are Shift-JIS bytes.
// The operations whose behaviour a later part of the story engine brings are
// declared here in full already; ScriptEngine answers them with one debug
// line ("... : not built yet.") until then.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "story/script/PanelMode.h"

class Command;
class ScriptPool;
class VariableStore;
class ScriptEngineInterface;

// One keyword of the script language and the maker of its prototype.
struct KeywordEntry {
  const char* keyword;
  std::unique_ptr<Command> (*make)(ScriptEngineInterface* owner);
};
using KeywordTable = std::vector<KeywordEntry>;

class ScriptEngineInterface {
 public:
  virtual ~ScriptEngineInterface() = default;

  // The keywords that pools made for this engine parse with.
  virtual const KeywordTable& Keywords() const = 0;

  // Script, pointer and variables.
  virtual ScriptPool* GetPool() = 0;
  // During a command's Exec: the position right after that command.
  virtual int GetPointer() const = 0;
  virtual void SetPointer(int index) = 0;
  virtual VariableStore* GetGlobalStore() = 0;
  virtual VariableStore* GetLocalStore() = 0;
  // A literal (digit, or "-" and a digit) is copied; else story store, then
  // global store; false (out unchanged) when neither holds the name.
  virtual bool GetVariableValue(const std::string& name, std::string& out) = 0;
  virtual bool IsSkipping() = 0;

  // Messages, waits, choices, requests, end of a script.
  virtual void cmdif_Message(int number, const std::string& voice, const std::string& speaker,
                             const std::string& text, bool isRead) = 0;
  virtual void cmdif_Select(const std::vector<std::string>& texts, const std::vector<std::string>& labels) = 0;
  virtual void cmdif_Wait(uint32_t ticks) = 0;
  virtual void cmdif_SetTimer(uint32_t ticks) = 0;
  virtual void cmdif_WaitTimer(int32_t ticks) = 0;
  virtual void SetSkipEnabled(bool allowed) = 0;
  virtual void cmdif_Exec(const std::string& function, const std::string& argument) = 0;
  virtual void cmdif_End() = 0;
  virtual void cmdif_Chain() = 0;

  // Sound and movie.
  virtual void cmdif_PlayBGM(const std::string& name, int fadeIn, int fadeOut) = 0;
  virtual void cmdif_PlaySE(const std::string& name, bool loop, int fadeIn, int fadeOut) = 0;
  virtual void cmdif_PlaySE2(const std::string& name, bool loop, int fadeIn, int fadeOut) = 0;
  virtual void cmdif_PlayVoice(const std::string& name) = 0;
  // Returns when the movie has ended; the movie player's result.
  virtual bool cmdif_PlayMovie(const std::string& file, int width, int height, bool skippable) = 0;

  // Pictures, panel, scrolls and effects.
  virtual void cmdif_SetStage(const std::string& fg, const std::string& bg, int x, int y,
                              const std::vector<std::string>& stands, const std::vector<int>& positions) = 0;
  virtual void cmdif_StageHook(const std::string& fg, const std::string& bg,
                               const std::vector<std::string>& stands) = 0;
  virtual void cmdif_SetOverlay(const std::string& bg, const std::string& st) = 0;
  virtual void cmdif_SetScreen(const std::string& bg, const std::string& st) = 0;
  virtual void cmdif_SetHSV(int bgH, int bgS, int bgV, int stH, int stS, int stV) = 0;
  virtual void cmdif_SetPanel(PanelMode mode, int parameter, bool immediate) = 0;
  virtual void cmdif_SetFont(int colour, int size, int rubySize) = 0;
  virtual void cmdif_VScroll(int target, int speed) = 0;
  virtual void cmdif_HScroll(int target, int speed) = 0;
  virtual void cmdif_Scroll(int targetX, int targetY, int speed) = 0;
  virtual void cmdif_WScroll(int period, int speed) = 0;
  virtual void cmdif_EndScroll(bool now) = 0;
  virtual void cmdif_ShakeScreen(const std::string& kind, int amplitude, int duration) = 0;
  virtual void cmdif_SetMask(int method, const std::string& rule, int parameter) = 0;
  virtual void cmdif_SetEffect(const std::string& method, const std::string& file, int count, int speed) = 0;
  // Clears the speaker's and the message's text areas of the panel.
  virtual void ClearPanelText() = 0;

  // Parse helpers shared by the whole story engine. They never fail: a text
  // that holds no value gives the default (with a debug line, see each).
  // Leading decimal integer with optional sign; out-of-range values saturate.
  static int parseInt(std::string_view text, int defaultValue);
  // Leading hexadecimal number (optional "0x"); above 32 bits saturates.
  static int parseHex(std::string_view text, int defaultValue);
  // First character t/T true, 0/f/F false, anything else the default.
  static bool parseBool(std::string_view text, bool defaultValue);
};
