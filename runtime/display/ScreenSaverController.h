// Switches the screen saver off while the story plays by itself, and puts back
// what it found at the end. The desktop's switch is reached through two hooks
// that the platform sets; without them the controller only logs.
#pragma once

class ScreenSaverController {
 public:
  // The platform's switch; either may be empty.
  static bool (*queryEnabled)();
  static void (*setEnabled)(bool enabled);

  ScreenSaverController();
  ~ScreenSaverController();
  void SetActive(bool active);
  bool WasEnabled() const { return wasEnabled_; }

 private:
  bool wasEnabled_ = true;
};

extern ScreenSaverController* screenSaverController;
