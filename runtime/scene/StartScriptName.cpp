#include "runtime/scene/StartScriptName.h"

std::string* startScriptName = nullptr;

void SetStartScriptName(const char* name) {
  if (startScriptName) *startScriptName = name;
}
