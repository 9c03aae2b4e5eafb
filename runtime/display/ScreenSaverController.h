// The desktop's screen saver, through the platform: switched off in full
// screen (and by the story while it plays by itself), and put back to what was
// found at construction whenever that ends and at destruction. Without a
// platform screen saver it only logs. Main thread only.
#pragma once

class ScreenSaverController {
 public:
  ScreenSaverController();
  ~ScreenSaverController();
  ScreenSaverController(const ScreenSaverController&) = delete;
  ScreenSaverController& operator=(const ScreenSaverController&) = delete;
  void SetActive(bool active);
  bool WasEnabled() const { return wasEnabled_; }

 private:
  bool wasEnabled_ = true;
};

extern ScreenSaverController* screenSaverController;
