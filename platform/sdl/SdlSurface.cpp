/*
 * Shows the program's frame in a window in one of two ways: through an SDL renderer with a
 * streaming texture, or through the window's framebuffer where rendering would fall to the
 * processor. Open settles the way once per window and makes what it needs, the uploads copy
 * clipped parts of the frame, and Present brings them to the window. One flag notes a change since
 * the renderer's last present; a record of the source tells whether the copy holds the whole
 * frame, so that the changed parts are enough.
 */
#include "platform/sdl/SdlSurface.h"

#include <SDL_opengl.h>

#include <algorithm>
#include <string>

#include "platform/DebugOutput.h"
#include "platform/FrameMapping.h"

namespace platform {
namespace {
// What GL drivers that rasterize on the processor call themselves: Mesa's
// llvmpipe and softpipe, its old swrast, OpenSWR.
constexpr const char* kProcessorRasterizers[] = {"llvmpipe", "softpipe", "Software Rasterizer", "SWR"};

// The renderer's name, and its GL driver's where it has one.
std::string RendererName(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0) return "?";
  std::string name = info.name;
  // The driver can be asked just through a current GL context. The prefix test also takes in SDL's
  // OpenGL ES renderers.
  if (name.rfind("opengl", 0) != 0 || SDL_GL_GetCurrentContext() == nullptr) return name;
  using GetString = const GLubyte*(APIENTRY*)(GLenum);
  const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const GLubyte* driver = getString != nullptr ? getString(GL_RENDERER) : nullptr;
  if (driver != nullptr) name += std::string(" (") + reinterpret_cast<const char*>(driver) + ")";
  return name;
}

bool DrawsOnTheProcessor(SDL_Renderer* renderer, const std::string& name) {
  SDL_RendererInfo info;
  // The flag alone isn't enough: SDL counts a GL renderer as accelerated even when its driver
  // rasterizes on the processor, and then the driver's name tells.
  if (SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0) return true;
  return std::any_of(std::begin(kProcessorRasterizers), std::end(kProcessorRasterizers),
                     [&](const char* rasterizer) { return name.find(rasterizer) != std::string::npos; });
}
}  // namespace

SdlSurface::~SdlSurface() { Close(); }

SdlSurface::Way SdlSurface::Choose(SDL_Window* window) {
  SDL_Renderer* accelerated = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
  const std::string name = accelerated != nullptr ? RendererName(accelerated) : "no accelerated renderer";
  if (accelerated != nullptr && !DrawsOnTheProcessor(accelerated, name)) {
    DebugPrintf("SdlSurface : the frame is drawn by %s.\n", name.c_str());
    // Kept for OpenRenderer, which would otherwise create a second one for the window.
    renderer_ = accelerated;
    return Way::kRenderer;
  }
  // Such a renderer draws and sends the whole window at every present; the
  // framebuffer sends only what changed.
  if (accelerated != nullptr) SDL_DestroyRenderer(accelerated);
  // The renderer had to go first: SDL doesn't allow a window's surface and a renderer on the same
  // window.
  if (SDL_GetWindowSurface(window) != nullptr) {
    DebugPrintf("SdlSurface : %s would draw on the processor; the window's framebuffer shows the frame.\n",
                name.c_str());
    return Way::kFramebuffer;
  }
  DebugPrintf("SdlSurface : the window has no framebuffer (%s); the frame is drawn by %s.\n", SDL_GetError(),
              name.c_str());
  return Way::kRenderer;
}

bool SdlSurface::Open(int width, int height) {
  Close();
  SDL_Window* window = window_.Native();
  if (window == nullptr || width <= 0 || height <= 0) return false;
  width_ = width;
  height_ = height;
  const Uint32 id = SDL_GetWindowID(window);
  // Reopening for the same window, say at another frame size, keeps the earlier choice and spares
  // the trial renderer.
  if (id != decidedFor_) {
    decidedFor_ = id;
    way_ = Choose(window);
  }
  if (way_ == Way::kFramebuffer) {
    framebuffer_ = SdlWindowFramebuffer::Open(window, width, height);
  } else if (!OpenRenderer(window)) {
    // Drops a renderer whose texture could not be made.
    Close();
  }
  if (!IsOpen()) return false;
  changed_ = true;
  lost_ = false;
  // The new texture or framebuffer has none of the frame yet, so the next upload must be a whole
  // one.
  source_.Forget();
  return true;
}

