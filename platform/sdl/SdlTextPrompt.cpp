/*
 * Runs a modal one-line text prompt over the frame. Ask builds a Session, whose Run loop reads
 * SDL's events itself, feeds typed text to a PromptLine and repaints the panel after changes. Each
 * repaint starts from a fresh, dimmed copy of the backdrop in a Picture, on which PromptText draws
 * Shift-JIS glyphs, and reaches the window through the SdlSurface. Events meant for the main
 * window are collected meanwhile and go back into SDL's queue once the prompt has ended.
 */
#include "platform/sdl/SdlTextPrompt.h"

#include <SDL.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/FrameMapping.h"
#include "platform/FrameSize.h"
#include "platform/GlyphSource.h"
#include "platform/OutsideEnd.h"
#include "platform/PromptLine.h"
#include "platform/SjisText.h"
#include "platform/sdl/SdlGlyphPen.h"
#include "platform/sdl/SdlSurface.h"
#include "platform/sdl/SdlWindow.h"

namespace platform {
namespace {

// The panel's layout in frame coordinates, centred in the frame.
constexpr int kPanelWidth = 480;
constexpr int kPanelHeight = 124;
constexpr int kPanelLeft = (kFrameWidth - kPanelWidth) / 2;
constexpr int kPanelTop = (kFrameHeight - kPanelHeight) / 2;
constexpr RECT kPanel{kPanelLeft, kPanelTop, kPanelLeft + kPanelWidth, kPanelTop + kPanelHeight};
constexpr RECT kEdit{kPanelLeft + 16, kPanelTop + 40, kPanelLeft + kPanelWidth - 16, kPanelTop + 68};
// Both buttons are 88 wide and 26 high with a gap of 8: this one spans 280 to 368 from the panel's
// left edge, the other 376 to 464, ending flush with the edit line. Drawing and the click test
// share these rectangles.
constexpr RECT kOk{kPanelLeft + kPanelWidth - 200, kPanelTop + 82, kPanelLeft + kPanelWidth - 112, kPanelTop + 108};
constexpr RECT kCancel{kPanelLeft + kPanelWidth - 104, kPanelTop + 82, kPanelLeft + kPanelWidth - 16, kPanelTop + 108};
constexpr int kCellHeight = 16;

// Colours are 0xAARRGGBB words, which lie in memory as B, G, R, A on a little-endian machine, the
// order the surface takes.
constexpr uint32_t kPanelColour = 0xFFF0ECE4u;
constexpr uint32_t kBorderColour = 0xFF6A5A48u;
constexpr uint32_t kEditColour = 0xFFFFFFFFu;
constexpr uint32_t kTextColour = 0xFF000000u;
constexpr uint32_t kComposeColour = 0xFF2050A0u;
constexpr uint32_t kSelectionColour = 0xFF3366CCu;
constexpr uint32_t kSelectedTextColour = 0xFFFFFFFFu;
constexpr uint32_t kButtonColour = 0xFFDCD4C8u;


// UTF-8 to Shift-JIS, dropping the characters that have no Shift-JIS form.
std::string ToSjis(const std::string& utf8) {
  std::string out;
  // The whole string is tried first; only when that fails is it converted again character by
  // character, so that one bad character costs just itself.
  if (Utf8ToSjis(utf8, out)) return out;
  out.clear();
  for (size_t i = 0; i < utf8.size();) {
    size_t n = 1;
    const uint8_t b = static_cast<uint8_t>(utf8[i]);
    // The lead byte gives the character's length: 0xE3 starts three bytes, 0xC3 two. A stray
    // continuation byte counts as one, so the loop moves on through malformed text, and substr
    // cuts a character that is broken off at the end.
    if (b >= 0xF0)
      n = 4;
    else if (b >= 0xE0)
      n = 3;
    else if (b >= 0xC0)
      n = 2;
    std::string one;
    if (Utf8ToSjis(utf8.substr(i, n), one)) out += one;
    i += n;
  }
  return out;
}

// The frame copy the panel is drawn in, 32-bit BGRA.
class Picture {
 public:
  // Begins as an opaque dark grey frame. Without a backdrop it stays so, and a backdrop smaller
  // than the frame covers just the top left part.
  explicit Picture(const PromptBackdrop* backdrop)
      : pixels_(static_cast<size_t>(kFrameWidth * kFrameHeight), 0xFF202020u) {
    if (backdrop == nullptr || backdrop->pixels == nullptr) return;
    const int w = std::min(backdrop->width, kFrameWidth), h = std::min(backdrop->height, kFrameHeight);
    for (int y = 0; y < h; ++y) {
      const uint8_t* row = backdrop->pixels + static_cast<size_t>(y) * static_cast<size_t>(backdrop->pitch);
      for (int x = 0; x < w; ++x) {
        // Dimmed to half, so the panel stands out.
        const uint8_t* p = row + 4 * x;
        // The source bytes are read as B, G, R and the fourth is ignored; alpha is set to opaque.
        // Halving is by integer, so 255 becomes 127.
        pixels_[static_cast<size_t>(y * kFrameWidth + x)] =
            0xFF000000u | static_cast<uint32_t>(p[2] / 2) << 16 | static_cast<uint32_t>(p[1] / 2) << 8 | (p[0] / 2);
      }
    }
  }
  void Fill(const RECT& r, uint32_t colour) {
    // Right and bottom are exclusive and the rectangle is cut to the frame. An empty or inverted
    // one paints nothing, which Draw relies on when clamping leaves no width.
    for (int y = std::max<int>(0, r.top); y < std::min<int>(kFrameHeight, r.bottom); ++y)
      for (int x = std::max<int>(0, r.left); x < std::min<int>(kFrameWidth, r.right); ++x)
        pixels_[static_cast<size_t>(y * kFrameWidth + x)] = colour;
  }
  void Box(const RECT& r, uint32_t inside, uint32_t edge) {
    // The whole box gets the edge colour first, then the inside covers all but a border of one
    // pixel.
    Fill(r, edge);
    Fill(RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, inside);
  }
  // A coverage level 0..4 of colour over the pixel, kept within clip.
  void Blend(int x, int y, uint32_t colour, int level, const RECT& clip) {
    // Nothing here tests against the frame's own bounds, so clip must lie within the frame.
    if (level <= 0 || !clip.Contains(POINT{x, y})) return;
    uint32_t& d = pixels_[static_cast<size_t>(y * kFrameWidth + x)];
    d = SdlGlyphPen::Blend(d, colour, level);
  }
  const uint8_t* Bytes() const { return reinterpret_cast<const uint8_t*>(pixels_.data()); }

