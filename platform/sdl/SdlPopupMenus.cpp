/*
 * Shows a popup menu modally and returns the chosen command, or 0 for none. Track turns the frame
 * position into a desktop position, opens the first level there and runs an event loop over a
 * stack of levels, the deepest submenu last. Pointer and keys move the hot item, open or close
 * levels and redraw the level they touch; each level is painted into a canvas in memory and then
 * copied to its own window. Window events of other windows, a quit and event types the menu
 * doesn't handle are gathered and queued again after the menu windows are gone.
 */
#include "platform/sdl/SdlPopupMenus.h"
#include "platform/FrameSize.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "platform/FrameMapping.h"
#include "platform/GlyphSource.h"
#include "platform/SjisText.h"
#include "platform/sdl/SdlGlyphPen.h"
#include "platform/sdl/SdlWindow.h"

namespace platform {
namespace {

// Open, ItemAt, OpenSubmenu and Draw share this row height and a 2-pixel margin above and below
// the rows, so they must change together: three items make a level 3 * 22 + 4 = 70 pixels high.
constexpr int kItemHeight = 22;
constexpr int kCellHeight = 14;
// The left pad holds the tick, drawn at x 2 to 8; the right pad holds the submenu arrow, which
// starts 14 pixels from the right edge.
constexpr int kPadLeft = 10;
constexpr int kPadRight = 28;
// The colours are alpha, red, green, blue from the high byte down, as the ARGB8888 surface in
// Tracker::Draw expects.
constexpr uint32_t kBackground = 0xFFF0F0F0u;
constexpr uint32_t kBorder = 0xFF808080u;
constexpr uint32_t kHot = 0xFF3363C0u;
constexpr uint32_t kText = 0xFF000000u;
constexpr uint32_t kHotText = 0xFFFFFFFFu;
constexpr uint32_t kGreyText = 0xFF9A9A9Au;
// With no event for this long the open levels are drawn again.
constexpr uint64_t kRedrawIdleMilliseconds = 100;
// The pause between two looks at the queue while the menu is open.
constexpr uint32_t kPollPauseMilliseconds = 4;

// The next event, or false once `milliseconds` pass without one. It polls and
// never waits in SDL: during a wait SDL sends its wake-up over its second X
// connection to the newest window, here a menu's, which is destroyed over the
// first right after the event that ends the menu; the server may take the
// destroy first, and the BadWindow that comes back ends the process.
bool NextEventWithin(SDL_Event& e, uint64_t milliseconds) {
  const uint64_t until = SDL_GetTicks64() + milliseconds;
  for (;;) {
    // The queue is looked at before the clock, so an event already waiting is taken even with a
    // wait of 0.
    if (SDL_PollEvent(&e) != 0) return true;
    if (SDL_GetTicks64() >= until) return false;
    SDL_Delay(kPollPauseMilliseconds);
  }
}

// The characters of a Shift-JIS item text without its "&" marks, and its access key.
std::vector<uint32_t> Characters(const std::string& text, char* accessKey) {
  std::vector<uint32_t> out;
  for (size_t i = 0; i < text.size(); ++i) {
    const uint8_t b = static_cast<uint8_t>(text[i]);
    // A double-byte character becomes one code with its lead byte high: bytes 0x82 0xA0 give
    // 0x82A0. A lead byte that ends the text has no partner and is added alone below.
    if (IsSjisLeadByte(b) && i + 1 < text.size()) {
      out.push_back(static_cast<uint32_t>(b) << 8 | static_cast<uint8_t>(text[i + 1]));
      ++i;
    } else if (b == '&' && i + 1 < text.size() && text[i + 1] != '&') {
      // Just the mark is dropped; the next round adds the letter itself, so "&Open" gives the key
      // 'O' and the text "Open". With several marks the last one sets the key.
      if (accessKey != nullptr) *accessKey = static_cast<char>(std::toupper(static_cast<uint8_t>(text[i + 1])));
    } else {
      // "&&" stands for one "&", so the second is skipped. A single "&" at the end of the text is
      // kept as a character.
      if (b == '&') ++i;
      out.push_back(b);
    }
  }
  return out;
}

// A 32-bit ARGB picture the menu is drawn in before it goes to the window.
struct Canvas {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
  // The right and bottom edges are exclusive, and the area is clipped to the canvas, so callers
  // may pass coordinates beyond it.
  void Fill(int x0, int y0, int x1, int y1, uint32_t colour) {
    for (int y = std::max(0, y0); y < std::min(height, y1); ++y)
      for (int x = std::max(0, x0); x < std::min(width, x1); ++x) pixels[static_cast<size_t>(y * width + x)] = colour;
  }
  void Blend(int x, int y, uint32_t colour, int level) {
    if (x < 0 || y < 0 || x >= width || y >= height || level <= 0) return;
    uint32_t& d = pixels[static_cast<size_t>(y * width + x)];
    d = SdlGlyphPen::Blend(d, colour, level);
  }
};

// Measures and draws item texts. Both walk the same character list and add the same advances, so
// the width a level is sized by is the width its text takes.
class MenuText {
 public:
  MenuText() : pen_(kCellHeight) {}
  int Ascent() const { return pen_.Ascent(kCellHeight); }
  int Width(const std::string& text) {
    int w = 0;
    for (uint32_t c : Characters(text, nullptr)) w += pen_.Advance(c);
    return w;
  }
  void Draw(Canvas& canvas, int x, int baseline, const std::string& text, uint32_t colour) {
    for (uint32_t c : Characters(text, nullptr)) {
      // Without a font face the text is left out, while the rest of the menu is still drawn.
      if (!pen_.HasFace()) break;
      pen_.Draw(c, x, baseline, [&](int px, int py, int level) { canvas.Blend(px, py, colour, level); });
      x += pen_.Advance(c);
    }
  }

