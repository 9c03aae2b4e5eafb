// Shared by the story test programs: a script archive built on the fly as
// archive 0 with a save directory beside it, the debug lines collected, and
// an engine stand-in that records every operation a command calls.
#pragma once
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/DebugLines.h"
#include "runtime/archive/Archives.h"
#include "runtime/archive/PazWriter.h"
#include "runtime/base/quillmoFDConstants.h"
#include "runtime/stores/VariableStore.h"
#include "story/commands/KeywordTable.h"
#include "story/script/ScriptEngineInterface.h"
#include "story/script/ScriptPool.h"
#include "tests/support/TempDir.h"

// A test calls Scripts() or Entries() after SetUp; both write a .paz file into `dir` and reopen
// the archive on it, so content can be swapped in the middle of a test. The archives and the save
// directory are program-wide, so TearDown must put them back for the next test in the process.
// `dir` is a member and therefore still exists while TearDown runs.
class ScriptArchiveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Collecting starts first, so debug lines written while the archives are created are caught
    // too.
    log.Start();
    CreateArchives(dir.Path());
    std::filesystem::create_directories(dir.File("save"));
    savedDirectory_ = quillmoFDConstants::SaveDirectory;
    // Plain concatenation: this names the directory made above only as long as dir.Path() ends in
    // a separator.
    quillmoFDConstants::SaveDirectory = dir.Path() + "save/";
  }
  void TearDown() override {
    // TearDown undoes SetUp in reverse order, with the log stopped last.
    quillmoFDConstants::SaveDirectory = savedDirectory_;
    DestroyArchives();
    log.Stop();
  }
  // Replaces archive 0 by these entries (name -> script text).
  void Scripts(const std::map<std::string, std::string>& scripts) {
    std::map<std::string, std::vector<uint8_t>> entries;
    // The text goes in byte for byte, with no terminator added and no line ends changed.
    for (const auto& [name, text] : scripts) entries[name] = std::vector<uint8_t>(text.begin(), text.end());
    Entries(0, "scr", entries);
  }
  // Replaces one archive (base: its file name without ".paz") by these entries.
  void Entries(int archive, const std::string& base, const std::map<std::string, std::vector<uint8_t>>& files) {
    std::vector<PazWriterEntry> entries;
    for (const auto& [name, bytes] : files) entries.push_back({name, bytes});
    PazWriterOptions options;
    std::string error;
    // A second call with the same base rewrites the very file the archive may still have open, so
    // the archive is closed before the writer starts.
    GetArchive(archive)->Close();
    // A failed ASSERT leaves only this helper; the calling test runs on, with the archive closed.
    ASSERT_TRUE(WritePazPart(dir.File(base + ".paz"), entries, options, &error)) << error;
    // The writer is given the name with ".paz" and Open the name without it; both must come from
    // the same base.
    ASSERT_TRUE(GetArchive(archive)->Open(dir.File(base).c_str()));
  }
  bool Logged(const std::string& part) const { return log.Has(part); }
  int CountLogged(const std::string& part) const { return log.Count(part); }

  TempDir dir;
  DebugLines log;

 private:
  std::string savedDirectory_;
};

// Stands in for the engine: keeps a pool, a pointer and two stores, and
// writes each other operation with its arguments into calls.
class RecordingEngine : public ScriptEngineInterface {
 public:
  const KeywordTable& Keywords() const override { return StandardKeywords(); }
  ScriptPool* GetPool() override { return pool.get(); }
  int GetPointer() const override { return pointer; }
  void SetPointer(int index) override { pointer = index; }
  VariableStore* GetGlobalStore() override { return &global; }
  VariableStore* GetLocalStore() override { return &local; }
  // Literals come back as they stand; other names are looked up in the local store first and then
  // in the global one, so a local variable hides a global one of the same name.
  bool GetVariableValue(const std::string& name, std::string& out) override {
    // Only the start decides: "12abc" and "-5x" count as literals, while "-a", a lone "-" and the
    // empty name are looked up as variables.
    const bool literal = !name.empty() && ((name[0] >= '0' && name[0] <= '9') ||
                                           (name.size() > 1 && name[0] == '-' && name[1] >= '0' && name[1] <= '9'));
    if (literal) {
      out = name;
      return true;
    }
    // The lookup fills its own string, so `out` keeps its old value when neither store has the
    // name.
    std::string v;
    if (local.Get(name, v) == 0 || global.Get(name, v) == 0) {
      out = v;
      return true;
    }
    return false;
  }
  bool IsSkipping() override { return false; }

