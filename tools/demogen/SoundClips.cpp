/*
 * Synthesises short sound effects and sung-like voices sample by sample and passes them to an Ogg
 * Vorbis writer. Run takes the description line by line and turns each one into a call of Effect
 * or Voice, then encodes the buffer that comes back. The generators share one scheme: seeded noise
 * or a pulse excites filters, envelopes shape the result, and Normalise sets the final peak.
 * Filters and noise carry state from one sample to the next, so adding, dropping or reordering a
 * single noise.Next() or Step() call changes the samples that follow.
 */
#include "tools/demogen/SoundClips.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <sstream>

#include "tools/demogen/OggVorbisWriter.h"
#include "tools/demogen/DescriptionReader.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr int kEffectRate = 22050;
constexpr int kVoiceRate = 44100;

// A small fixed generator, so builds are repeatable on every machine.
class Noise {
 public:
  explicit Noise(uint32_t seed) : x_(seed * 2654435761u + 12345u) {}
  // The shift drops the low eight bits, which repeat quickly in a generator of this kind. The
  // remaining 24 bits run from 0 to 16777215, so the result lies from -1 up to, but not including,
  // 1.
  double Next() {
    x_ = x_ * 1664525u + 1013904223u;
    return static_cast<double>(x_ >> 8) / 8388608.0 - 1.0;
  }

 private:
  uint32_t x_;
};

// A two-pole resonator at a centre frequency with a bandwidth (Hz).
class Resonator {
 public:
  Resonator(double frequency, double bandwidth, int rate) { Set(frequency, bandwidth, rate); }
  // Changes the coefficients but keeps y1_ and y2_, so Voice can retune a ringing filter at each
  // sample without resetting it. r is below 1 for a positive bandwidth, which makes the ringing
  // die away: 90 Hz at 44100 gives r of about 0.9936 and a gain of about 0.0064.
  void Set(double frequency, double bandwidth, int rate) {
    const double r = std::exp(-M_PI * bandwidth / rate);
    b1_ = 2 * r * std::cos(kTwoPi * frequency / rate);
    b2_ = -r * r;
    gain_ = 1 - r;
  }
  double Step(double x) {
    const double y = gain_ * x + b1_ * y1_ + b2_ * y2_;
    // The older output must be saved before y1_ is overwritten, or both delays would hold the same
    // value.
    y2_ = y1_;
    y1_ = y;
    return y;
  }

 private:
  double b1_ = 0, b2_ = 0, gain_ = 0, y1_ = 0, y2_ = 0;
};

// A one-pole smoother that moves a fixed share of the way toward its input at each step. A cutoff
// of 500 Hz at 22050 gives a share of about 0.13.
class LowPass {
 public:
  LowPass(double cutoff, int rate) : a_(1 - std::exp(-kTwoPi * cutoff / rate)) {}
  double Step(double x) { return y_ += a_ * (x - y_); }

 private:
  double a_, y_ = 0;
};

// Scales quiet buffers up as well as loud ones down, so the gains inside the generators only set
// the balance between their parts. Interleaved stereo gets one common factor, which keeps the left
// and right levels in proportion.
void Normalise(std::vector<float>& samples, double peak) {
  double loudest = 0;
  for (float s : samples) loudest = std::max(loudest, std::fabs(static_cast<double>(s)));
  // Silence has no peak to divide by and stays as it is.
  if (loudest <= 0) return;
  const double k = peak / loudest;
  for (float& s : samples) s = static_cast<float>(s * k);
}

// Rises in a straight line to 1 at `attack`, then falls by a factor of e for every `decay`
// seconds. Times before zero give 0, which Steps relies on for the gap before each footfall.
double Envelope(double t, double attack, double decay) {
  if (t < 0) return 0;
  return t < attack ? t / attack : std::exp(-(t - attack) / decay);
}