 private:
  std::vector<uint32_t> pixels_;
};

// Measures and draws Shift-JIS text with one glyph pen. Width and Draw split the string with the
// same ForEach and add the same advances, so a measured width is exactly how far the pen moves
// when drawing.
class PromptText {
 public:
  PromptText() : pen_(kCellHeight) {}
  int Width(const std::string& sjis) {
    int w = 0;
    ForEach(sjis, [&](uint32_t c) { w += pen_.Advance(c); });
    return w;
  }
  // Draws at the pen (left, baseline); returns the pen after it.
  int Draw(Picture& picture, int x, int baseline, const std::string& sjis, uint32_t colour, const RECT& clip) {
    ForEach(sjis, [&](uint32_t c) {
      pen_.Draw(c, x, baseline, [&](int px, int py, int level) { picture.Blend(px, py, colour, level, clip); });
      x += pen_.Advance(c);
    });
    return x;
  }
  int Ascent() const { return pen_.Ascent(kCellHeight - 3); }

 private:
  template <typename F>
  static void ForEach(const std::string& s, F f) {
    for (size_t i = 0; i < s.size(); ++i) {
      const uint8_t b = static_cast<uint8_t>(s[i]);
      // A double-byte character is handed on as one code: the bytes 0x82 0xA0 become 0x82A0. A
      // lead byte at the very end has no partner and goes through as a single byte, so nothing is
      // read past the string.
      if (IsSjisLeadByte(b) && i + 1 < s.size()) {
        f(static_cast<uint32_t>(b) << 8 | static_cast<uint8_t>(s[i + 1]));
        ++i;
      } else {
        f(b);
      }
    }
  }
  SdlGlyphPen pen_;
};

// One prompt from opening to closing. The backdrop is kept as a pointer and read again at each
// repaint, so its pixels must stay valid and unchanged until Run returns.
class Session {
 public:
  Session(SdlWindow& window, SdlSurface& surface, const std::string& label, const std::string& initial, size_t maxBytes,
          const PromptBackdrop* backdrop)
      : window_(window), surface_(surface), label_(label), backdrop_(backdrop), line_(initial, maxBytes) {}