bool SdlSurface::OpenRenderer(SDL_Window* window) {
  if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
  if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (renderer_ == nullptr) return false;
  // ARGB8888 in memory on little-endian is the frame's blue, green, red, alpha.
  texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width_, height_);
  if (texture_ == nullptr) return false;
  // The frame's alpha bytes are not opacity: the texture is copied, never blended.
  SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
  return true;
}

void SdlSurface::Close() {
  // The texture goes before its renderer, because SDL frees a renderer's textures along with it.
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  texture_ = nullptr;
  renderer_ = nullptr;
  framebuffer_.reset();
  source_.Forget();
}

void SdlSurface::MarkStale() {
  changed_ = true;
  if (framebuffer_) framebuffer_->MarkStale();
}

SdlSurface::Way SdlSurface::ShownThrough() const {
  if (framebuffer_) return Way::kFramebuffer;
  return texture_ != nullptr ? Way::kRenderer : Way::kNone;
}

bool SdlSurface::Upload(const uint8_t* pixels, int pitch, const RECT& rect) {
  // Once lost, the surface refuses uploads and presents until Open is called again.
  if (!IsOpen() || lost_ || pixels == nullptr) return false;
  if (!Copy(pixels, pitch, rect)) {
    // After a failed copy the contents are no longer known, so UploadChanged falls back to the
    // full rectangle.
    source_.Forget();
    return false;
  }
  source_.Copied(pixels, rect, width_, height_);
  return true;
}

bool SdlSurface::UploadChanged(const uint8_t* pixels, int pitch, const RECT& rect, const RECT* parts, size_t count) {
  if (!source_.HoldsWhole(pixels)) return Upload(pixels, pitch, rect);
  if (!IsOpen() || lost_) return false;
  for (size_t i = 0; i < count; ++i) {
    // Each part is cut to rect: with rect ending at 640, a part from 600 to 700 is copied from 600
    // to 640. A part wholly outside comes out empty, which Copy accepts.
    const RECT part{std::max(rect.left, parts[i].left), std::max(rect.top, parts[i].top),
                    std::min(rect.right, parts[i].right), std::min(rect.bottom, parts[i].bottom)};
    if (!Copy(pixels, pitch, part)) {
      source_.Forget();
      return false;
    }
  }
  return true;
}

bool SdlSurface::Copy(const uint8_t* pixels, int pitch, const RECT& rect) {
  const int left = std::max(0, rect.left), top = std::max(0, rect.top);
  const int right = std::min(width_, rect.right), bottom = std::min(height_, rect.bottom);
  // Nothing to copy counts as success and leaves changed_ as it was.
  if (left >= right || top >= bottom) return true;
  // The pixels start at the frame's corner, not the area's, so the texture path adds the offset:
  // left 10 and top 2 at a pitch of 2560 start at byte 2 * 2560 + 10 * 4 = 5160.
  const SDL_Rect area{left, top, right - left, bottom - top};
  if (framebuffer_) {
    framebuffer_->Upload(pixels, pitch, area);
  } else if (SDL_UpdateTexture(texture_, &area, pixels + size_t(top) * pitch + size_t(left) * 4, pitch) != 0) {
    return false;
  }
  changed_ = true;
  return true;
}

bool SdlSurface::Present() {
  if (!IsOpen() || lost_) return false;
  if (framebuffer_) return framebuffer_->Present();
  return PresentRenderer();
}

bool SdlSurface::PresentRenderer() {
  // A renderer's back buffer is undefined after presenting, so each present
  // draws the whole texture; with nothing new the window keeps what it shows.
  if (!changed_) return true;
  int outW = 0, outH = 0;
  SDL_GetRendererOutputSize(renderer_, &outW, &outH);
  const FrameMapping mapping = FrameMapping::Fit(outW, outH, width_, height_);
  const SDL_Rect target{mapping.placed.left, mapping.placed.top, mapping.placed.right - mapping.placed.left,
                        mapping.placed.bottom - mapping.placed.top};
  // The clear to black covers whatever part of the window the placed frame leaves free.
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  // A failure leaves changed_ set, so the next present draws again.
  if (SDL_RenderClear(renderer_) != 0 || SDL_RenderCopy(renderer_, texture_, nullptr, &target) != 0) return false;
  SDL_RenderPresent(renderer_);
  changed_ = false;
  return true;
}

}  // namespace platform