// A wooden door: a creak that bends down in pitch, then the thud of it closing.
std::vector<float> Door(double seconds) {
  const size_t n = static_cast<size_t>(seconds * kEffectRate);
  std::vector<float> out(n * 2);
  Noise noise(7);
  Resonator body(1150, 300, kEffectRate), wood(180, 60, kEffectRate);
  LowPass thudNoise(500, kEffectRate);
  double phase = 0;
  // The creak and the thud never overlap: in a clip of 2 s the creak ends at 1.2 s and the thud
  // starts at 1.3 s.
  const double creakEnd = seconds * 0.6, thudAt = seconds * 0.65;
  for (size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kEffectRate;
    double s = 0;
    if (t < creakEnd) {
      const double u = t / creakEnd;
      // The centre of the pitch slides from 330 Hz to 180 Hz, with a 7 Hz wobble of 25 Hz either
      // way and up to 10 Hz of jitter.
      const double pitch = 330 - 150 * u + 25 * std::sin(kTwoPi * 7 * t) + 10 * noise.Next();
      // Adding up the phase keeps the saw continuous while the pitch moves; wrapping it to 0..1
      // lets the next line map it to -1..1.
      phase += pitch / kEffectRate;
      phase -= std::floor(phase);
      const double saw = 2 * phase - 1;
      // The half sine over u is zero at both ends of the creak, so it swells in and fades out
      // without a click.
      const double level = std::sin(M_PI * u) * (0.6 + 0.4 * std::sin(kTwoPi * 3.5 * t));
      s += body.Step(saw * level) * 6;
    }
    const double d = t - thudAt;
    if (d >= 0) {
      s += std::sin(kTwoPi * 62 * d) * Envelope(d, 0.004, 0.09) * 0.9;
      s += wood.Step(thudNoise.Step(noise.Next())) * Envelope(d, 0.002, 0.05) * 10;
    }
    out[2 * i] = static_cast<float>(s);
    out[2 * i + 1] = static_cast<float>(s * 0.9);
  }
  Normalise(out, 0.7);
  return out;
}

// Footsteps on boards, alternating a little left and right.
std::vector<float> Steps(double seconds) {
  const size_t n = static_cast<size_t>(seconds * kEffectRate);
  std::vector<float> out(n * 2);
  Noise noise(11);
  constexpr double kPace = 0.42;
  LowPass scuff(900, kEffectRate);
  Resonator board(140, 40, kEffectRate);
  for (size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kEffectRate;
    const int step = static_cast<int>(t / kPace);
    // Time since the current footfall, which comes 30 ms into its pace. At t = 1.0 s the step is 2
    // and d is 1.0 - 0.84 - 0.03 = 0.13 s.
    const double d = t - step * kPace - 0.03;
    const double e = Envelope(d, 0.003, 0.045);
    // The scuff is filtered first and gated afterwards, so it stops with the envelope. The board
    // gets noise that is already gated and rings on by itself.
    const double s = scuff.Step(noise.Next()) * e * 1.5 + board.Step(noise.Next() * e) * 12 +
                     std::sin(kTwoPi * 85 * std::max(d, 0.0)) * Envelope(d, 0.002, 0.06) * 0.5;
    // Even steps come out at 0.65 on the left and 1.35 on the right, odd steps the other way
    // round.
    const double pan = step % 2 == 0 ? 0.35 : -0.35;
    out[2 * i] = static_cast<float>(s * (1 - pan));
    out[2 * i + 1] = static_cast<float>(s * (1 + pan));
  }
  Normalise(out, 0.7);
  return out;
}

// Wind that loops without a seam: every filter runs round the loop twice so
// that its state at the end is its state at the start, and the gusts' period
// divides the loop.
std::vector<float> Wind(double seconds) {
  const size_t n = static_cast<size_t>(seconds * kEffectRate);
  std::vector<float> out(n * 2);
  for (int channel = 0; channel < 2; ++channel) {
    Noise noise(23 + channel);
    // The noise is drawn once and stored because both passes must hear the same input; fresh noise
    // in the second pass would break the match at the seam.
    std::vector<double> white(n);
    for (double& w : white) w = noise.Next();
    LowPass first(600, kEffectRate), second(600, kEffectRate);
    Resonator howl(420 + 60 * channel, 120, kEffectRate);
    std::vector<double> shaped(n);
    // The first pass only warms up the filters, and the second overwrites what it left in
    // `shaped`.
    for (int pass = 0; pass < 2; ++pass) {
      for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kEffectRate;
        // The two sines make two and three whole turns per loop, so the gust has the same value at
        // both ends. Its product form keeps it between 0.1 and 1.
        const double gust = 0.55 + 0.45 * std::sin(kTwoPi * t * 2 / seconds + channel) *
                                       std::sin(kTwoPi * t * 3 / seconds);
        const double low = second.Step(first.Step(white[i]));
        shaped[i] = (low * 2.5 + howl.Step(white[i]) * 3 * gust) * (0.35 + 0.65 * gust);
      }
    }
    for (size_t i = 0; i < n; ++i) out[2 * i + static_cast<size_t>(channel)] = static_cast<float>(shaped[i]);
  }
  Normalise(out, 0.6);
  return out;
}