  void cmdif_Message(int n, const std::string& v, const std::string& s, const std::string& t, bool r) override {
    Call("cmdif_Message", n, v, s, t, r);
  }
  void cmdif_Select(const std::vector<std::string>& t, const std::vector<std::string>& l) override {
    Call("cmdif_Select", Join(t), Join(l));
  }
  void cmdif_Wait(uint32_t t) override { Call("cmdif_Wait", t); }
  void cmdif_SetTimer(uint32_t t) override { Call("cmdif_SetTimer", t); }
  void cmdif_WaitTimer(int32_t t) override { Call("cmdif_WaitTimer", t); }
  void SetSkipEnabled(bool a) override { Call("SetSkipEnabled", a); }
  void cmdif_Exec(const std::string& f, const std::string& a) override { Call("cmdif_Exec", f, a); }
  void cmdif_End() override { Call("cmdif_End"); }
  // Looks for NEXT at the very moment of the call, which lets a test tell whether the command sets
  // it before or after calling the engine.
  void cmdif_Chain() override {
    Call("cmdif_Chain");
    std::string next;
    chainSawNext = global.Get("NEXT", next) == 0;
  }
  void cmdif_PlayBGM(const std::string& n, int i, int o) override { Call("cmdif_PlayBGM", n, i, o); }
  void cmdif_PlaySE(const std::string& n, bool l, int i, int o) override { Call("cmdif_PlaySE", n, l, i, o); }
  void cmdif_PlaySE2(const std::string& n, bool l, int i, int o) override { Call("cmdif_PlaySE2", n, l, i, o); }
  void cmdif_PlayVoice(const std::string& n) override { Call("cmdif_PlayVoice", n); }
  bool cmdif_PlayMovie(const std::string& f, int w, int h, bool s) override {
    Call("cmdif_PlayMovie", f, w, h, s);
    return true;
  }
  void cmdif_SetStage(const std::string& fg, const std::string& bg, int x, int y, const std::vector<std::string>& s,
                      const std::vector<int>& p) override {
    // Numbers are joined in the same form as Join() gives for names, so names and positions can be
    // compared place by place.
    std::ostringstream pos;
    for (size_t i = 0; i < p.size(); ++i) pos << (i ? "|" : "") << p[i];
    Call("cmdif_SetStage", fg, bg, x, y, Join(s), pos.str());
  }
  void cmdif_StageHook(const std::string& fg, const std::string& bg, const std::vector<std::string>& s) override {
    Call("cmdif_StageHook", fg, bg, Join(s));
  }
  void cmdif_SetOverlay(const std::string& b, const std::string& s) override { Call("cmdif_SetOverlay", b, s); }
  void cmdif_SetScreen(const std::string& b, const std::string& s) override { Call("cmdif_SetScreen", b, s); }
  void cmdif_SetHSV(int a, int b, int c, int d, int e, int f) override { Call("cmdif_SetHSV", a, b, c, d, e, f); }
  // The mode is recorded as its number, so `.panel 2` reads cmdif_SetPanel(2,-1,0).
  void cmdif_SetPanel(PanelMode m, int p, bool i) override { Call("cmdif_SetPanel", PanelModeNumber(m), p, i); }
  void cmdif_SetFont(int c, int s, int r) override { Call("cmdif_SetFont", c, s, r); }
  void cmdif_VScroll(int t, int s) override { Call("cmdif_VScroll", t, s); }
  void cmdif_HScroll(int t, int s) override { Call("cmdif_HScroll", t, s); }
  void cmdif_Scroll(int x, int y, int s) override { Call("cmdif_Scroll", x, y, s); }
  void cmdif_WScroll(int p, int s) override { Call("cmdif_WScroll", p, s); }
  void cmdif_EndScroll(bool n) override { Call("cmdif_EndScroll", n); }
  void cmdif_ShakeScreen(const std::string& k, int a, int d) override { Call("cmdif_ShakeScreen", k, a, d); }
  void cmdif_SetMask(int m, const std::string& r, int p) override { Call("cmdif_SetMask", m, r, p); }
  void cmdif_SetEffect(const std::string& m, const std::string& f, int c, int s) override {
    Call("cmdif_SetEffect", m, f, c, s);
  }
  void ClearPanelText() override { Call("ClearPanelText"); }

  // Empty elements keep their place: ten names of which only the first is set give "a.png"
  // followed by nine bars. An empty list gives an empty string.
  static std::string Join(const std::vector<std::string>& v) {
    std::string s;
    for (size_t i = 0; i < v.size(); ++i) s += (i ? "|" : "") + v[i];
    return s;
  }

  // Null until a test assigns one, and GetPool() then returns null as well.
  std::unique_ptr<ScriptPool> pool;
  // Index of the command to run next, so it is one past the command being executed.
  int pointer = 0;
  VariableStore global, local;
  std::vector<std::string> calls;
  bool chainSawNext = false;

 private:
  // Writes one call as name(arg,arg,...) with nothing quoted: an empty string leaves just its
  // commas, as in cmdif_Message(-1,,,,0), and a bool prints as 0 or 1. Expected strings in the
  // tests depend on this exact form.
  template <class... A>
  void Call(const char* name, const A&... a) {
    std::ostringstream s;
    s << name << '(';
    int i = 0;
    ((s << (i++ ? "," : "") << a), ...);
    s << ')';
    calls.push_back(s.str());
  }
};
