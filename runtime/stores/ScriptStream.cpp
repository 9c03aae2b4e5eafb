/*
 * Keeps a stream's file name, which both setters store through the virtual AssignName, and gives
 * the default Close, which has nothing to finish.
 */
#include "runtime/stores/ScriptStream.h"

bool ScriptStream::SetName(const char* name) { return SetName(std::string(name ? name : "")); }

bool ScriptStream::SetName(const std::string& name) {
  AssignName(name);
  return true;
}

bool ScriptStream::Close() { return true; }

void ScriptStream::AssignName(const std::string& name) { name_ = name; }

const std::string& ScriptStream::GetName() const { return name_; }

bool SplitAtTab(const std::string& line, std::string& name, std::string& value) {
  size_t tab = line.find('\t');
  if (tab == std::string::npos) {
    name = line;
    value.clear();
    return false;
  }
  name = line.substr(0, tab);
  // Later TABs stay in the value: "a<TAB>b<TAB>c" gives "b<TAB>c".
  value = line.substr(tab + 1);
  return true;
}
