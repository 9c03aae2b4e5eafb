// A short piece of music described as a score and rendered as a seamless
// loop: every note that rings past the end of the piece sounds on at its
// start, so the last sample runs straight into the first.
//
//   rate 44100
//   tempo BPM
//   length BEATS                      (the loop's length)
//   pad BEAT LENGTH GAIN NOTE...      (a soft sustained chord)
//   arp BEAT LENGTH STEP GAIN NOTE... (the notes plucked in turn every STEP beats)
//   pluck BEAT GAIN NOTE
//   bass BEAT LENGTH GAIN NOTE
//   echo DELAY FEEDBACK               (a stereo echo; DELAY in beats)
//   peak LEVEL                        (loudest sample, 0..1)
// Notes are names such as A4 (440 Hz), F#3 or Bb2.
#pragma once
#include <string>
#include <vector>

class MusicScore {
 public:
  bool Load(const std::string& path, std::string& error);
  // Interleaved stereo samples, -1..1; exactly FrameCount() frames.
  std::vector<float> Render() const;
  int Rate() const { return rate_; }
  size_t FrameCount() const;

  // Frequency of a note name, 0 when the name is not a note.
  static double NoteFrequency(const std::string& name);

 private:
  struct Event {
    enum Kind { Pad, Pluck, Bass } kind;
    double beat, length, gain, frequency;
  };
  int rate_ = 44100;
  double tempo_ = 96;
  double length_ = 16;
  double echoDelay_ = 0, echoFeedback_ = 0;
  double peak_ = 0.5;
  std::vector<Event> events_;
};
