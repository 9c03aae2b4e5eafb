#include "runtime/sound/VorbisStream.h"

#include <cstring>
#include <new>

#include "platform/DebugOutput.h"
#include "runtime/base/Clocks.h"
#include "runtime/io/DataSource.h"
#include "runtime/sound/DirectSoundDevice.h"
#include "runtime/sound/SoundLevelMeter.h"

namespace {
void SleepMilliseconds(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
}  // namespace

VorbisStream::VorbisStream(DataSource* firstPart, DataSource* secondPart, int sampleRate, int channels, bool loop,
                           int volume, SoundLevelMeter* meter)
    : meter_(meter) {
  if (!soundDevice || !soundDevice->IsReady() || !firstPart) {
    finished_.store(true);
    return;
  }
  Open(firstPart, secondPart, sampleRate, channels, loop, volume);
}

VorbisStream::~VorbisStream() {
  if (soundBuffer_) {
    StopThread();
    soundBuffer_->Release();
    soundBuffer_.reset();
  }
  if (thread_.joinable()) thread_.join();
}

void VorbisStream::Open(DataSource* firstPart, DataSource* secondPart, int sampleRate, int channels, bool loop,
                        int volume) {
  firstPart_ = firstPart;
  secondPart_ = secondPart;
  sampleRate_ = sampleRate;
  channels_ = channels;
  loop_ = loop;
  stopRequested_.store(false);
  fading_.store(false);
  state_.store(kStopped);
  written_.store(0);
  currentSource_ = nullptr;
  conversion_.reset(new (std::nothrow) uint8_t[VorbisDecoder::kConversionBytes]);
  if (!conversion_) {
    finished_.store(true);
    return;
  }
  soundBuffer_ = std::make_unique<SoundStreamBuffer>();
  // Without a buffer there is nothing to decode into: end at once.
  if (!soundBuffer_->Create(soundDevice, sampleRate, 16, channels)) {
    soundBuffer_.reset();
    finished_.store(true);
    return;
  }
  soundBuffer_->SetMeter(meter_);
  soundBuffer_->SetVolume(volume);
  try {
    thread_ = std::thread(&VorbisStream::ThreadEntry, this);
  } catch (...) {
    finished_.store(true);
    return;
  }
  for (int i = 0; i < 100 && state_.load() == kStopped && !finished_.load(); ++i) SleepMilliseconds(10);
}

void VorbisStream::StopThread() {
  if (!thread_.joinable()) return;
  stopRequested_.store(true);
  if (soundBuffer_) soundBuffer_->SignalStop();
  thread_.join();
}

bool VorbisStream::SetVolume(int percent) {
  if (finished_.load() || !soundBuffer_) return false;
  // Under the fade lock, so that a fade starting now wins over this.
  std::lock_guard<std::mutex> guard(fadeLock_);
  if (state_.load() != kPlaying) return false;
  return soundBuffer_->SetVolume(percent);
}

bool VorbisStream::FadeIn(int interval, int step, int target) { return StartFade(0, interval, step, target); }

bool VorbisStream::FadeOut(int interval, int step, int target) { return StartFade(1, interval, step, target); }

// A fade-in is taken from playing or fading out, a fade-out from playing or
// fading in; asking again for the fade that runs changes nothing.
bool VorbisStream::StartFade(int direction, int interval, int step, int target) {
  if (finished_.load() || !soundBuffer_) return false;
  const int running = direction == 0 ? kFadingIn : kFadingOut;
  const int opposite = direction == 0 ? kFadingOut : kFadingIn;
  int state = state_.load();
  if (state == running) return true;
  if (state != kPlaying && state != opposite) return false;
  {
    std::lock_guard<std::mutex> guard(fadeLock_);
    soundBuffer_->SetFade(direction, step, target);
    state_.store(running);
    lastFadeStep_ = 0;
    fadeInterval_.store(interval);
    fading_.store(true);
  }
  // Wakes the thread if it sleeps in a full buffer.
  soundBuffer_->SignalStop();
  return true;
}

void VorbisStream::ThreadEntry() {
  ThreadMain();
  // Whatever way the thread left, it leaves nothing behind that looks alive.
  soundBuffer_->StopPlayback();
  ClearDecoder();
  state_.store(kStopped);
  finished_.store(true);
}

bool VorbisStream::OpenDecoder() {
  emptySource_ = false;
  switch (decoder_.Open(currentSource_)) {
    case VorbisDecoder::OpenResult::Ready:
      return true;
    case VorbisDecoder::OpenResult::Empty:
      // Bytes without a single Ogg page are no track at all; they end it as an empty one does.
      if (currentSource_->Size() > 0)
        DebugPrintf("VorbisStream : %s is not Ogg Vorbis.\n", currentSource_->GetEntryName().c_str());
      emptySource_ = true;
      return true;
    case VorbisDecoder::OpenResult::Failed:
      break;
  }
  DebugPrintf("VorbisStream : %s is not Ogg Vorbis.\n", currentSource_->GetEntryName().c_str());
  return false;
}

void VorbisStream::ClearDecoder() { decoder_.Clear(); }

bool VorbisStream::Continue() {
  if (stopRequested_.load()) return false;
  FadeStep();
  return true;
}

bool VorbisStream::Consume(const int16_t* samples, uint32_t bytes) {
  WriteAll(samples, bytes, false);
  return !stopRequested_.load();
}

void VorbisStream::ThreadMain() {
  state_.store(kPlaying);
  currentSource_ = firstPart_;
  for (;;) {
    if (!OpenDecoder()) return;
    if (stopRequested_.load()) break;
    uint64_t produced = 0;
    if (!emptySource_) {
      VorbisDecoder::DecodeResult result = decoder_.Decode(*this);
      produced = decoder_.FramesDecoded();
      if (result == VorbisDecoder::DecodeResult::Stopped) break;
      if (result == VorbisDecoder::DecodeResult::Corrupt) {
        DebugPrintf("VorbisStream : %s is damaged.\n", currentSource_->GetEntryName().c_str());
        state_.store(kStopped);
        break;
      }
    }
    if (stopRequested_.load()) break;
    if (loop_) {
      DataSource* next = currentSource_ == firstPart_ && secondPart_ ? secondPart_ : currentSource_;
      // A looping body without a single sample would spin for ever: it ends
      // like a track that does not loop.
      bool bodyEmpty = produced == 0 && next == currentSource_;
      if (!bodyEmpty && next->Seek(0)) {
        currentSource_ = next;
        ClearDecoder();
        continue;
      }
    }
    if (written_.load() > 0) soundBuffer_->Play();
    if (soundBuffer_->IsPlaying()) {
      std::memset(conversion_.get(), 0, VorbisDecoder::kConversionBytes);
      soundBuffer_->SetDrainBytes(-1);
      while (soundBuffer_->GetDrainBytes() != 0 && !stopRequested_.load()) {
        SleepMilliseconds(10);
        WriteAll(conversion_.get(), VorbisDecoder::kConversionBytes, true);
      }
    }
    break;
  }
  EndSequence();
}

void VorbisStream::EndSequence() {
  if (meter_) meter_->Publish(0, false);
  soundBuffer_->SetVolume(0);
  SleepMilliseconds(10);
  soundBuffer_->StopPlayback();
  ClearDecoder();
  state_.store(kStopped);
}

void VorbisStream::WriteAll(const void* data, uint32_t bytes, bool drainMode) {
  const uint8_t* p = static_cast<const uint8_t*>(data);
  while (bytes > 0 && !stopRequested_.load() && (!drainMode || soundBuffer_->GetDrainBytes() >= 1)) {
    uint32_t k = soundBuffer_->Write(p, bytes);
    p += k;
    bytes -= k;
    written_.fetch_add(k);
    if (k == 0) SleepMilliseconds(10);
    FadeStep();
  }
}

void VorbisStream::FadeStep() {
  // Taken with FadeIn and FadeOut, so a fade being set up is never marked done.
  std::lock_guard<std::mutex> guard(fadeLock_);
  if (!fading_.load()) {
    soundBuffer_->SetFadeDone(true);
    return;
  }
  uint32_t clock = frameTick.load();
  // The distance either way round, in unsigned arithmetic (no negation of INT_MIN).
  uint32_t since = clock - lastFadeStep_;
  if (since > 0x7FFFFFFFu) since = 0u - since;
  const int interval = fadeInterval_.load();
  if (interval <= 0 || since >= static_cast<uint32_t>(interval)) {
    if (soundBuffer_->StepFade()) {
      fading_.store(false);
      int state = state_.load();
      if (state == kFadingOut)
        stopRequested_.store(true);
      else if (state == kFadingIn)
        state_.store(kPlaying);
    }
    lastFadeStep_ = clock;
  }
}
