/*
 * Turns a text score into note events and mixes them into a stereo loop. Load reads the settings
 * and appends one Event per sounding note; Render then synthesises each event into left and right
 * sums, adds the echo and scales the result to the wanted peak. Positions are taken modulo the
 * loop's length throughout, which is what makes the loop seamless. Render relies on the ranges
 * Load checks, since it divides by the tempo and by the frame count.
 */
#include "tools/demogen/MusicScore.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "tools/demogen/DescriptionReader.h"

namespace {
constexpr double kTwoPi = 6.283185307179586;
}

// Counts semitones from A4 and raises 2 to a twelfth of that. Bb2 is 11 - 1 = 10 above C, so (2 -
// 4) * 12 + 10 - 9 = -23, or about 116.5 Hz. Cb4 correctly falls to B3, as the semitone may go
// below 0.
double MusicScore::NoteFrequency(const std::string& name) {
  static const int steps[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
  if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') return 0;
  int semitone = steps[name[0] - 'A'];
  size_t i = 1;
  if (name[i] == '#') ++semitone, ++i;
  else if (name[i] == 'b') --semitone, ++i;
  // Exactly one digit must end the name, so octaves run from 0 to 9.
  if (i >= name.size() || !std::isdigit(static_cast<unsigned char>(name[i])) || i + 1 != name.size()) return 0;
  const int octave = name[i] - '0';
  const int fromA4 = (octave - 4) * 12 + semitone - 9;
  return 440.0 * std::pow(2.0, fromA4 / 12.0);
}

// Events are appended without clearing earlier ones, so a second Load on the same object adds to
// the score.
bool MusicScore::Load(const std::string& path, std::string& error) {
  auto num = [](const std::string& s) { return std::atof(s.c_str()); };
  const auto readLine = [&](const std::vector<std::string>& w, const DescriptionReader::Fail& fail) {
    const std::string& k = w[0];
    // Runs inside the conditions below, after the keyword and word count match. A bad note name
    // makes the condition false, and the line ends up in the final error branch.
    auto notesFrom = [&](size_t first, std::vector<double>& out) {
      for (size_t i = first; i < w.size(); ++i) {
        const double f = NoteFrequency(w[i]);
        if (f <= 0) return false;
        out.push_back(f);
      }
      return !out.empty();
    };
    std::vector<double> notes;
    if (k == "rate" && w.size() == 2) rate_ = std::atoi(w[1].c_str());
    else if (k == "tempo" && w.size() == 2) tempo_ = num(w[1]);
    else if (k == "length" && w.size() == 2) length_ = num(w[1]);
    else if (k == "peak" && w.size() == 2) peak_ = num(w[1]);
    else if (k == "echo" && w.size() == 3) echoDelay_ = num(w[1]), echoFeedback_ = num(w[2]);
    else if (k == "pad" && w.size() >= 5 && notesFrom(4, notes)) {
      // A chord is stored as separate events that share beat, length and gain.
      for (double f : notes) events_.push_back({Event::Pad, num(w[1]), num(w[2]), num(w[3]), f});
    } else if (k == "bass" && w.size() == 5 && notesFrom(4, notes)) {
      events_.push_back({Event::Bass, num(w[1]), num(w[2]), num(w[3]), notes[0]});
    } else if (k == "pluck" && w.size() == 4 && notesFrom(3, notes)) {
      // The length is 0 because a pluck has none: Render lets each ring for 3 seconds.
      events_.push_back({Event::Pluck, num(w[1]), 0, num(w[2]), notes[0]});
    } else if (k == "arp" && w.size() >= 6 && notesFrom(5, notes)) {
      const double step = num(w[3]);
      if (step <= 0) return fail("arp step must be positive");
      size_t n = 0;
      // The small slack absorbs rounding in the repeated addition. Ten steps of 0.1 sum to just
      // under 1, which would otherwise start an eleventh note in a length of 1.
      for (double b = 0; b < num(w[2]) - 1e-9; b += step, ++n)
        events_.push_back({Event::Pluck, num(w[1]) + b, 0, num(w[4]), notes[n % notes.size()]});
    } else {
      return fail("cannot read step " + k);
    }
    return true;
  };
  if (!DescriptionReader::ForEachLine(path, error, readLine)) return false;
  // Checked after the last line, so settings may come in any order and the defaults cover missing
  // ones.
  if (rate_ < 8000 || rate_ > 96000 || tempo_ <= 0 || length_ <= 0 || peak_ <= 0 || peak_ > 1) {
    error = path + ": rate, tempo, length or peak out of range";
    return false;
  }
  return true;
}

size_t MusicScore::FrameCount() const {
  // The default 16 beats at tempo 96 last 10 s, which is 441000 frames at 44100.
  return static_cast<size_t>(std::llround(length_ * 60.0 / tempo_ * rate_));
}

std::vector<float> MusicScore::Render() const {
  const size_t n = FrameCount();
  std::vector<double> left(n), right(n);
  const double beatSeconds = 60.0 / tempo_;
  // The modulo carries a ringing tail back to the start, several times round if the loop is
  // shorter than the note.
  auto add = [&](size_t at, double l, double r) {
    left[at % n] += l;
    right[at % n] += r;
  };
  for (const Event& e : events_) {
    const size_t start = static_cast<size_t>(std::llround(e.beat * beatSeconds * rate_));
    // Higher notes sit a little to the right, as on a koto seen from the front.
    const double pan = std::clamp((std::log2(e.frequency / 261.6)) * 0.25, -0.6, 0.6);
    // The squares of the two gains sum to 1, so panning does not change the power. A4 lies 0.75
    // octaves above 261.6, giving pan 0.19 and gains of about 0.64 and 0.77. Only plucks use them.
    const double gl = std::sqrt(0.5 * (1 - pan)), gr = std::sqrt(0.5 * (1 + pan));
    if (e.kind == Event::Pad) {
      // The attack is capped at 45 percent of the held time, so a short pad still reaches full
      // level: 2 s held gives 0.9 s.
      const double held = e.length * beatSeconds, attack = std::min(1.6, held * 0.45), release = 2.2;
      const size_t frames = static_cast<size_t>((held + release) * rate_);
      for (size_t i = 0; i < frames; ++i) {
        const double t = double(i) / rate_;
        double env = t < attack ? 0.5 - 0.5 * std::cos(M_PI * t / attack) : 1.0;
        // The exponential alone would never reach zero; the straight ramp beside it ends the
        // release in silence.
        if (t > held) env *= std::exp(-(t - held) * 2.6) * std::max(0.0, 1.0 - (t - held) / release);
        // Three slightly detuned voices spread across the stereo field.
        const double a = std::sin(kTwoPi * e.frequency * 0.9975 * t), b = std::sin(kTwoPi * e.frequency * t),
                     c = std::sin(kTwoPi * e.frequency * 1.0025 * t);
        const double warm = 0.22 * std::sin(2 * kTwoPi * e.frequency * t) + 0.06 * std::sin(3 * kTwoPi * e.frequency * t);
        const double v = e.gain * env;
        // The lower voice leans left and the higher one right; the middle voice and the overtones
        // are equal in both.
        add(start + i, v * (0.45 * a + 0.3 * b + 0.1 * c + warm), v * (0.1 * a + 0.3 * b + 0.45 * c + warm));
      }
    } else if (e.kind == Event::Pluck) {
      const size_t frames = static_cast<size_t>(3.0 * rate_);
      for (size_t i = 0; i < frames; ++i) {
        const double t = double(i) / rate_;
        const double attack = std::min(1.0, t / 0.004);
        double v = 0;
        // Higher harmonics start weaker and die sooner: the decay rate is 2.7 for the first and
        // 7.9 for the fifth.
        for (int k = 1; k <= 5; ++k)
          v += std::sin(kTwoPi * e.frequency * k * t) * std::exp(-t * (1.4 + 1.3 * k)) / std::pow(k, 1.4);
        // The last 0.3 s fade to zero so the note ends without a step.
        const double tail = std::min(1.0, (3.0 - t) / 0.3);
        v *= e.gain * attack * tail;
        add(start + i, v * gl, v * gr);
      }
    } else {
      const double held = e.length * beatSeconds;
      const size_t frames = static_cast<size_t>((held + 0.6) * rate_);
      for (size_t i = 0; i < frames; ++i) {
        const double t = double(i) / rate_;
        double env = std::min(1.0, t / 0.03) * std::exp(-t * 0.7);
        // The 0.6 s of extra frames are used by this ramp, which brings the note to zero.
        if (t > held) env *= std::max(0.0, 1.0 - (t - held) / 0.6);
        const double v = e.gain * env * (std::sin(kTwoPi * e.frequency * t) + 0.25 * std::sin(2 * kTwoPi * e.frequency * t));
        add(start + i, v, v);
      }
    }
  }
  if (echoDelay_ > 0 && echoFeedback_ > 0) {
    // Ping-pong echo, wrapped around the loop like everything else.
    const std::vector<double> dryL = left, dryR = right;
    const size_t d = static_cast<size_t>(std::llround(echoDelay_ * beatSeconds * rate_));
    double g = 1;
    for (int tap = 1; tap <= 8; ++tap) {
      g *= echoFeedback_;
      // Odd taps swap the sides and even taps restore them. They read the dry copies, so no tap
      // echoes another; with feedback 0.5 the taps weigh 0.5, 0.25, 0.125 and so on.
      const std::vector<double>& srcL = tap % 2 ? dryR : dryL;
      const std::vector<double>& srcR = tap % 2 ? dryL : dryR;
      const size_t shift = (d * tap) % n;
      for (size_t i = 0; i < n; ++i) {
        left[(i + shift) % n] += g * srcL[i];
        right[(i + shift) % n] += g * srcR[i];
      }
    }
  }
  // The tiny floor keeps the division below valid when the score is silent.
  double peak = 1e-9;
  for (size_t i = 0; i < n; ++i) peak = std::max({peak, std::fabs(left[i]), std::fabs(right[i])});
  std::vector<float> out(n * 2);
  for (size_t i = 0; i < n; ++i) {
    out[2 * i] = static_cast<float>(left[i] / peak * peak_);
    out[2 * i + 1] = static_cast<float>(right[i] / peak * peak_);
  }
  return out;
}
