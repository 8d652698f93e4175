#include "engine/render/window.h"

#include <SDL.h>

#include <cstdlib>
#include <string>

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/render/gl_renderer.h"
#include "engine/render/graphics.h"
#include "engine/render/screen.h"

namespace Engine {
namespace {

KeyCode KeyOf(SDL_Keycode key) {
  if (key >= SDLK_0 && key <= SDLK_9)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (key - SDLK_0));
  if (key >= SDLK_a && key <= SDLK_z)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (key - SDLK_a));
  if (key >= SDLK_F1 && key <= SDLK_F12)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (key - SDLK_F1));
  switch (key) {
    case SDLK_SPACE:
      return KeyCode::Space;
    case SDLK_RETURN:
      return KeyCode::Return;
    case SDLK_ESCAPE:
      return KeyCode::Escape;
    case SDLK_BACKSPACE:
      return KeyCode::Backspace;
    case SDLK_TAB:
      return KeyCode::Tab;
    case SDLK_LEFT:
      return KeyCode::LeftArrow;
    case SDLK_RIGHT:
      return KeyCode::RightArrow;
    case SDLK_UP:
      return KeyCode::UpArrow;
    case SDLK_DOWN:
      return KeyCode::DownArrow;
    default:
      return KeyCode::None;
  }
}

}  // namespace

Window::Window() = default;

Window::~Window() {
  Close();
}

bool Window::Open(const Options& options, std::string& error) {
  Close();
  // Touch input arrives as finger events; SDL's mouse copies of them would count twice.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
#ifdef __EMSCRIPTEN__
  // The page's canvas is the display.
  const bool display = true;
#else
  const bool display = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
#endif
  if (!display && !options.hidden) {
    error = "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
    return false;
  }
  // A hidden window needs no display: SDL's off-screen driver draws through EGL
  // without one.
  if (!display) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    setenv("EGL_PLATFORM", "surfaceless", 0);
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("no display (") + SDL_GetError() + ")";
    return false;
  }
  // One load of the OpenGL driver that is never undone: it stays for the program's
  // life rather than being unloaded with each window (leak checks could not name
  // its allocations once it is gone).
  static const bool driverLoaded = SDL_GL_LoadLibrary(nullptr) == 0;
  if (!driverLoaded) {
    error = std::string("no OpenGL driver (") + SDL_GetError() + ")";
    return false;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                      options.es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, options.es ? 0 : 3);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_RESIZABLE;
  _window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             options.width, options.height, flags);
  if (!_window) {
    error = std::string("cannot open a window (") + SDL_GetError() + ")";
    Close();
    return false;
  }
  _context = SDL_GL_CreateContext(_window);
  if (!_context) {
    error =
        std::string(options.es ? "no OpenGL ES 3.0 context (" : "no OpenGL 3.3 core context (") +
        SDL_GetError() + ")";
    Close();
    return false;
  }
  SDL_GL_MakeCurrent(_window, _context);
#ifndef __EMSCRIPTEN__
  // The game loop paces frames itself (a browser paces them by its animation frames).
  SDL_GL_SetSwapInterval(0);
#endif
  GlRenderer::Options gl;
  gl.offscreen = options.hidden;
  gl.es = options.es;
  gl.renderScale = options.renderScale;
  gl.swap = [this] { SDL_GL_SwapWindow(_window); };
  _renderer = std::make_unique<GlRenderer>(gl);
  if (!_renderer->Init()) {
    error = "the OpenGL shaders do not build (see the log)";
    Close();
    return false;
  }
  if (!options.hidden) UpdateScreenSize();
  Graphics::SetRenderer(_renderer.get());
  return true;
}

void Window::Close() {
  if (_renderer) {
    if (&Graphics::Current() == _renderer.get()) Graphics::SetRenderer(nullptr);
    _renderer.reset();  // with the context still current
  }
  if (_context) SDL_GL_DeleteContext(_context);
  _context = nullptr;
  if (_window) SDL_DestroyWindow(_window);
  _window = nullptr;
  // The video subsystem stays up for the rest of the program: shutting it down
  // unloads the OpenGL driver, whose own small allocations then look leaked.
}

