#pragma once
// The game's window: SDL2 with an OpenGL 3.3 core context, portrait by default,
// resizable, F11 for full screen, sized in drawable pixels on high-DPI screens. As a
// runtime system it feeds each frame's mouse, touch and key events into Input, keeps
// Screen at the drawable size and asks the program to quit when the window closes.
// While open, its OpenGL renderer is the current renderer.

#include <memory>
#include <string>

#include "engine/core/runtime.h"
#include "engine/math/math_types.h"

struct SDL_Window;
union SDL_Event;

namespace Engine {

class GlRenderer;

class Window final : public RuntimeSystem {
 public:
  struct Options {
    int width = 540, height = 960;  // in screen points
    std::string title = "Runner";
    // Never shown; the picture is drawn into a framebuffer of Screen's size
    // (captures of headless runs).
    bool hidden = false;
    // An OpenGL ES 3.0 context instead of desktop OpenGL 3.3 (phones; a check of the
    // shaders' ES form on the desktop).
    bool es = false;
    // The 3D scene is drawn at this share of the window's width and height and stretched
    // to fill it; the interface is drawn at the window's full size, sharp. The default
    // draws the scene at full size: on the software renderer the stretch costs more than
    // the smaller scene saves (at 1080 x 1920, 0.75 is about 8 % slower).
    float renderScale = 1;
  };

  Window();
  ~Window() override;
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Opens the window; false with a one-line reason when there is no display or no
  // usable OpenGL.
  bool Open(const Options& options, std::string& error);
  void Close();
  bool IsOpen() const { return _window != nullptr; }
  void ToggleFullscreen();
  // Whether the pointer, touch and key events feed Input (default). Off, the window
  // still handles closing, resizing and F11, and another source feeds Input.
  void SetFeedsInput(bool feeds) { _feedsInput = feeds; }

  void PollInput() override;

 private:
  void UpdateScreenSize();
  void HandleEvent(const SDL_Event& event);
  // A window position in points to screen pixels from the bottom-left corner.
  Vector2 ToScreen(float x, float y) const;

  SDL_Window* _window = nullptr;
  void* _context = nullptr;
  std::unique_ptr<GlRenderer> _renderer;
  // The finger that acts as the primary pointer, and the fingers down.
  long long _primaryFinger = -1;
  int _fingers = 0;
  bool _feedsInput = true;
};

}  // namespace Engine
