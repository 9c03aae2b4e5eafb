// The common base of the save-file streams: the stream's file name and closing.
#pragma once
#include <string>

class ScriptStream {
 public:
  ScriptStream() = default;
  virtual ~ScriptStream() = default;

  virtual bool SetName(const char* name);
  virtual bool SetName(const std::string& name);
  virtual bool Close();
  virtual void AssignName(const std::string& name);
  virtual const std::string& GetName() const;

 private:
  std::string name_;
};

// Cuts "name<TAB>value" at the first TAB; without a TAB the whole line is the
// name, the value is empty and the result is false.
bool SplitAtTab(const std::string& line, std::string& name, std::string& value);
