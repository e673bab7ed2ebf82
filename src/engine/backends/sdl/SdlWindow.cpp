/*
 * Opens an SDL window, with an OpenGL or OpenGL ES context if the settings ask for one, and
 * answers its size in window units and in pixels. Open goes in stages: video subsystem, driver
 * check, window, context, then a check of the version really obtained. When a stage fails, what
 * was already made stays in the members, and Close, which the destructor calls too, releases
 * whatever is there.
 */
#include "engine/backends/sdl/SdlWindow.h"

#include <SDL.h>
#include "engine/backends/gl/GlApi.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/core/Format.h"

namespace kw::engine::sdl {

void ShowErrorDialog(const std::string& title, const std::string& text) {
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr);
}

namespace {
const char* GlString(GLenum name) {
  // glGetString returns null when no context is current, and a std::string must not be built from
  // null.
  auto* s = reinterpret_cast<const char*>(glGetString(name));
  return s ? s : "unknown";
}
// Desktop version strings lack the API's name; ES ones start with "OpenGL ES".
std::string Offered(const std::string& version) {
  // Searching back from position 0 tests the prefix only: "3.1" becomes "OpenGL 3.1", while
  // "OpenGL ES 3.2" stays as it is.
  return version.rfind("OpenGL", 0) == 0 ? version : "OpenGL " + version;
}
}  // namespace

SdlWindow::~SdlWindow() { Close(); }

bool SdlWindow::Open(const Settings& settings, std::string& error) {
  SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = Format(
        "cannot open a window: no display was found ({0}). Run with --headless to play without a window.",
        SDL_GetError());
    return false;
  }
  // Set only once the subsystem is up, so that Close gives back exactly one start, even when a
  // later stage fails.
  videoInit_ = true;
  // Without a display SDL falls back to its offscreen driver; a player would see
  // nothing, so that counts as no display unless it was asked for by name.
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* requested = std::getenv("SDL_VIDEODRIVER");
  if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) &&
      !(requested && std::strcmp(requested, driver) == 0)) {
    error = "cannot open a window: no display was found (DISPLAY and WAYLAND_DISPLAY are unset or unreachable). "
            "Run with --headless to play without a window.";
    return false;
  }
  const bool es = settings.openGlEs;
  const char* wanted = es ? "OpenGL ES 3.0" : "OpenGL 3.3 core";
  // SDL reads these attributes when it creates a window, so they are set before each attempt; the
  // reset drops what the previous attempt left.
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
  auto create = [&] {
    return SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, settings.width,
                            settings.height, flags);
  };
  // Zero without GL or for a negative setting, which also turns off both retries below.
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
    // The pixel format is fixed when a window is made, so dropping from 4 samples to 0 takes a new
    // window, not just a new context. If that fails too, window_ is null and the error branch
    // below copes with it.
    window_ = create();
    if (window_) context_ = SDL_GL_CreateContext(window_);
  }
  if (!context_) {
    // Ask for whatever the driver offers, only to name its version in the message.
    std::string why = SDL_GetError();
    // The error text was copied first because the SDL calls from here on can replace it.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    if (es) SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    if (void* any = window_ ? SDL_GL_CreateContext(window_) : nullptr) {
      // Both strings are copied while the trial context is still current; once it is deleted they
      // can no longer be queried.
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
  // Versions compare as major times ten plus minor: desktop 3.2 is 32 and falls short of 33, while
  // ES 3.1 is 31 and passes 30. The wrong kind of API is refused whatever its number.
  bool tooOld = es ? (gl::IsDesktopGl() || gl::GlVersion() < 30) : (!gl::IsDesktopGl() || gl::GlVersion() < 33);
  if (tooOld) {
    error = Format("{0} is needed, but this display offers {1} ({2}).", wanted, Offered(glVersion_), glRenderer_);
    return false;
  }
  // The attributes were only a request, so the granted sample count is read back from the context.
  int buffers = 0, got = 0;
  SDL_GL_GetAttribute(SDL_GL_MULTISAMPLEBUFFERS, &buffers);
  SDL_GL_GetAttribute(SDL_GL_MULTISAMPLESAMPLES, &got);
  multisamples_ = buffers > 0 ? got : 0;
  SDL_GL_SetSwapInterval(settings.vsync ? 1 : 0);
  return true;
}

void SdlWindow::Close() {
  // The context goes before its window, and the window before the subsystem. Each member is
  // cleared afterwards, so a second Close does nothing.
  if (context_) SDL_GL_DeleteContext(context_);
  context_ = nullptr;
  if (window_) SDL_DestroyWindow(window_);
  window_ = nullptr;
  if (videoInit_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  videoInit_ = false;
}

void SdlWindow::ToggleFullscreen() {
  if (!window_) return;
  fullscreen_ = !fullscreen_;
  SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void SdlWindow::Swap() {
  if (window_) SDL_GL_SwapWindow(window_);
}

int SdlWindow::drawableWidth() const {
  int w = 0, h = 0;
  // Pixels when there is a context, otherwise the plain window size; with no window the result
  // stays 0.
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
int SdlWindow::windowHeight() const {
  int w = 0, h = 0;
  if (window_) SDL_GetWindowSize(window_, &w, &h);
  return h;
}
float SdlWindow::pixelRatioX() const {
  int w = 0, h = 0;
  if (window_) SDL_GetWindowSize(window_, &w, &h);
  // A window 1280 wide with a drawable of 2560 pixels gives 2.0. A width of 0, as with no window,
  // gives 1.0 instead of a division by zero.
  return w > 0 ? static_cast<float>(drawableWidth()) / static_cast<float>(w) : 1.0f;
}
float SdlWindow::pixelRatioY() const {
  int w = 0, h = 0;
  if (window_) SDL_GetWindowSize(window_, &w, &h);
  return h > 0 ? static_cast<float>(drawableHeight()) / static_cast<float>(h) : 1.0f;
}

}  // namespace kw::engine::sdl
