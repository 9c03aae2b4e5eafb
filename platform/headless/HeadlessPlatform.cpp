#include "platform/headless/HeadlessPlatform.h"

namespace platform {

HeadlessPlatform::HeadlessPlatform() {
  window = std::make_unique<HeadlessWindow>([this] { return now; });
  surface = std::make_unique<HeadlessSurface>();
  dialogs = std::make_unique<HeadlessDialogs>();
  instanceLock = std::make_unique<HeadlessInstanceLock>();
  sound = std::make_unique<HeadlessSoundOutput>();
  // Another copy asking to be let in restores and raises this one's window.
  instanceLock->SetActivationHandler([this] { RaiseForAnotherCopy(*window); });
}

HeadlessPlatform& InstallHeadless(const std::string& programDirectory) {
  auto p = std::make_unique<HeadlessPlatform>();
  p->programDirectory = programDirectory;
  HeadlessPlatform& ref = *p;
  Install(std::move(p));
  return ref;
}

}  // namespace platform
