#include "story/script/ScriptEngineContext.h"

#include <cstdio>

#include "platform/DebugOutput.h"
#include "runtime/stores/VariableStore.h"
#include "story/script/ScriptEngineInterface.h"

namespace {

std::string Num(int v) { return std::to_string(v); }

std::string Key(const char* format, int i) {
  char text[64];
  std::snprintf(text, sizeof text, format, i);
  return text;
}

std::string Str(const VariableStore& store, const std::string& name) {
  std::string v;
  store.Get(name, v);
  return v;
}

int Int(const VariableStore& store, const std::string& name) {
  int v = 0;
  store.GetInt(name, v);
  return v;
}

std::string Tag(const std::map<std::string, std::string>& tags, const std::string& name) {
  auto it = tags.find(name);
  return it == tags.end() ? std::string() : it->second;
}

int TagInt(const std::map<std::string, std::string>& tags, const std::string& name) {
  return ScriptEngineInterface::parseInt(Tag(tags, name), 0);
}

}  // namespace

ScriptEngineContext::ScriptEngineContext() {
  SetFont(0xFFFFFF, 22, 10);
  SetPanelMode(0);
}

std::unique_ptr<ScriptEngineContext> ScriptEngineContext::Clone() const {
  return std::make_unique<ScriptEngineContext>(*this);
}

void ScriptEngineContext::SetFont(int colour, int size, int ruby) {
  fontColor = colour;
  fontSize = size;
  rubySize = ruby;
}

void ScriptEngineContext::SetStage(const std::string& fg, const std::string& bg, int x, int y,
                                   const std::vector<std::string>& stands, const std::vector<int>& positions) {
  stageFGFilename = fg;
  stageBGFilename = bg;
  stageBGX = x;
  stageBGY = y;
  standFilenames = stands;
  standPositions = positions;
  // The two lists are read side by side.
  standPositions.resize(standFilenames.size(), 0);
}

void ScriptEngineContext::SetOverlay(const std::string& bg, const std::string& st) {
  overlayBGFilename = bg;
  overlaySTFilename = st;
}

void ScriptEngineContext::SetScreen(const std::string& bg, const std::string& st) {
  screenBGFilename = bg;
  screenSTFilename = st;
}

void ScriptEngineContext::SetHSV(int bh, int bs, int bv, int sh, int ss, int sv) {
  bgH = bh;
  bgS = bs;
  bgV = bv;
  stH = sh;
  stS = ss;
  stV = sv;
}

void ScriptEngineContext::SetEffect(const std::string& method, const std::string& file, int count, int speed) {
  DebugPrintf("ScriptEngineContext::SetEffect( '%s', '%s', %d, %d ) is called.\n", method.c_str(), file.c_str(),
              count, speed);
  effMethod = method;
  effFilename = file;
  effCount = count;
  effSpeed = speed;
}

void ScriptEngineContext::SetTransition(int method, const std::string& rule, int parameter) {
  trMethod = method;
  trRuleFilename = rule;
  trParam = parameter;
}

bool ScriptEngineContext::StageEquals(const ScriptEngineContext* o) const {
  if (o == nullptr) return false;
  if (o == this) return true;
  return stageFGFilename == o->stageFGFilename && stageBGFilename == o->stageBGFilename && stageBGX == o->stageBGX &&
         stageBGY == o->stageBGY && standFilenames == o->standFilenames && standPositions == o->standPositions &&
         bgH == o->bgH && bgS == o->bgS && bgV == o->bgV && stH == o->stH && stS == o->stS && stV == o->stV &&
         overlayBGFilename == o->overlayBGFilename && overlaySTFilename == o->overlaySTFilename &&
         screenBGFilename == o->screenBGFilename && screenSTFilename == o->screenSTFilename &&
         effMethod == o->effMethod && effFilename == o->effFilename && effCount == o->effCount &&
         effSpeed == o->effSpeed;
}

bool ScriptEngineContext::PanelEquals(const ScriptEngineContext* o) const { return o != nullptr && panelMode == o->panelMode; }

bool ScriptEngineContext::SoundEquals(const ScriptEngineContext* o) const {
  if (o == nullptr) return false;
  if (bgmFilename != o->bgmFilename) {
    DebugPrintf("ScriptEngineContext::SoundEquals() : BGM not match. now:%s, in:%s\n", bgmFilename.c_str(),
                o->bgmFilename.c_str());
    return false;
  }
  return se1Filename == o->se1Filename && se2Filename == o->se2Filename;
}

