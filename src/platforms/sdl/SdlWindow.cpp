/*
 * Opens the game's window, with an OpenGL context if asked, and answers questions about its size
 * and place. Open goes from the video subsystem to the window to the context, retries without
 * multisampling where that was refused, and turns any failure into a message for the player. What
 * it had made by then stays in the members, and Close, which the destructor also calls, takes it
 * down in reverse order. The size methods ask SDL anew each time, so they follow a resize without
 * being told.
 */
#include "platforms/sdl/SdlWindow.h"

#include <SDL.h>
#include "platforms/gl/GlApi.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/core/Format.h"
#include "engine/ui/AppIcon.h"

namespace kw::engine::sdl {

// Has no parent window, so it also works when opening the window is what failed.
void ShowErrorDialog(const std::string& title, const std::string& text) {
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr);
}

namespace {
const char* GlString(GLenum name) {
  // glGetString gives null on an error or without a current context, and a std::string must not be
  // built from null.
  auto* s = reinterpret_cast<const char*>(glGetString(name));
  return s ? s : "unknown";
}
// Desktop version strings lack the API's name; ES ones start with "OpenGL ES".
std::string Offered(const std::string& version) {
  // Searching backwards from position 0 tests the start of the text alone: "3.1 Mesa" becomes
  // "OpenGL 3.1 Mesa", while "OpenGL ES 3.2" stays as it is.
  return version.rfind("OpenGL", 0) == 0 ? version : "OpenGL " + version;
}
}  // namespace

SdlWindow::~SdlWindow() { Close(); }

// As the icon theme has it.
void SdlWindow::ShowIcon() {
#ifndef __EMSCRIPTEN__  // a page's icons are its manifest's
  if (!window_) return;
  constexpr int kSize = 64;
  std::vector<uint8_t> rgba = AppIcon::Render(kSize);
  // The surface borrows the pixels, so `rgba` has to live until it is freed. SDL keeps its own
  // copy for the icon.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), kSize, kSize, 32, kSize * 4, SDL_PIXELFORMAT_RGBA32);
  if (!s) return;
  SDL_SetWindowIcon(window_, s);
  SDL_FreeSurface(s);
#endif
}

// False means `error` is set. Settings without openGl stop after the window and leave the context
// null.
bool SdlWindow::Open(const Settings& settings, std::string& error) {
  SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
  // SDL reads the class from these when the video subsystem starts; a value the user
  // set in the environment wins.
  SDL_SetHint(SDL_HINT_APP_NAME, settings.title.c_str());
  setenv("SDL_VIDEO_X11_WMCLASS", settings.appId.c_str(), 0);
  setenv("SDL_VIDEO_WAYLAND_WMCLASS", settings.appId.c_str(), 0);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = Format(
        "cannot open a window: no display was found ({0}). Run with --headless to play without a window.",
        SDL_GetError());
    return false;
  }
  // Noted at once, so that Close quits the subsystem even when a later step fails.
  videoInit_ = true;
  // Without a display SDL falls back to its offscreen driver; a player would see
  // nothing, so that counts as no display unless it was asked for by name.
  const char* driver = SDL_GetCurrentVideoDriver();
  // Asking for "dummy" by name, as an automated run may do, passes; the same driver reached as a
  // fallback is refused.
  const char* requested = std::getenv("SDL_VIDEODRIVER");
  if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) &&
      !(requested && std::strcmp(requested, driver) == 0)) {
    error = "cannot open a window: no display was found (DISPLAY and WAYLAND_DISPLAY are unset or unreachable). "
            "Run with --headless to play without a window.";
    return false;
  }
  const bool es = settings.openGlEs;
  const char* wanted = es ? "OpenGL ES 3.0" : "OpenGL 3.3 core";
  // SDL reads these when the window and the context are made, so they are set before each attempt.
  // The reset keeps an earlier attempt's values out.
  auto setAttributes = [&](int samples) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
  };
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | (settings.openGl ? static_cast<Uint32>(SDL_WINDOW_OPENGL) : 0u);
  if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  // A remembered place counts only while it is on a display (a monitor may be gone).
  int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
  if (settings.placed) {
    for (int d = 0; d < SDL_GetNumVideoDisplays(); ++d) {
      SDL_Rect r;
      // The corner must be at least 64 units inside the right and bottom edges so some of the
      // window can be grabbed: on a 1920 x 1080 display at (0, 0), x may be at most 1855 and y
      // 1015. Displays left of the main one have negative x, which the test allows for.
      if (SDL_GetDisplayBounds(d, &r) == 0 && settings.x >= r.x && settings.y >= r.y && settings.x < r.x + r.w - 64 &&
          settings.y < r.y + r.h - 64) {
        x = settings.x;
        y = settings.y;
      }
    }
  }
  auto create = [&] { return SDL_CreateWindow(settings.title.c_str(), x, y, settings.width, settings.height, flags); };
  // The number still being asked for: it drops to 0 after a refusal, which also keeps the context
  // step from retrying what has been given up.
  int samples = settings.openGl ? std::max(settings.multisamples, 0) : 0;
  setAttributes(samples);
  window_ = create();
  if (!window_ && samples > 0) {
    // No multisampled visual on this display: the plain one, without a word.
    samples = 0;
    setAttributes(0);
    window_ = create();
  }
  if (!window_) {
    error = Format("cannot open a window ({0}). Is a display available? Run with --headless to play without a window.",
                   SDL_GetError());
    return false;
  }
  fullscreen_ = settings.fullscreen;
  if (!settings.openGl) return true;
  context_ = SDL_GL_CreateContext(window_);
  if (!context_ && samples > 0) {
    // Some drivers refuse the context, not the window, for the sample count.
    SDL_DestroyWindow(window_);
    samples = 0;
    setAttributes(0);
    window_ = create();
    if (window_) context_ = SDL_GL_CreateContext(window_);
  }
  if (!context_) {
    // Ask for whatever the driver offers, only to name its version in the message.
    std::string why = SDL_GetError();
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    if (es) SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    // A new context becomes current, so its strings can be read. It is deleted straight away and
    // context_ stays null.
    if (void* any = window_ ? SDL_GL_CreateContext(window_) : nullptr) {
      std::string version = GlString(GL_VERSION), renderer = GlString(GL_RENDERER);
      SDL_GL_DeleteContext(any);
      error = Format("{0} is needed, but this display offers {1} ({2}).", wanted, Offered(version), renderer);
    } else {
      error = Format("{0} is needed, but no such context could be created ({1}).", wanted, why);
    }
    return false;
  }
  glVersion_ = GlString(GL_VERSION);
  glRenderer_ = GlString(GL_RENDERER);
  // A driver may hand out something other than was asked. The number is major times ten plus
  // minor, so desktop 3.1 gives 31 and fails against 33, and the wrong kind of API fails whatever
  // its version.
  bool tooOld = es ? (gl::IsDesktopGl() || gl::GlVersion() < 30) : (!gl::IsDesktopGl() || gl::GlVersion() < 33);
  if (tooOld) {
    error = Format("{0} is needed, but this display offers {1} ({2}).", wanted, Offered(glVersion_), glRenderer_);
    return false;
  }
  // What the driver really gave, which can differ from the request.
  int buffers = 0, got = 0;
  SDL_GL_GetAttribute(SDL_GL_MULTISAMPLEBUFFERS, &buffers);
  SDL_GL_GetAttribute(SDL_GL_MULTISAMPLESAMPLES, &got);
  multisamples_ = buffers > 0 ? got : 0;
  SDL_GL_SetSwapInterval(settings.vsync ? 1 : 0);
  return true;
}

