// The demo build's script check: parses UTF-8 scripts the way the player
// will, after the same Shift-JIS conversion the demo's packing does, with
// every ".sc" of the script's folder in reach of its includes.
//
//   scriptcheck SCRIPT.sc...
//
// Each fault goes to standard error as "<script>:<line>: <what>" and makes
// the exit status 1: a command's parameter error, an unknown keyword, a
// failed include, a jump or choice to a label the script does not define,
// and a label defined twice. Nothing is written but a temporary archive,
// removed again.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/DebugOutput.h"
#include "platform/SjisText.h"
#include "runtime/archive/Archives.h"
#include "runtime/archive/PazWriter.h"
#include "runtime/stores/VariableStore.h"
#include "story/commands/CommandGoto.h"
#include "story/commands/CommandIf.h"
#include "story/commands/CommandLabel.h"
#include "story/commands/CommandSelect.h"
#include "story/engine/ScriptEngine.h"
#include "story/script/ScriptPool.h"

namespace fs = std::filesystem;

namespace {

std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

bool ReadFile(const fs::path& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::stringstream text;
  text << in.rdbuf();
  out = text.str();
  return true;
}

// The scripts of a folder as the script archive will hold them; false with a
// reason when one of them cannot be read or converted.
bool Entries(const fs::path& folder, std::vector<PazWriterEntry>& entries, std::string& error) {
  std::error_code ec;
  for (const fs::directory_entry& f : fs::directory_iterator(folder, ec)) {
    if (!f.is_regular_file() || f.path().extension() != ".sc") continue;
    std::string utf8, sjis;
    if (!ReadFile(f.path(), utf8)) {
      error = f.path().filename().string() + ":0: cannot be read";
      return false;
    }
    if (!platform::Utf8ToSjis(utf8, sjis)) {
      error = f.path().filename().string() + ":0: a character has no Shift-JIS form";
      return false;
    }
    entries.push_back({Lower(f.path().filename().string()), std::vector<uint8_t>(sjis.begin(), sjis.end())});
  }
  if (ec) error = folder.string() + ": " + ec.message();
  return !ec;
}

class Check {
 public:
  // Parses one script from archive 0; the faults found go to faults_.
  void Run(const std::string& name) {
    VariableStore global, local;
    ScriptEngine engine(&global, &local, nullptr, nullptr, false);
    ScriptPool pool(&engine);
    debug_output::SetSink([&](const std::string& line) {
      if (line.find(" : ERROR : ") == std::string::npos) return;
      std::string what = line;
      while (!what.empty() && (what.back() == '\n' || what.back() == '\r')) what.pop_back();
      Fault(pool.CurrentSource(), what);
    });
    const bool loaded = pool.LoadFromArchive(ArchiveId::kScripts, name.c_str(), false);
    debug_output::SetSink(nullptr);
    if (!loaded) {
      Fault(name + ":0", "cannot be loaded (empty, or not in its folder)");
      return;
    }
    for (const auto& [where, keyword] : pool.DroppedLines()) Fault(where, "unknown keyword \"" + keyword + "\"");
    if (const uint64_t more = pool.DroppedLineCount() - pool.DroppedLines().size(); more > 0)
      Fault(name + ":0", "and " + std::to_string(more) + " more lines of unknown keywords");
    std::set<std::string> defined;
    for (int i = 0; i < pool.CommandCount(); ++i) {
      if (auto* label = dynamic_cast<const CommandLabel*>(pool.GetCommand(i))) {
        if (!defined.insert(label->GetName()).second)
          Fault(pool.SourceOf(i), "label \"" + label->GetName() + "\" defined again");
      }
    }
    auto jump = [&](int i, const std::string& label) {
      if (pool.FindLabel(label) < 0) Fault(pool.SourceOf(i), "no label \"" + label + "\"");
    };
    for (int i = 0; i < pool.CommandCount(); ++i) {
      const Command* c = pool.GetCommand(i);
      if (auto* iff = dynamic_cast<const CommandIf*>(c)) {
        if (!iff->GetJumpLabel().empty()) jump(i, iff->GetJumpLabel());
      } else if (auto* go = dynamic_cast<const CommandGoto*>(c)) {
        if (!go->GetLabel().empty()) jump(i, go->GetLabel());
      } else if (auto* select = dynamic_cast<const CommandSelect*>(c)) {
        for (const std::string& label : select->Labels()) jump(i, label);
      }
    }
  }
  int Report() const {
    for (const std::string& f : faults_) std::fprintf(stderr, "%s\n", platform::SjisToUtf8(f).c_str());
    return faults_.empty() ? 0 : 1;
  }

 private:
  void Fault(const std::string& where, const std::string& what) {
    const std::string line = where + ": " + what;
    // An include checked from two places reports its fault once.
    if (seen_.insert(line).second) faults_.push_back(line);
  }
  std::vector<std::string> faults_;
  std::set<std::string> seen_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: scriptcheck SCRIPT.sc...\n");
    return 2;
  }
  char pattern[] = "/tmp/scriptcheck.XXXXXX";
  if (mkdtemp(pattern) == nullptr) {
    std::fprintf(stderr, "scriptcheck: cannot make a temporary folder\n");
    return 2;
  }
  const fs::path temporary = pattern;
  Check check;
  int status = 0;
  CreateArchives(temporary.string() + "/");
  for (int i = 1; i < argc; ++i) {
    const fs::path script = fs::absolute(argv[i]);
    std::vector<PazWriterEntry> entries;
    std::string error;
    PazWriterOptions options;
    if (!Entries(script.parent_path(), entries, error) ||
        !WritePazPart((temporary / "scr.paz").string(), entries, options, &error) ||
        !GetArchive(ArchiveId::kScripts)->Open((temporary / "scr").string().c_str())) {
      std::fprintf(stderr, "%s\n", error.empty() ? "scriptcheck: cannot build the script archive" : error.c_str());
      status = 2;
      break;
    }
    check.Run(Lower(script.filename().string()));
    GetArchive(ArchiveId::kScripts)->Close();
  }
  DestroyArchives();
  std::error_code ec;
  fs::remove_all(temporary, ec);
  const int faults = check.Report();
  return status != 0 ? status : faults;
}