void Window::ToggleFullscreen() {
  if (!_window) return;
  const bool full = (SDL_GetWindowFlags(_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  SDL_SetWindowFullscreen(_window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  UpdateScreenSize();
}

void Window::UpdateScreenSize() {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(_window, &w, &h);
  if (w != Screen::Width() || h != Screen::Height()) Screen::SetSize(w, h);
}

Vector2 Window::ToScreen(float x, float y) const {
  int pw = 1, ph = 1;
  SDL_GetWindowSize(_window, &pw, &ph);
  const float sx = static_cast<float>(Screen::Width()) / static_cast<float>(pw > 0 ? pw : 1);
  const float sy = static_cast<float>(Screen::Height()) / static_cast<float>(ph > 0 ? ph : 1);
  return {x * sx, static_cast<float>(Screen::Height()) - y * sy};
}

void Window::PollInput() {
  if (_feedsInput) Input::BeginFrame();
  if (!_window) return;
  SDL_Event event;
  while (SDL_PollEvent(&event))
    HandleEvent(event);
}

void Window::HandleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      Application::Quit(0);
      break;
    case SDL_WINDOWEVENT:
      // Losing focus or being minimised pauses the app; coming back resumes it.
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
          event.window.event == SDL_WINDOWEVENT_MINIMIZED)
        Application::NotifyPause(true);
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ||
          event.window.event == SDL_WINDOWEVENT_RESTORED)
        Application::NotifyPause(false);
      if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
          event.window.event == SDL_WINDOWEVENT_RESIZED)
        UpdateScreenSize();
      break;
    case SDL_KEYDOWN:
      if (event.key.repeat) break;
      if (event.key.keysym.sym == SDLK_F11) ToggleFullscreen();
      if (!_feedsInput) break;
      if (const KeyCode key = KeyOf(event.key.keysym.sym); key != KeyCode::None)
        Input::KeyDown(key);
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (_feedsInput && event.button.which != SDL_TOUCH_MOUSEID &&
          event.button.button == SDL_BUTTON_LEFT)
        Input::PointerDown(
            ToScreen(static_cast<float>(event.button.x), static_cast<float>(event.button.y)));
      break;
    case SDL_MOUSEBUTTONUP:
      if (_feedsInput && event.button.which != SDL_TOUCH_MOUSEID &&
          event.button.button == SDL_BUTTON_LEFT)
        Input::PointerUp(
            ToScreen(static_cast<float>(event.button.x), static_cast<float>(event.button.y)));
      break;
    case SDL_MOUSEMOTION:
      if (_feedsInput && event.motion.which != SDL_TOUCH_MOUSEID)
        Input::PointerMove(
            ToScreen(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)));
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      if (!_feedsInput) break;
      // Finger positions run 0 … 1 across the window, from the top-left.
      const Vector2 p{event.tfinger.x * static_cast<float>(Screen::Width()),
                      (1.0f - event.tfinger.y) * static_cast<float>(Screen::Height())};
      const auto id = static_cast<long long>(event.tfinger.fingerId);
      if (event.type == SDL_FINGERDOWN) {
        ++_fingers;
        if (_primaryFinger < 0) {
          _primaryFinger = id;
          Input::PointerDown(p);
        }
      } else if (event.type == SDL_FINGERUP) {
        _fingers = _fingers > 0 ? _fingers - 1 : 0;
        if (id == _primaryFinger) {
          _primaryFinger = -1;
          Input::PointerUp(p);
        }
      } else if (id == _primaryFinger) {
        Input::PointerMove(p);
      }
      Input::SetTouchCount(_fingers);
      break;
    }
    default:
      break;
  }
}

}  // namespace Engine

// For leak-checking builds: SDL's video start opens the session bus connection,
// which the bus library keeps for the life of the program.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\n";
}
