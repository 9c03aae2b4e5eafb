#include "runtime/movie/CMovie.h"
#include "platform/FrameSize.h"

#include <algorithm>
#include <cstring>

#include "platform/DebugOutput.h"
#include "platform/FfmpegMovieDecoder.h"
#include "platform/OutsideEnd.h"
#include "platform/Platform.h"
#include "platform/SoundOutput.h"
#include "runtime/io/DataSource.h"
#include "runtime/sound/DirectSoundDevice.h"
#include "runtime/movie/MovieSound.h"
#include "runtime/movie/MovieSourceStream.h"
#include "runtime/stores/Parameters.h"
#include "runtime/stores/VariableStore.h"
#include "runtime/sound/VolumeToAttenuation.h"

CMovie* moviePlayer = nullptr;

namespace {

constexpr int kPanicKey = VK_BACK;
constexpr int64_t kUnitsPerMillisecond = 10000;
constexpr int64_t kDefaultFrameStep = 400000;  // 25 pictures a second
// How far beyond the ring's write position sound is kept queued: a few
// segments, so the ring's thread finds its sound between two loop passes.
constexpr int64_t kSoundAhead = 4 * int64_t(MovieSound::kSegmentFrames);
constexpr size_t kSoundChunkFrames = 4096;

// The container named by the entry's extension, compared without case.
bool ContainerOf(const char* name, platform::MovieContainer& container) {
  const char* dot = std::strrchr(name, '.');
  if (!dot) return false;
  std::string extension(dot + 1);
  for (char& c : extension)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  if (extension == "mpg" || extension == "mpeg") {
    container = platform::MovieContainer::MpegSystem;
    return true;
  }
  if (extension == "avi") {
    container = platform::MovieContainer::Avi;
    return true;
  }
  return false;
}

}  // namespace

CMovie::CMovie() : makeDecoder([] { return std::make_unique<platform::FfmpegMovieDecoder>(); }) {
  DebugPrintf("CMovie() is called.\n");
}

CMovie::~CMovie() {
  DebugPrintf("~CMovie() is called.\n");
  Stop();
}

bool CMovie::Play(DataSource* source, const char* entryName, platform::Window* window, bool skippable, int width,
                  int height) {
  if (!source || !entryName || !source->OpenEntry(entryName)) return false;
  return PlayStream(source, entryName, window, skippable, width, height);
}

bool CMovie::PlayStream(DataSource* movieSource, const char* entryName, platform::Window* mainWindow,
                        bool skippable, int width, int height) {
  Stop();
  keyPressed = false;
  source = movieSource;
  // A movie that cannot be played is skipped; its entry is not left open.
  auto fail = [this] {
    if (source) source->CloseEntry();
    Stop();
    return false;
  };
  platform::Platform* host = platform::Current();
  platform::MovieContainer container;
  if (!source || !entryName || !ContainerOf(entryName, container) || !host) return fail();
  window = mainWindow ? mainWindow : host->window.get();
  surface = host->surface.get();
  if (!window) return fail();

  stream = std::make_unique<MovieSourceStream>(source);
  decoder = makeDecoder ? makeDecoder() : nullptr;
  if (!decoder || !decoder->Open(stream->Io(), container)) return fail();
  if (width <= 0 || height <= 0) {
    width = decoder->Width();
    height = decoder->Height();
  }
  decoder->SetOutputSize(width, height);
  // The presenter places the frame on the window or the screen, so the movie
  // is centred in the frame in both screen modes.
  videoRect.left = (kFrameWidth - width) / 2;
  videoRect.top = (kFrameHeight - height) / 2;
  videoRect.right = videoRect.left + width;
  videoRect.bottom = videoRect.top + height;

  duration = decoder->Duration();
  const bool mute = parameters ? parameters->GetMuteBGM() : false;
  const int attenuation = mute ? platform::kVolumeSilent
                               : VolumeToAttenuation(parameters ? parameters->GetVolumeBGM() : 100);
  platform::SoundOutput* output = soundDevice ? soundDevice->GetOutput() : nullptr;
  if (decoder->HasAudio() && output) {
    sound = std::make_unique<MovieSound>();
    FeedSound();  // the ring starts full
    if (!sound->Start(*output, attenuation)) sound.reset();
  }

  canvas.assign(size_t(kFrameWidth) * kFrameHeight * 4, 0);
  haveNext = false;
  videoDone = false;
  drawn = true;
  shown = {};
  frameEnd = 0;
  frameStep = kDefaultFrameStep;
  startMilliseconds = host->Milliseconds();
  playing = true;
  SetInterrupted(false);
  RunLoop(skippable);
  Stop();
  return true;
}

