// The movie player: plays an MPEG-1 or AVI entry of the movie archive in the
// window's frame area, with its sound, running its own message loop on the main
// thread until the movie ends or the player skips it. Pictures and sound both
// follow the clock from the movie's start: after a stall of the main thread the
// pictures due are shown and the sound rejoins them (see MovieSound).
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/MovieDecoder.h"
#include "platform/Win32Types.h"

class DataSource;
class MovieSound;
class MovieSourceStream;
namespace platform {
class Window;
class PresenterSurface;
class SoundBuffer;
}  // namespace platform

class CMovie {
 public:
  CMovie();
  ~CMovie();
  CMovie(const CMovie&) = delete;
  CMovie& operator=(const CMovie&) = delete;

  // Opens the entry in the source and plays it; false when there is no source,
  // the entry cannot be opened, or the movie cannot be played.
  bool Play(DataSource* source, const char* entryName, platform::Window* window, bool skippable, int width,
            int height);
  bool PlayStream(DataSource* source, const char* entryName, platform::Window* window, bool skippable, int width,
                  int height);
  void RunLoop(bool skippable);
  bool Stop();
  // Ends a playing movie before its end from outside the loop (the window is
  // closing): "movieInterrupted" is set as for a skip.
  void Interrupt();
  // 100 ns units from the movie's start; duration + 1 when nothing plays.
  int64_t GetPosition();
  int64_t GetDuration();
  void SetInterrupted(bool interrupted);

  // Where the picture goes on the 800x600 frame.
  RECT GetVideoRect() const { return videoRect; }

  // Messages the movie loop does not take itself go here (the accelerators,
  // then the window procedure); unset, they are dropped.
  void SetDispatcher(std::function<void(const MSG&)> dispatch) { dispatcher = std::move(dispatch); }
  // What decodes the movies: FFmpeg unless a test gives its own.
  using DecoderFactory = std::function<std::unique_ptr<platform::MovieDecoder>()>;
  void SetDecoderFactory(DecoderFactory factory) { makeDecoder = std::move(factory); }

  bool playing = false;
  bool keyPressed = false;

 private:
  void ShowDueFrames();
  void FeedSound();
  void Draw();

  DataSource* source = nullptr;
  std::unique_ptr<MovieSourceStream> stream;
  std::unique_ptr<platform::MovieDecoder> decoder;
  platform::Window* window = nullptr;
  platform::PresenterSurface* surface = nullptr;
  std::unique_ptr<MovieSound> sound;  // null for a movie without sound or a machine without a device
  std::function<void(const MSG&)> dispatcher;
  DecoderFactory makeDecoder;
  int64_t duration = -1;
  uint64_t startMilliseconds = 0;
  RECT videoRect;
  platform::MovieFrame shown;
  platform::MovieFrame next;
  bool haveNext = false;
  bool videoDone = false;
  bool drawn = true;
  int64_t frameEnd = 0;   // when the picture on show has had its time
  int64_t frameStep = 0;  // the distance between the last two pictures
  std::vector<uint8_t> canvas;  // the frame-sized picture the surface is updated from
};

// The one movie player; null until the frame creates it.
extern CMovie* moviePlayer;
