// Scenes and overlays for the driver tests: each records what was asked of it
// into a shared log and answers from a script.
#pragma once
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "runtime/scene/Scene.h"
#include "runtime/scene/SystemMenu.h"

using CallLog = std::vector<std::string>;

// Two test doubles that write each scripted call, and their own deletion, as a line such as
// "menu.Exec" into one CallLog. Because scenes and overlay share that list, a test can compare the
// order of calls across objects. They hold the log by reference and write to it in their
// destructors, so it must outlive them.
class RecordingScene : public Scene {
 public:
  RecordingScene(std::string name, CallLog& log) : name_(std::move(name)), log_(log) {}
  ~RecordingScene() override { log_.push_back(name_ + ".deleted"); }

  bool Init() override { return Answer("Init", initAnswers); }
  bool Exec() override {
    log_.push_back(name_ + ".Exec");
    // Runs before execAnswer is read, so the hook can still change the answer of this very call.
    if (onExec) onExec(*this);
    return execAnswer;
  }
  bool Shutdown() override { return Answer("Shutdown", shutdownAnswers); }
  bool Resume() override { return Answer("Resume", resumeAnswers); }

  // Answers in order; once used up, true.
  std::deque<bool> initAnswers, shutdownAnswers, resumeAnswers;
  bool execAnswer = true;
  std::function<void(RecordingScene&)> onExec;

 private:
  // Logs first, then takes the front answer. With {false} queued, the first call fails and later
  // ones succeed.
  bool Answer(const char* what, std::deque<bool>& answers) {
    log_.push_back(name_ + "." + what);
    if (answers.empty()) return true;
    const bool a = answers.front();
    answers.pop_front();
    return a;
  }
  std::string name_;
  CallLog& log_;
};

class RecordingOverlay : public SystemMenu {
 public:
  explicit RecordingOverlay(CallLog& log) : log_(log) {}
  ~RecordingOverlay() override { log_.push_back("overlay.deleted"); }
  bool OnMouseAction(int, int, int, bool) override { return false; }
  bool OnCancel() override { return true; }
  bool OnKey(int, LPARAM) override { return false; }
  void Update() override {
    log_.push_back("overlay.Update");
    ++updates;
  }
  // With finishAfter at 0 the overlay is finished before its first Update.
  bool IsFinished() override { return updates >= finishAfter; }

  int finishAfter = 1;
  int updates = 0;

 private:
  CallLog& log_;
};