  std::optional<std::string> Run() {
    // Remembered so that text input is turned off at the end only if it was off before.
    const bool wasActive = SDL_IsTextInputActive() == SDL_TRUE;
    // The rectangle is set before text input starts, so the input method knows its place from the
    // beginning.
    PlaceInputMethod();
    SDL_StartTextInput();
    Draw();
    std::vector<SDL_Event> kept;
    // Stays empty unless Enter or OK is used, so a cancelled prompt differs from an accepted empty
    // line, which returns an empty string.
    std::optional<std::string> result;
    bool open = true;
    SDL_Scancode closingKey = SDL_SCANCODE_UNKNOWN;
    while (open && !TerminationRequested()) {
      SDL_Event e;
      // The timeout brings the loop back to the termination test about ten times a second even
      // when no events arrive.
      if (SDL_WaitEventTimeout(&e, 100) == 0) continue;
      switch (e.type) {
        case SDL_TEXTINPUT:
          line_.Type(ToSjis(e.text.text));
          // Committed text replaces the composition. Clearing it before drawing keeps the same
          // characters from showing twice, and gives the keys back to the prompt.
          composition_.clear();
          Draw();
          break;
        case SDL_TEXTEDITING:
          // An empty editing event means that the composition has ended or was cancelled, so it
          // just clears what was drawn.
          if (e.edit.text[0] != '\0') line_.StartComposing();
          composition_ = e.edit.text;
          Draw();
          break;
        case SDL_KEYDOWN:
          // While the input method composes, the keys are its own.
          if (!composition_.empty()) break;
          switch (e.key.keysym.sym) {
            case SDLK_RETURN:
            case SDLK_KP_ENTER:
              result = line_.Text();
              open = false;
              // The physical key is remembered, since SwallowRelease looks it up in SDL's keyboard
              // state, which is indexed by scancode.
              closingKey = e.key.keysym.scancode;
              break;
            case SDLK_ESCAPE:
              open = false;
              closingKey = e.key.keysym.scancode;
              break;
            case SDLK_BACKSPACE:
              line_.Backspace();
              Draw();
              break;
            case SDLK_v:
              // A plain v needs nothing here, because the letter arrives as its own SDL_TEXTINPUT
              // event. Paste repaints by itself.
              if ((e.key.keysym.mod & KMOD_CTRL) != 0) Paste();
              break;
            case SDLK_a:
              if ((e.key.keysym.mod & KMOD_CTRL) != 0) {
                line_.SelectAll();
                Draw();
              }
              break;
            case SDLK_LEFT:
            case SDLK_RIGHT:
            case SDLK_HOME:
            case SDLK_END:
              // The caret stays at the end; these only let go of the selection.
              line_.Deselect();
              Draw();
              break;
            default:
              break;
          }
          break;
        case SDL_MOUSEBUTTONUP:
          if (e.button.button == SDL_BUTTON_LEFT) {
            // Buttons act on the release. The event is in window coordinates, so it is mapped back
            // to the frame before it is compared with the button rectangles.
            const POINT at = ToFrame(e.button.x, e.button.y);
            if (kOk.Contains(at)) {
              result = line_.Text();
              open = false;
            } else if (kCancel.Contains(at)) {
              open = false;
            }
          }
          break;
        case SDL_WINDOWEVENT:
          // Closing the window counts as cancelling the prompt. The event is not kept, so the main
          // window does not close as well.
          if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
            open = false;
          } else {
            if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
              // A new window size moves the edit line on screen, so the input method's rectangle
              // is set again. MarkStale comes before Draw so that the present is a full one.
              PlaceInputMethod();
              surface_.MarkStale();
              Draw();
            }
            kept.push_back(e);
          }
          break;
        case SDL_QUIT:
          // Unlike a close, a quit request ends the prompt and is also passed on, so the program
          // still gets it.
          kept.push_back(e);
          open = false;
          break;
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEWHEEL:
        case SDL_KEYUP:
          break;  // the program sees none of its input while the prompt is up
        default:
          kept.push_back(e);
          break;
      }
    }
    // The release of Enter or Escape belongs to the prompt: the screen below
    // would take an Escape release as its own close.
    if (closingKey != SDL_SCANCODE_UNKNOWN) SwallowRelease(closingKey, kept);
    if (!wasActive) SDL_StopTextInput();
    Restore();
    // They go back in the order they came, after both loops have finished; pushed earlier, they
    // would be read here again.
    for (SDL_Event& e : kept) SDL_PushEvent(&e);
    return result;
  }