struct Vowel {
  char name;
  double f1, f2, f3;
};
constexpr Vowel kVowels[] = {
    {'a', 800, 1500, 2800}, {'i', 330, 2600, 3200}, {'u', 380, 1400, 2500},
    {'e', 520, 2200, 2900}, {'o', 480, 900, 2700},
};

// Searches from the end, so the last vowel decides: "kya" gives a and "kai" gives i. A syllable
// without a vowel, such as "n", takes the first table entry, a.
const Vowel& VowelOf(const std::string& syllable) {
  for (auto it = syllable.rbegin(); it != syllable.rend(); ++it)
    for (const Vowel& v : kVowels)
      if (*it == v.name) return v;
  return kVowels[0];
}

// Seconds of noise that open a syllable, by its consonant.
double FricativeLength(const std::string& syllable) {
  // The pairs are tested before the single letters, or "sh" would get the shorter time of s and
  // "ch" would get none.
  if (syllable.rfind("sh", 0) == 0 || syllable.rfind("ch", 0) == 0) return 0.07;
  switch (syllable.empty() ? ' ' : syllable[0]) {
    case 's': return 0.06;
    case 'h': case 'f': return 0.04;
    case 'k': case 't': case 'p': return 0.018;
    default: return 0;
  }
}

}  // namespace

std::vector<float> SoundClips::Effect(const std::string& kind, double seconds) {
  // An empty result is how failure reaches Run, which reports it for a bad length and for an
  // unknown kind alike.
  if (seconds <= 0 || seconds > 30) return {};
  if (kind == "door") return Door(seconds);
  if (kind == "steps") return Steps(seconds);
  if (kind == "wind") return Wind(seconds);
  return {};
}

