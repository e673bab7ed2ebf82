#pragma once
// The desktop window: SDL2 with an OpenGL 3.3 core context, or on request the OpenGL
// ES 3.0 context a phone offers (both through libepoxy), vsync, resizable, high-DPI
// aware (sizes below are drawable pixels), F11 fullscreen. Its framebuffer is plain
// unless multisampling is asked for here: the renderer multisamples off screen.
#include <string>

struct SDL_Window;

namespace kw::engine::sdl {

// A message the player must see before the game ends without a window of its own (a
// second copy refused): a desktop dialog where a display is, else nothing.
void ShowErrorDialog(const std::string& title, const std::string& text);

class SdlWindow {
 public:
  struct Settings {
    std::string title = "Kerbwise";
    // The window's class (X11 WM_CLASS, Wayland app id): the desktop entry's id, so a
    // dock or task bar matches the window to its menu entry and icon.
    std::string appId = "example.kerbwise.Kerbwise";
    int width = 1280, height = 720;  // window size in screen coordinates
    // Where the window's top-left corner goes on the desktop; without one, centred.
    bool placed = false;
    int x = 0, y = 0;
    bool fullscreen = false;
    bool vsync = true;
    bool openGl = true;  // false: a plain window without a context (input tests)
    bool openGlEs = false;  // an OpenGL ES 3.0 context instead of desktop 3.3 core
    int multisamples = 0;   // of the window's own framebuffer; 0: none
  };
  SdlWindow() = default;
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  // Opens the window and its context. On failure returns false and `error` holds a
  // sentence for the player (no display, OpenGL too old).
  bool Open(const Settings& settings, std::string& error);
  void Close();

  void ToggleFullscreen();
  void SetFullscreen(bool on);
  bool fullscreen() const { return fullscreen_; }
  void SetVsync(bool on);
  // The windowed size and position in screen coordinates (as they were before
  // fullscreen, while in it). False without a window.
  bool WindowedGeometry(int& x, int& y, int& w, int& h) const;
  void Swap();
  // The game's icon on the window (title bar, task switcher). Painted by code: the
  // game shows it once the first picture is up, which need not wait for it.
  void ShowIcon();
  // Drawable size in pixels (larger than the window size on high-DPI screens).
  int drawableWidth() const;
  int drawableHeight() const;
  // Drawable pixels per window coordinate, for mouse positions.
  float pixelRatioX() const;
  float pixelRatioY() const;
  int windowHeight() const;
  SDL_Window* handle() const { return window_; }
  const std::string& glVersion() const { return glVersion_; }
  const std::string& glRenderer() const { return glRenderer_; }
  // Samples per pixel of the window's framebuffer (0 without multisampling).
  int multisamples() const { return multisamples_; }

 private:
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool fullscreen_ = false;
  bool videoInit_ = false;
  int windowedX_ = 0, windowedY_ = 0, windowedW_ = 0, windowedH_ = 0;  // kept on entering fullscreen
  int multisamples_ = 0;
  std::string glVersion_, glRenderer_;
};

}  // namespace kw::engine::sdl