 private:
  FrameMapping Mapping() const {
    // Worked out anew at each call, since the window may be resized while the prompt is open.
    // Without a native window the mapping is one to one.
    int w = kFrameWidth, h = kFrameHeight;
    if (window_.Native() != nullptr) SDL_GetWindowSize(window_.Native(), &w, &h);
    return FrameMapping::Fit(w, h, kFrameWidth, kFrameHeight);
  }
  POINT ToFrame(int x, int y) const { return Mapping().ToFrame(x, y); }

  // The candidate window goes below the edit line.
  void PlaceInputMethod() {
    const FrameMapping m = Mapping();
    const POINT a = m.ToOutput(POINT{kEdit.left, kEdit.top});
    const POINT b = m.ToOutput(POINT{kEdit.right, kEdit.bottom});
    SDL_Rect r{a.x, a.y, b.x - a.x, b.y - a.y};
    SDL_SetTextInputRect(&r);
  }

  static void SwallowRelease(SDL_Scancode key, std::vector<SDL_Event>& kept) {
    // Waits a second at most, so a key held down cannot block the program.
    const uint64_t until = SDL_GetTicks64() + 1000;
    while (SDL_GetTicks64() < until && !TerminationRequested()) {
      SDL_Event e;
      if (SDL_WaitEventTimeout(&e, 20) == 0) {
        // After a quiet 20 ms with the key already up, no release is still expected, for instance
        // when it went to another window.
        if (SDL_GetKeyboardState(nullptr)[key] == 0) return;
        continue;
      }
      if (e.type == SDL_KEYUP && e.key.keysym.scancode == key) return;
      // A held key repeats as further presses, which are dropped along with any text they make.
      if (e.type == SDL_KEYDOWN || e.type == SDL_KEYUP || e.type == SDL_TEXTINPUT || e.type == SDL_TEXTEDITING)
        continue;
      kept.push_back(e);
    }
  }

  void Paste() {
    char* clip = SDL_GetClipboardText();
    if (clip == nullptr) return;
    std::string text;
    // The prompt has one line, so line breaks are taken out: "ab\r\ncd" becomes "abcd". Testing
    // single bytes is enough, as no byte of a longer UTF-8 character can equal either one.
    for (const char* p = clip; *p != 0; ++p)
      if (*p != '\r' && *p != '\n') text += *p;
    SDL_free(clip);
    line_.Type(ToSjis(text));
    Draw();
  }