void CMovie::RunLoop(bool skippable) {
  platform::Platform* host = platform::Current();
  if (!host || !window) return;
  while (playing) {
    // A display that went away takes the movie with it; nothing is drawn any more.
    if (platform::DisplayLost()) {
      Stop();
      return;
    }
    ShowDueFrames();
    FeedSound();
    // The movie has ended when its last picture has had its time.
    if (videoDone && !haveNext && GetPosition() >= frameEnd) return;

    MSG msg;
    if (!window->PeekMessage(msg, true)) {
      host->Sleep(10);
      continue;
    }
    switch (msg.message) {
      case WM_SYSKEYDOWN:
        if (msg.wParam != WPARAM(VK_F4)) {
          if (dispatcher) dispatcher(msg);
          break;
        }
        // Alt+F4 is a close request here as everywhere.
        msg.message = WM_CLOSE;
        msg.wParam = 0;
        msg.lParam = 0;
        [[fallthrough]];
      case WM_CLOSE:
        // The window asks whether to quit while the movie plays on; only a Yes
        // stops it (through Interrupt), a No leaves it running.
        if (dispatcher) dispatcher(msg);
        break;
      case WM_QUIT:
        // Passed on, so that the main loop still sees the quit request.
        window->PostQuitMessage(int(msg.wParam));
        return;
      case WM_KEYDOWN:
        keyPressed = (msg.lParam & KEYDATA_REPEAT) == 0;
        if (dispatcher) dispatcher(msg);
        break;
      case WM_KEYUP:
        if (int(msg.wParam) == kPanicKey) {
          window->PostMessage(msg.message, msg.wParam, msg.lParam);
          SetInterrupted(true);
          Stop();
          return;
        }
        if (keyPressed) {
          if (skippable) {
            SetInterrupted(true);
            Stop();
            return;
          }
        } else if (dispatcher) {
          dispatcher(msg);  // a key held since before the movie
        }
        break;
      case WM_LBUTTONUP:
      case WM_RBUTTONUP:
        if (skippable) {
          SetInterrupted(true);
          Stop();
          return;
        }
        break;
      default:
        if (dispatcher) dispatcher(msg);
        break;
    }
  }
}

void CMovie::ShowDueFrames() {
  if (!decoder) return;
  const int64_t now = GetPosition();
  while (!videoDone && (!haveNext || next.time <= now)) {
    if (haveNext) {
      if (!shown.pixels.empty() && next.time > shown.time) frameStep = next.time - shown.time;
      shown = std::move(next);
      haveNext = false;
      drawn = false;
    }
    if (decoder->NextVideoFrame(next))
      haveNext = true;
    else
      videoDone = true;
  }
  if (!drawn) {
    Draw();
    drawn = true;
  }
  frameEnd = shown.pixels.empty() ? 0 : shown.time + frameStep;
}

void CMovie::Draw() {
  if (shown.pixels.empty()) return;
  RECT clip;
  clip.left = std::max(0, videoRect.left);
  clip.top = std::max(0, videoRect.top);
  clip.right = std::min({kFrameWidth, videoRect.right, videoRect.left + shown.width});
  clip.bottom = std::min({kFrameHeight, videoRect.bottom, videoRect.top + shown.height});
  if (clip.right <= clip.left || clip.bottom <= clip.top) return;
  const size_t rowBytes = size_t(clip.right - clip.left) * 4;
  for (int y = clip.top; y < clip.bottom; ++y) {
    const uint8_t* from = shown.pixels.data() +
                          (size_t(y - videoRect.top) * size_t(shown.width) + size_t(clip.left - videoRect.left)) * 4;
    std::memcpy(canvas.data() + (size_t(y) * kFrameWidth + size_t(clip.left)) * 4, from, rowBytes);
  }
  if (surface && surface->IsOpen()) {
    surface->Upload(canvas.data(), kFrameWidth * 4, clip);
    surface->Present();
  }
}

// Keeps the sound queued a little beyond what the ring has written. Sound for
// a time the ring has passed (after a stall) is read and let go, so the sound
// taken next is the sound of now.
void CMovie::FeedSound() {
  if (!sound || !decoder) return;
  std::vector<int16_t> pcm(kSoundChunkFrames * platform::MovieDecoder::kChannels);
  // Before the ring starts, enough to fill it.
  const int64_t wanted =
      sound->FillFrame() + (sound->IsStarted() ? kSoundAhead : MovieSound::kSegments * int64_t(MovieSound::kSegmentFrames));
  for (int64_t left; (left = wanted - decoder->AudioFrame()) > 0;) {
    const int64_t at = decoder->AudioFrame();
    const size_t got = decoder->ReadAudio(pcm.data(), std::min<size_t>(kSoundChunkFrames, size_t(left)));
    if (got == 0) break;
    sound->Queue(pcm.data(), got, at);
  }
}

void CMovie::Interrupt() {
  if (!playing) return;
  SetInterrupted(true);
  Stop();
}

bool CMovie::Stop() {
  if (playing) {
    playing = false;
    if (source) source->CloseEntry();
  }
  if (sound) {
    sound->Stop();
    sound.reset();
  }
  decoder.reset();
  stream.reset();
  haveNext = false;
  return true;
}

int64_t CMovie::GetPosition() {
  platform::Platform* host = platform::Current();
  if (!decoder || !host) return GetDuration() + 1;
  return int64_t(host->Milliseconds() - startMilliseconds) * kUnitsPerMillisecond;
}

int64_t CMovie::GetDuration() { return decoder ? decoder->Duration() : duration; }

void CMovie::SetInterrupted(bool interrupted) {
  if (!storyVariables) return;
  if (interrupted)
    storyVariables->Set("movieInterrupted", 1);
  else
    storyVariables->Remove("movieInterrupted");
}