// A pulse source with a falling phrase melody through three formants that
// glide from syllable to syllable; consonants are short bursts of noise.
std::vector<float> SoundClips::Voice(double pitch, unsigned seed, const std::vector<std::string>& syllables,
                                     double pace, double longest) {
  // The draws come in a fixed order: one for the length of each spoken syllable, one for the
  // accent, then those of the sample loop. A pause draws nothing for its length.
  Noise noise(seed);
  struct Piece {
    const std::string* syllable;
    double start, length;
  };
  constexpr double kLead = 0.05, kTail = 0.12;
  std::vector<Piece> pieces;
  double t = kLead;
  for (const std::string& s : syllables) {
    // A spoken syllable lasts 0.13 to 0.18 s and a pause 0.16 s, before pace is applied.
    const double length = (s == "_" ? 0.16 : 0.13 + 0.05 * (noise.Next() + 1) / 2) * pace;
    pieces.push_back({&s, t, length});
    t += length;
  }
  if (longest > kLead + kTail && t + kTail > longest) {
    // Only the stretch between lead and tail shrinks. With t = 1.05 and longest = 0.67, k is 0.5 /
    // 1.0 = 0.5, t becomes 0.55 and the clip lasts 0.67 s. Starts and lengths share k, so the
    // pieces still meet.
    const double k = (longest - kLead - kTail) / (t - kLead);
    for (Piece& p : pieces) p.start = kLead + (p.start - kLead) * k, p.length *= k;
    t = kLead + (t - kLead) * k;
  }
  const double total = t + kTail;
  const size_t n = static_cast<size_t>(total * kVoiceRate);
  std::vector<float> out(n);
  Resonator f1(800, 90, kVoiceRate), f2(1500, 110, kVoiceRate), f3(2800, 160, kVoiceRate);
  Resonator hiss(4500, 2500, kVoiceRate);
  double c1 = 800, c2 = 1500, c3 = 2800;
  double phase = 0;
  size_t piece = 0;
  const double accent = 1 + 0.08 * noise.Next();
  for (size_t i = 0; i < n; ++i) {
    const double now = static_cast<double>(i) / kVoiceRate;
    while (piece + 1 < pieces.size() && now >= pieces[piece + 1].start) ++piece;
    // Without syllables an empty piece stands in, and the clip is 0.17 s of silence.
    const Piece& p = pieces.empty() ? Piece{nullptr, 0, 0} : pieces[piece];
    double s = 0;
    // The next piece takes over at its own start, so the extra 30 ms are heard only after the last
    // syllable, where they let it fade to zero.
    if (p.syllable && *p.syllable != "_" && now >= p.start && now < p.start + p.length + 0.03) {
      const Vowel& v = VowelOf(*p.syllable);
      // Formants glide toward the vowel within 30 ms.
      const double glide = 1 - std::exp(-1.0 / (0.03 * kVoiceRate));
      c1 += (v.f1 - c1) * glide;
      c2 += (v.f2 - c2) * glide;
      c3 += (v.f3 - c3) * glide;
      f1.Set(c1, 90, kVoiceRate);
      f2.Set(c2, 110, kVoiceRate);
      f3.Set(c3, 160, kVoiceRate);
      const double into = now - p.start;
      const double fricative = FricativeLength(*p.syllable);
      // The phrase falls from 1.2 to 0.85 of the base pitch, with a lift at its start.
      const double contour = (1.2 - 0.35 * now / total) * (into < 0.05 ? accent : 1.0);
      const double f0 = pitch * contour * (1 + 0.01 * noise.Next());
      phase += f0 / kVoiceRate;
      phase -= std::floor(phase);
      // A half sine fills the first 40 percent of each period and the rest is zero.
      const double pulse = phase < 0.4 ? std::sin(M_PI * phase / 0.4) : 0.0;
      const double open = std::min(1.0, into / 0.02) * std::min(1.0, (p.start + p.length + 0.03 - now) / 0.05);
      // Only the output is muted during the consonant; the formant filters keep running and are
      // already ringing when the vowel comes in.
      const double voiced = into < fricative ? 0.0 : 1.0;
      s = (f1.Step(pulse) * 1.0 + f2.Step(pulse) * 0.6 + f3.Step(pulse) * 0.3) * open * voiced * 4;
      if (into < fricative) s += hiss.Step(noise.Next()) * 0.5;
    } else {
      // Zero input lets the formants ring down unheard, so the next syllable does not start on the
      // old one's energy.
      f1.Step(0);
      f2.Step(0);
      f3.Step(0);
    }
    out[i] = static_cast<float>(s);
  }
  Normalise(out, 0.6);
  return out;
}

bool SoundClips::Run(const std::string& descriptionPath, const std::string& outDir, std::string& error) {
  const auto readLine = [&](const std::vector<std::string>& w, const DescriptionReader::Fail& fail) {
    if (w[0] == "effect" && w.size() == 4) {
      const std::vector<float> samples = Effect(w[2], std::atof(w[3].c_str()));
      if (samples.empty()) return fail("unknown effect or length");
      if (!WriteOggVorbis(outDir + "/" + w[1], samples, 2, kEffectRate, 0.2f, error)) return false;
    } else if (w[0] == "voice" && w.size() == 5) {
      // Text that is not a number reads as 0 and fails the range check.
      const double pitch = std::atof(w[2].c_str());
      if (pitch < 60 || pitch > 600) return fail("pitch out of range");
      // The whole phrase arrives as one word of the line and is split at white space here.
      std::istringstream words(w[4]);
      std::vector<std::string> syllables;
      for (std::string s; words >> s;) syllables.push_back(s);
      if (syllables.empty()) return fail("no syllables");
      const std::vector<float> samples =
          Voice(pitch, static_cast<unsigned>(std::strtoul(w[3].c_str(), nullptr, 10)), syllables);
      if (!WriteOggVorbis(outDir + "/" + w[1], samples, 1, kVoiceRate, 0.2f, error)) return false;
    } else {
      return fail("unknown line");
    }
    return true;
  };
  return DescriptionReader::ForEachLine(descriptionPath, error, readLine);
}
