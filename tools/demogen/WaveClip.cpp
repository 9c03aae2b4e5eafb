/*
 * Turns a small text of tone steps into 16-bit samples and stores them as a WAVE file.
 * WriteWaveClip reads the description, RenderTone appends the samples of each step in turn, and
 * EncodeWaveClip puts the header in front. The first bad line ends the work before any output file
 * is opened.
 */
#include "tools/demogen/WaveClip.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr size_t kMaxSamples = 10 * kWaveClipRate;

// Writes the low byte first, as WAVE requires, whatever the byte order of the machine.
void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// A tone whose pitch moves from `from` to `to`, with two soft overtones.
void AddTone(std::vector<int16_t>& s, double from, double to, double ms, double level) {
  const size_t count = static_cast<size_t>(ms * kWaveClipRate / 1000.0);
  double phase = 0;
  for (size_t i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / kWaveClipRate;
    // Runs from 0 on the first sample to exactly 1 on the last; a tone of one sample avoids
    // dividing by zero.
    const double u = count > 1 ? static_cast<double>(i) / (count - 1) : 0.0;
    const double hz = from + (to - from) * u;
    // The phase is summed step by step, so a glide changes pitch without jumps in the wave.
    phase += 2 * kPi * hz / kWaveClipRate;
    const double attack = std::min(1.0, t / 0.01);
    // The exponential alone would end at about 0.05; the second factor brings the last sample to
    // zero, so the tone stops without a click.
    const double decay = std::exp(-3.0 * u) * (1.0 - u * u);
    const double v = std::sin(phase) + 0.3 * std::sin(2 * phase) + 0.12 * std::sin(3 * phase);
    // 1.42 is the sum of the three partials' weights, 1 + 0.3 + 0.12, so the mix stays within
    // -1..1 before the level is applied.
    s.push_back(static_cast<int16_t>(std::lround(std::clamp(v / 1.42 * level * attack * decay, -1.0, 1.0) * 32767)));
  }
}

}  // namespace

bool RenderTone(const std::string& text, std::vector<int16_t>& samples, std::string& error) {
  samples.clear();
  std::istringstream lines(text);
  std::string line;
  for (int number = 1; std::getline(lines, line); ++number) {
    const size_t hash = line.find('#');
    if (hash != std::string::npos) line.resize(hash);
    std::istringstream words(line);
    std::string step;
    // Blank and comment-only lines are skipped but still counted, so error messages match the
    // text's own line numbers.
    if (!(words >> step)) continue;
    double a = 0, b = 0, c = 0, level = 0.5;
    bool ok = false;
    if (step == "note" && (words >> a >> b)) {
      // With nothing left on the line, the read fails and level keeps its 0.5.
      words >> level;
      ok = a > 0 && b > 0 && level >= 0 && level <= 1;
      if (ok) AddTone(samples, a, a, b, level);
    } else if (step == "glide" && (words >> a >> b >> c)) {
      words >> level;
      ok = a > 0 && b > 0 && c > 0 && level >= 0 && level <= 1;
      if (ok) AddTone(samples, a, b, c, level);
    } else if (step == "rest" && (words >> a)) {
      ok = a >= 0;
      if (ok) samples.insert(samples.end(), static_cast<size_t>(a * kWaveClipRate / 1000.0), 0);
    }
    if (!ok) {
      error = "line " + std::to_string(number) + ": note HZ MS [LEVEL], glide FROM TO MS [LEVEL] or rest MS";
      return false;
    }
    // Checked after each step, so a clip of exactly 220500 samples still passes.
    if (samples.size() > kMaxSamples) {
      error = "line " + std::to_string(number) + ": longer than 10 s";
      return false;
    }
  }
  if (samples.empty()) {
    error = "no sound";
    return false;
  }
  return true;
}

std::vector<uint8_t> EncodeWaveClip(const std::vector<int16_t>& samples) {
  const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
  std::vector<uint8_t> out;
  out.reserve(44 + dataBytes);
  out.insert(out.end(), {'R', 'I', 'F', 'F'});
  // The RIFF size leaves out its own first eight bytes. For 2205 samples the data takes 4410
  // bytes, this field holds 4446 and the file has 4454.
  Put32(out, 36 + dataBytes);
  out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  Put32(out, 16);
  Put16(out, 1);  // PCM
  Put16(out, 1);  // mono
  Put32(out, kWaveClipRate);
  // Bytes per second, followed by the two bytes of one sample frame and its 16 bits; all three
  // must change together with the sample format.
  Put32(out, kWaveClipRate * 2);
  Put16(out, 2);
  Put16(out, 16);
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  Put32(out, dataBytes);
  for (int16_t v : samples) Put16(out, static_cast<uint16_t>(v));
  return out;
}

bool WriteWaveClip(const std::string& descriptionPath, const std::string& outPath, std::string& error) {
  std::ifstream in(descriptionPath, std::ios::binary);
  if (!in) {
    error = "cannot read " + descriptionPath;
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  std::vector<int16_t> samples;
  if (!RenderTone(text.str(), samples, error)) {
    error = descriptionPath + ": " + error;
    return false;
  }
  const std::vector<uint8_t> bytes = EncodeWaveClip(samples);
  // The clip is written under a temporary name and renamed only after a successful flush, so a
  // failed write leaves outPath untouched. The inner block closes the stream before the rename.
  const std::string temporary = outPath + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) {
      error = "cannot write " + outPath;
      return false;
    }
  }
  if (std::rename(temporary.c_str(), outPath.c_str()) != 0) {
    error = "cannot write " + outPath;
    return false;
  }
  return true;
}