 private:
  SdlGlyphPen pen_;
};

// One open menu window. The menu is borrowed from the caller and must outlive the level; the
// window is destroyed by CloseDeepest, not by the struct, so a Level can be copied into the stack.
// A hot of -1 means no item is highlighted.
struct Level {
  const PopupMenu* menu = nullptr;
  SDL_Window* window = nullptr;
  int x = 0, y = 0, width = 0, height = 0;
  int hot = -1;
};

// Holds the open levels and runs the menu. Levels are added and removed at the back alone, so a
// parent outlives its submenus. Adding one may move the vector's storage: a Level reference or
// pointer must not be used after Open or OpenSubmenu.
class Tracker {
 public:
  Tracker(SDL_Window* owner) : owner_(owner) {}
  ~Tracker() {
    while (!levels_.empty()) CloseDeepest();
  }

  bool Open(const PopupMenu& menu, int x, int y, int hot) {
    Level level;
    level.menu = &menu;
    // Texts narrower than 60 pixels still get that much room, so a level is at least 60 + 10 + 28
    // = 98 pixels wide.
    int textWidth = 60;
    for (const PopupMenu::Item& item : menu.Items()) textWidth = std::max(textWidth, text_.Width(item.text));
    level.width = textWidth + kPadLeft + kPadRight;
    level.height = static_cast<int>(menu.Items().size()) * kItemHeight + 4;
    SDL_Rect bounds{0, 0, 1 << 14, 1 << 14};
    SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(owner_)), &bounds);
    // A level that would cross the display's edge is shifted back inside: 200 pixels wide at x
    // 1800 on a 1920-pixel display starting at 0, it goes to 1720. The inner max keeps the upper
    // limit from falling below the lower one when the menu is larger than the display, which
    // std::clamp doesn't allow.
    level.x = std::clamp(x, bounds.x, std::max(bounds.x, bounds.x + bounds.w - level.width));
    level.y = std::clamp(y, bounds.y, std::max(bounds.y, bounds.y + bounds.h - level.height));
    level.hot = hot;
    level.window = SDL_CreateWindow("", level.x, level.y, level.width, level.height,
                                    SDL_WINDOW_BORDERLESS | SDL_WINDOW_POPUP_MENU | SDL_WINDOW_ALWAYS_ON_TOP |
                                        SDL_WINDOW_SKIP_TASKBAR);
    // On failure the stack is unchanged: Track then returns 0, and a submenu just doesn't appear.
    if (level.window == nullptr) return false;
    levels_.push_back(level);
    Draw(levels_.back());
    return true;
  }

  // The stack must not be empty here.
  void CloseDeepest() {
    SDL_DestroyWindow(levels_.back().window);
    levels_.pop_back();
  }