// The context goes before its window and the window before the video subsystem. Each member is
// cleared, so a second call does nothing.
void SdlWindow::Close() {
  if (context_) SDL_GL_DeleteContext(context_);
  context_ = nullptr;
  if (window_) SDL_DestroyWindow(window_);
  window_ = nullptr;
  if (videoInit_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  videoInit_ = false;
}

void SdlWindow::ToggleFullscreen() { SetFullscreen(!fullscreen_); }

void SdlWindow::SetFullscreen(bool on) {
  // Beyond saving a needless switch, this protects the stored geometry: a second "on" would
  // overwrite it with the fullscreen size.
  if (!window_ || on == fullscreen_) return;
  if (on) {
    // Read before the switch, while SDL still reports the windowed place.
    SDL_GetWindowPosition(window_, &windowedX_, &windowedY_);
    SDL_GetWindowSize(window_, &windowedW_, &windowedH_);
  }
  fullscreen_ = on;
  SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void SdlWindow::SetVsync(bool on) {
  if (context_) SDL_GL_SetSwapInterval(on ? 1 : 0);
}

// The place and size to remember for the next start; while fullscreen these are the ones
// SetFullscreen stored. On false the outputs are left alone.
bool SdlWindow::WindowedGeometry(int& x, int& y, int& w, int& h) const {
  if (!window_) return false;
  if (fullscreen_ && windowedW_ > 0) {
    x = windowedX_, y = windowedY_, w = windowedW_, h = windowedH_;
    return true;
  }
  if (fullscreen_) return false;  // started in fullscreen: no windowed size known
  SDL_GetWindowPosition(window_, &x, &y);
  SDL_GetWindowSize(window_, &w, &h);
  return true;
}

void SdlWindow::Swap() {
  if (window_) SDL_GL_SwapWindow(window_);
}

// Pixels to draw into, which on a high-DPI display can exceed the window's size. Without a context
// it is the window size, and without a window 0.
int SdlWindow::drawableWidth() const {
  int w = 0, h = 0;
  if (window_ && context_) SDL_GL_GetDrawableSize(window_, &w, &h);
  else if (window_) SDL_GetWindowSize(window_, &w, &h);
  return w;
}
int SdlWindow::drawableHeight() const {
  int w = 0, h = 0;
  if (window_ && context_) SDL_GL_GetDrawableSize(window_, &w, &h);
  else if (window_) SDL_GetWindowSize(window_, &w, &h);
  return h;
}
// In window units, not pixels: SdlInput subtracts the mouse's y from it before scaling.
int SdlWindow::windowHeight() const {
  int w = 0, h = 0;
  if (window_) SDL_GetWindowSize(window_, &w, &h);
  return h;
}
// Pixels per window unit: a window 1280 wide with 2560 pixels gives 2. With no window, or one of
// zero width, it is 1, which avoids a division by zero.
float SdlWindow::pixelRatioX() const {
  int w = 0, h = 0;
  if (window_) SDL_GetWindowSize(window_, &w, &h);
  return w > 0 ? static_cast<float>(drawableWidth()) / static_cast<float>(w) : 1.0f;
}
float SdlWindow::pixelRatioY() const {
  int w = 0, h = 0;
  if (window_) SDL_GetWindowSize(window_, &w, &h);
  return h > 0 ? static_cast<float>(drawableHeight()) / static_cast<float>(h) : 1.0f;
}

}  // namespace kw::engine::sdl