void ScriptEngineContext::Save(VariableStore* store) const {
  if (store == nullptr) return;
  VariableStore& s = *store;
  s.Insert("!script_Filename", scriptFilename);
  s.Insert("!script_Pointer", Num(scriptPointer));
  s.Insert("!script_ID", Num(scriptID));
  s.Insert("!font_Color", Num(fontColor));
  s.Insert("!font_FontSize", Num(fontSize));
  s.Insert("!font_RubySize", Num(rubySize));
  s.Insert("!panel_Mode", Num(panelMode));
  s.Insert("!stage_FGFilename", stageFGFilename);
  s.Insert("!stage_BGFilename", stageBGFilename);
  s.Insert("!stage_BGX", Num(stageBGX));
  s.Insert("!stage_BGY", Num(stageBGY));
  for (size_t i = 0; i < standFilenames.size(); ++i) {
    if (standFilenames[i].empty()) continue;
    s.Insert(Key("!stage_StandFilename%d", static_cast<int>(i)), standFilenames[i]);
    s.Insert(Key("!stage_StandPos%d", static_cast<int>(i)), Num(i < standPositions.size() ? standPositions[i] : 0));
  }
  s.Insert("!overlay_BGFilename", overlayBGFilename);
  s.Insert("!overlay_STFilename", overlaySTFilename);
  s.Insert("!screen_BGFilename", screenBGFilename);
  s.Insert("!screen_STFilename", screenSTFilename);
  s.Insert("!bgH", Num(bgH));
  s.Insert("!bgS", Num(bgS));
  s.Insert("!bgV", Num(bgV));
  s.Insert("!stH", Num(stH));
  s.Insert("!stS", Num(stS));
  s.Insert("!stV", Num(stV));
  s.Insert("!bgm_Filename", bgmFilename);
  s.Insert("!se1_Filename", se1Filename);
  s.Insert("!se2_Filename", se2Filename);
  s.Insert("!eff_Method", effMethod);
  s.Insert("!eff_Filename", effFilename);
  s.Insert("!eff_Count", Num(effCount));
  s.Insert("!eff_Speed", Num(effSpeed));
  s.Insert("!tr_Method", Num(trMethod));
  s.Insert("!tr_RuleFilename", trRuleFilename);
  s.Insert("!tr_Param", Num(trParam));
}

void ScriptEngineContext::Load(VariableStore* store) {
  if (store == nullptr) return;
  const VariableStore& s = *store;
  scriptFilename = Str(s, "!script_Filename");
  scriptPointer = Int(s, "!script_Pointer");
  scriptID = Int(s, "!script_ID");
  fontColor = Int(s, "!font_Color");
  fontSize = Int(s, "!font_FontSize");
  rubySize = Int(s, "!font_RubySize");
  panelMode = Int(s, "!panel_Mode");
  stageFGFilename = Str(s, "!stage_FGFilename");
  stageBGFilename = Str(s, "!stage_BGFilename");
  stageBGX = Int(s, "!stage_BGX");
  stageBGY = Int(s, "!stage_BGY");
  standFilenames.clear();
  standPositions.clear();
  for (int i = 0; i < kMaxStands; ++i) {
    const std::string name = Str(s, Key("!stage_StandFilename%d", i));
    if (name.empty()) continue;
    standFilenames.push_back(name);
    standPositions.push_back(Int(s, Key("!stage_StandPos%d", i)));
  }
  overlayBGFilename = Str(s, "!overlay_BGFilename");
  overlaySTFilename = Str(s, "!overlay_STFilename");
  screenBGFilename = Str(s, "!screen_BGFilename");
  screenSTFilename = Str(s, "!screen_STFilename");
  bgH = Int(s, "!bgH");
  bgS = Int(s, "!bgS");
  bgV = Int(s, "!bgV");
  stH = Int(s, "!stH");
  stS = Int(s, "!stS");
  stV = Int(s, "!stV");
  bgmFilename = Str(s, "!bgm_Filename");
  se1Filename = Str(s, "!se1_Filename");
  se2Filename = Str(s, "!se2_Filename");
  effMethod = Str(s, "!eff_Method");
  effFilename = Str(s, "!eff_Filename");
  effCount = Int(s, "!eff_Count");
  effSpeed = Int(s, "!eff_Speed");
  trMethod = Int(s, "!tr_Method");
  trRuleFilename = Str(s, "!tr_RuleFilename");
  trParam = Int(s, "!tr_Param");
}