  // Runs until a choice (its command) or a dismissal (0).
  UINT Run(std::vector<SDL_Event>& kept) {
    // Escape on the first level empties the stack, which ends the loop with 0.
    while (!levels_.empty()) {
      SDL_Event e;
      if (!NextEventWithin(e, kRedrawIdleMilliseconds)) {
        for (Level& l : levels_) Draw(l);
        continue;
      }
      switch (e.type) {
        case SDL_MOUSEMOTION:
          if (Level* l = Find(e.motion.windowID)) Hover(*l, e.motion.y);
          break;
        case SDL_MOUSEBUTTONDOWN:
          if (Find(e.button.windowID) == nullptr) return 0;  // a click beside the menu dismisses it
          break;
        case SDL_MOUSEBUTTONUP:
          if (Level* l = Find(e.button.windowID)) {
            // The release chooses, not the press. A result of 0 keeps the menu open, so an item's
            // command must be non-zero to be reported.
            if (UINT chosen = Activate(*l, ItemAt(*l, e.button.y))) return chosen;
          }
          break;
        case SDL_KEYDOWN:
          if (UINT chosen = Key(e.key.keysym.sym); chosen != 0) return chosen;
          break;
        case SDL_WINDOWEVENT:
          if (Level* l = Find(e.window.windowID)) {
            if (e.window.event == SDL_WINDOWEVENT_EXPOSED) Draw(*l);
          } else {
            kept.push_back(e);
          }
          break;
        case SDL_QUIT:
          // The quit ends the menu and is also kept, so that the main loop still gets it.
          kept.push_back(e);
          return 0;
        default:
          // Key releases and typed text belong to key presses the menu has taken; handed on, they
          // would reach the main window without their key press.
          if (e.type != SDL_KEYUP && e.type != SDL_TEXTINPUT) kept.push_back(e);
          break;
      }
    }
    return 0;
  }

 private:
  Level* Find(uint32_t windowID) {
    for (Level& l : levels_)
      if (SDL_GetWindowID(l.window) == windowID) return &l;
    return nullptr;
  }
  int ItemAt(const Level& l, int y) const {
    // With the first row at y 2, y 47 gives (47 - 2) / 22 = 2. The test for y >= 2 is needed
    // because y 1 would also divide to 0.
    const int i = (y - 2) / kItemHeight;
    return y >= 2 && i < static_cast<int>(l.menu->Items().size()) ? i : -1;
  }
  // Works from the address, so the level must be an element of levels_, not a copy.
  size_t Depth(const Level& l) const { return static_cast<size_t>(&l - levels_.data()); }

  void Hover(Level& l, int y) {
    const int i = ItemAt(l, y);
    // Motion within the same item stops here; otherwise each move would close and reopen its
    // submenu.
    if (i == l.hot) return;
    l.hot = i;
    // Levels deeper than this one hang from the item just left and are closed before another
    // submenu opens.
    const size_t depth = Depth(l);
    while (levels_.size() > depth + 1) CloseDeepest();
    Level& level = levels_[depth];
    Draw(level);
    if (i >= 0 && level.menu->Items()[static_cast<size_t>(i)].submenu) OpenSubmenu(depth, -1);
  }

  // The level's hot item must have a submenu. The new window overlaps its parent by 2 pixels, and
  // as both have the same top margin, its first row lines up with the parent's hot row: item 3
  // puts it 66 pixels below the parent's top.
  void OpenSubmenu(size_t depth, int hot) {
    const Level& l = levels_[depth];
    const PopupMenu::Item& item = l.menu->Items()[static_cast<size_t>(l.hot)];
    Open(*item.submenu, l.x + l.width - 2, l.y + l.hot * kItemHeight, hot);
  }

  UINT Activate(Level& l, int i) {
    if (i < 0) return 0;
    const PopupMenu::Item& item = l.menu->Items()[static_cast<size_t>(i)];
    if (item.submenu) {
      const size_t depth = Depth(l);
      while (levels_.size() > depth + 1) CloseDeepest();
      // The submenu is opened afresh with its first item hot, whereas hovering opens it with none.
      levels_[depth].hot = i;
      Draw(levels_[depth]);
      OpenSubmenu(depth, 0);
      return 0;
    }
    return item.greyed ? 0 : item.command;
  }

  UINT Key(SDL_Keycode key) {
    // Keys act on the deepest level, whichever menu window they were sent to.
    Level& l = levels_.back();
    const int count = static_cast<int>(l.menu->Items().size());
    switch (key) {
      case SDLK_ESCAPE:
        CloseDeepest();
        return 0;
      case SDLK_UP:
        // Up from the first item, or from none, goes to the last: with five items, 0 and -1 both
        // become 4. Down wraps the other way.
        l.hot = l.hot <= 0 ? count - 1 : l.hot - 1;
        Draw(l);
        return 0;
      case SDLK_DOWN:
        l.hot = l.hot < 0 || l.hot >= count - 1 ? 0 : l.hot + 1;
        Draw(l);
        return 0;
      case SDLK_LEFT:
        if (levels_.size() > 1) CloseDeepest();
        return 0;
      case SDLK_RIGHT:
        if (l.hot >= 0 && l.menu->Items()[static_cast<size_t>(l.hot)].submenu) OpenSubmenu(levels_.size() - 1, 0);
        return 0;
      case SDLK_RETURN:
      case SDLK_KP_ENTER:
        return Activate(l, l.hot);
      default:
        break;
    }
    // The range is tested first because SDL's codes for keys without a character lie far outside
    // what std::isalnum accepts.
    if (key >= 0 && key < 128 && std::isalnum(static_cast<int>(key))) {
      const char wanted = static_cast<char>(std::toupper(static_cast<int>(key)));
      for (int i = 0; i < count; ++i) {
        // Stays 0 for an item without a mark, which matches no letter or digit. Of items that
        // share a key, the first is taken.
        char access = 0;
        Characters(l.menu->Items()[static_cast<size_t>(i)].text, &access);
        if (access == wanted) return Activate(l, i);
      }
    }
    return 0;
  }