  // Paints back to front: panel, label, edit box, selection, text, composition, caret and buttons.
  // Later steps cover earlier ones, so the order matters.
  void Draw() {
    Picture picture(backdrop_);
    picture.Box(kPanel, kPanelColour, kBorderColour);
    const RECT panelInside{kPanel.left + 1, kPanel.top + 1, kPanel.right - 1, kPanel.bottom - 1};
    text_.Draw(picture, kPanel.left + 16, kPanel.top + 12 + text_.Ascent(), label_, kTextColour, panelInside);
    picture.Box(kEdit, kEditColour, kBorderColour);
    const RECT editInside{kEdit.left + 4, kEdit.top + 1, kEdit.right - 4, kEdit.bottom - 1};
    const std::string composed = ToSjis(composition_);
    // Scrolled so that the end of the line, where typing goes on, stays in view.
    const std::string& line = line_.Text();
    const int lineWidth = text_.Width(line);
    // The extra 2 pixels leave room for the caret after the text.
    const int width = lineWidth + text_.Width(composed) + 2;
    const int room = editInside.right - editInside.left;
    // The room is 448 - 8 = 440. With 500 pixels of text the width is 502, so drawing starts 62 to
    // the left and the text ends at 438, just before the caret. Shorter text starts at the left
    // edge.
    const int left = editInside.left - std::max(0, width - room);
    const int baseline = kEdit.top + (kEdit.bottom - kEdit.top - kCellHeight) / 2 + text_.Ascent();
    // The selected text stands on the selection's colour, as in any text field.
    if (line_.Selected())
      picture.Fill(RECT{std::max<int>(left, editInside.left), kEdit.top + 4,
                        std::min<int>(left + lineWidth, editInside.right), kEdit.bottom - 4},
                   kSelectionColour);
    int pen = text_.Draw(picture, left, baseline, line, line_.Selected() ? kSelectedTextColour : kTextColour,
                         editInside);
    if (!composed.empty()) {
      const int end = text_.Draw(picture, pen, baseline, composed, kComposeColour, editInside);
      picture.Fill(
          RECT{std::max<int>(pen, editInside.left), baseline + 2, std::min<int>(end, editInside.right), baseline + 3},
          kComposeColour);
      pen = end;
    }
    // Held inside the edit line, so the caret shows even if the pen ends beyond it.
    picture.Fill(RECT{std::min<int>(pen, editInside.right - 1), kEdit.top + 5,
                      std::min<int>(pen, editInside.right - 1) + 1, kEdit.bottom - 5},
                 kTextColour);
    for (const auto& [r, caption] :
         {std::pair{kOk, std::string("OK")}, std::pair{kCancel, std::string("キャンセル")}}) {
      picture.Box(r, kButtonColour, kBorderColour);
      const int w = text_.Width(caption);
      // A caption 40 wide in a button of 88 starts 24 from its left edge.
      text_.Draw(picture, (r.left + r.right - w) / 2, r.top + (r.bottom - r.top - kCellHeight) / 2 + text_.Ascent(),
                 caption, kTextColour, r);
    }
    Show(picture.Bytes(), kFrameWidth * 4);
  }

  void Restore() {
    // Show uploads a full frame, so a smaller backdrop would be read past its end. In that case
    // the panel stays on the window until the program presents again.
    if (backdrop_ != nullptr && backdrop_->pixels != nullptr && backdrop_->width >= kFrameWidth &&
        backdrop_->height >= kFrameHeight)
      Show(backdrop_->pixels, backdrop_->pitch);
  }

  void Show(const uint8_t* pixels, int pitch) {
    // With the surface closed nothing is drawn, but the prompt goes on taking input.
    if (!surface_.IsOpen()) return;
    surface_.Upload(pixels, pitch, RECT{0, 0, kFrameWidth, kFrameHeight});
    surface_.Present();
  }

  SdlWindow& window_;
  SdlSurface& surface_;
  std::string label_;
  const PromptBackdrop* backdrop_;
  PromptLine line_;
  std::string composition_;  // UTF-8, as the input method sends it
  PromptText text_;
};

}  // namespace

std::optional<std::string> SdlTextPrompt::Ask(const std::string& label, const std::string& initial, size_t maxBytes,
                                              const PromptBackdrop* backdrop) {
  // A program already ending gets the same answer as from a cancelled prompt, without the panel
  // flashing up.
  if (TerminationRequested()) return std::nullopt;
  Session session(window_, surface_, label, initial, maxBytes, backdrop);
  return session.Run();
}

}  // namespace platform