void ScriptEngineContext::Serialize(std::vector<std::string>& out) const {
  auto line = [&out](const std::string& tag, const std::string& value) { out.push_back(tag + "\t" + value); };
  line("CS1", scriptFilename);
  line("CS2", Num(scriptPointer));
  line("CS3", Num(scriptID));
  line("CF1", Num(fontColor));
  line("CF2", Num(fontSize));
  line("CF3", Num(rubySize));
  line("CP1", Num(panelMode));
  line("CT1", stageFGFilename);
  line("CT2", stageBGFilename);
  line("CT3", Num(stageBGX));
  line("CT4", Num(stageBGY));
  line("CT5", Num(static_cast<int>(standFilenames.size())));
  for (size_t i = 0; i < standFilenames.size(); ++i) {
    if (standFilenames[i].empty()) continue;
    line(Key("CT6_%d", static_cast<int>(i)), standFilenames[i]);
    line(Key("CT7_%d", static_cast<int>(i)), Num(i < standPositions.size() ? standPositions[i] : 0));
  }
  line("CO1", overlayBGFilename);
  line("CO2", overlaySTFilename);
  line("Cs1", screenBGFilename);
  line("Cs2", screenSTFilename);
  line("bgH", Num(bgH));
  line("bgS", Num(bgS));
  line("bgV", Num(bgV));
  line("stH", Num(stH));
  line("stS", Num(stS));
  line("stV", Num(stV));
  line("CB1", bgmFilename);
  line("CE1", se1Filename);
  line("CE2", se2Filename);
  line("Ce1", effMethod);
  line("Ce2", effFilename);
  line("Ce3", Num(effCount));
  line("Ce4", Num(effSpeed));
  line("Ct1", Num(trMethod));
  line("Ct2", trRuleFilename);
  line("Ct3", Num(trParam));
}

void ScriptEngineContext::Deserialize(const std::map<std::string, std::string>& t) {
  scriptFilename = Tag(t, "CS1");
  scriptPointer = TagInt(t, "CS2");
  scriptID = TagInt(t, "CS3");
  fontColor = TagInt(t, "CF1");
  fontSize = TagInt(t, "CF2");
  rubySize = TagInt(t, "CF3");
  panelMode = TagInt(t, "CP1");
  stageFGFilename = Tag(t, "CT1");
  stageBGFilename = Tag(t, "CT2");
  stageBGX = TagInt(t, "CT3");
  stageBGY = TagInt(t, "CT4");
  // The count comes from a file: a record holds at most ten places, so a
  // huge count costs nothing.
  int places = TagInt(t, "CT5");
  if (places > kMaxStands) places = kMaxStands;
  for (int i = 0; i < places; ++i) {
    const std::string name = Tag(t, Key("CT6_%d", i));
    if (name.empty()) continue;
    standFilenames.push_back(name);
    standPositions.push_back(TagInt(t, Key("CT7_%d", i)));
  }
  overlayBGFilename = Tag(t, "CO1");
  overlaySTFilename = Tag(t, "CO2");
  screenBGFilename = Tag(t, "Cs1");
  screenSTFilename = Tag(t, "Cs2");
  bgH = TagInt(t, "bgH");
  bgS = TagInt(t, "bgS");
  bgV = TagInt(t, "bgV");
  stH = TagInt(t, "stH");
  stS = TagInt(t, "stS");
  stV = TagInt(t, "stV");
  bgmFilename = Tag(t, "CB1");
  se1Filename = Tag(t, "CE1");
  se2Filename = Tag(t, "CE2");
  effMethod = Tag(t, "Ce1");
  effFilename = Tag(t, "Ce2");
  effCount = TagInt(t, "Ce3");
  effSpeed = TagInt(t, "Ce4");
  trMethod = TagInt(t, "Ct1");
  trRuleFilename = Tag(t, "Ct2");
  trParam = TagInt(t, "Ct3");
}

void ScriptEngineContext::ApplyPanel(ScriptEngineInterface* engine) const {
  if (engine == nullptr) return;
  engine->cmdif_SetPanel(panelMode, -1, false);
  engine->ClearPanelText();
}

void ScriptEngineContext::ApplyTransition(ScriptEngineInterface* engine) const {
  if (engine == nullptr) return;
  engine->cmdif_SetMask(trMethod, trRuleFilename, trParam);
}

void ScriptEngineContext::ApplyGraphics(ScriptEngineInterface* engine) const {
  if (engine == nullptr) return;
  // Copies: every operation records into the live record, which may be this one.
  const ScriptEngineContext c(*this);
  engine->cmdif_SetHSV(c.bgH, c.bgS, c.bgV, c.stH, c.stS, c.stV);
  engine->cmdif_SetOverlay(c.overlayBGFilename, c.overlaySTFilename);
  engine->cmdif_SetScreen(c.screenBGFilename, c.screenSTFilename);
  engine->cmdif_SetStage(c.stageFGFilename, c.stageBGFilename, c.stageBGX, c.stageBGY, c.standFilenames,
                         c.standPositions);
  engine->cmdif_SetEffect(c.effMethod, c.effFilename, c.effCount, c.effSpeed);
}

void ScriptEngineContext::ApplySound(ScriptEngineInterface* engine) const {
  if (engine == nullptr) return;
  const std::string bgm = bgmFilename, se1 = se1Filename, se2 = se2Filename;
  engine->cmdif_PlayBGM(bgm, 1, 1);
  engine->cmdif_PlaySE(se1, true, 1, 1);
  engine->cmdif_PlaySE2(se2, true, 1, 1);
}

void ScriptEngineContext::ApplyTo(ScriptEngineInterface* engine) const {
  ApplyPanel(engine);
  ApplyTransition(engine);
  ApplyGraphics(engine);
  ApplySound(engine);
}