  void Draw(Level& l) {
    Canvas canvas;
    canvas.width = l.width;
    canvas.height = l.height;
    // The whole canvas gets the border colour, then all but its outermost pixels the background,
    // which leaves a one-pixel frame.
    canvas.pixels.assign(static_cast<size_t>(l.width * l.height), kBorder);
    canvas.Fill(1, 1, l.width - 1, l.height - 1, kBackground);
    // Centres the 14-pixel cell in the 22-pixel row: 4 pixels above it, then the ascent down to
    // the baseline.
    const int baseline = (kItemHeight - kCellHeight) / 2 + text_.Ascent();
    for (size_t i = 0; i < l.menu->Items().size(); ++i) {
      const PopupMenu::Item& item = l.menu->Items()[i];
      const int top = 2 + static_cast<int>(i) * kItemHeight;
      const bool hot = static_cast<int>(i) == l.hot && !item.separator;
      if (item.separator) {
        canvas.Fill(4, top + kItemHeight / 2, l.width - 4, top + kItemHeight / 2 + 1, kGreyText);
        continue;
      }
      if (hot) canvas.Fill(2, top, l.width - 2, top + kItemHeight, kHot);
      // Grey goes before hot: a greyed item under the pointer gets the bar but keeps its grey
      // text.
      const uint32_t colour = item.greyed ? kGreyText : hot ? kHotText : kText;
      if (item.checked) {
        // A small tick in the left margin.
        const int cy = top + kItemHeight / 2;
        for (int dx = 0; dx < 3; ++dx) canvas.Fill(2 + dx, cy + dx - 1, 3 + dx, cy + dx + 1, colour);
        for (int dx = 0; dx < 4; ++dx) canvas.Fill(5 + dx, cy + 1 - dx * 2, 6 + dx, cy + 3 - dx * 2, colour);
      }
      text_.Draw(canvas, kPadLeft, top + baseline, item.text, colour);
      if (item.submenu) {
        // A small arrow pointing right.
        const int cx = l.width - 14, cy = top + kItemHeight / 2;
        // The columns shrink from 9 pixels to 1, two fewer at each step.
        for (int dx = 0; dx < 5; ++dx) canvas.Fill(cx + dx, cy - 4 + dx, cx + dx + 1, cy + 5 - dx, colour);
      }
    }
    SDL_Surface* target = SDL_GetWindowSurface(l.window);
    if (target == nullptr) return;
    // This surface borrows the canvas's pixels, so it is freed while the canvas still exists. The
    // blit converts them to the window's own format.
    SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(canvas.pixels.data(), l.width, l.height, 32,
                                                             l.width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (source != nullptr) {
      SDL_BlitSurface(source, nullptr, target, nullptr);
      SDL_FreeSurface(source);
    }
    SDL_UpdateWindowSurface(l.window);
  }

  SDL_Window* owner_;
  MenuText text_;
  std::vector<Level> levels_;
};

}  // namespace

UINT SdlPopupMenus::Track(const PopupMenu& menu, POINT framePosition) {
  SDL_Window* owner = owner_.Native();
  if (owner == nullptr || menu.Items().empty()) return 0;
  int w = 0, h = 0, wx = 0, wy = 0;
  SDL_GetWindowSize(owner, &w, &h);
  SDL_GetWindowPosition(owner, &wx, &wy);
  const POINT at = FrameMapping::Fit(w, h, kFrameWidth, kFrameHeight).ToOutput(framePosition);
  std::vector<SDL_Event> kept;
  UINT chosen = 0;
  {
    // The tracker has a scope of its own so that its destructor removes the menu windows before
    // the owner is raised.
    Tracker tracker(owner);
    if (tracker.Open(menu, wx + at.x, wy + at.y, -1)) chosen = tracker.Run(kept);
  }
  // The keyboard goes back to the owner, as it does when a menu closes, and
  // what the main window was sent meanwhile is its own again.
  SDL_RaiseWindow(owner);
  SDL_SetWindowInputFocus(owner);
  // They go back in the order they came, behind whatever is queued by now.
  for (SDL_Event& e : kept) SDL_PushEvent(&e);
  return chosen;
}

}  // namespace platform
