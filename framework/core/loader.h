#pragma once
// The logo and loading scene's component: shows the maker's logo (beside a partner's
// when the build names one), fades it, fills a loading bar under a random loading tip
// while the application object starts, loads the next scene (input blocked meanwhile),
// runs the bar to full and then removes itself and announces that loading is complete.
//
// The bar's size is start + (end - start) * f with f = 1 - timer / 5 held to [0, 1]: the
// timer starts at 5 and runs down with the frame time while the app starts, five times
// as fast once the next scene is requested.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/type_info.h"
#include "engine/math/math_types.h"

namespace Engine {
class Animator;
class CanvasGroup;
class GameObject;
class Image;
class RectTransform;
}  // namespace Engine

namespace Quillfen::Core {

class Loader final : public Engine::Component {
 public:
  static void Reflect(Engine::TypeBuilder<Loader>& t);

  static constexpr double BAR_SECONDS = 5;
  static constexpr float BAR_START_WIDTH = 15;
  static constexpr double LOGO_SECONDS = 1;
  static constexpr double STALL_WARNING_SECONDS = 30;

  // One logo: its animator, its main image and images that repeat it (shadows, copies).
  struct LogoInfo {
    Engine::Ref<Engine::Animator> _animator;
    Engine::Ref<Engine::Image> _mainLogo;
    std::vector<Engine::Ref<Engine::Image>> _subLogos;
    static void Reflect(Engine::StructBuilder<LogoInfo>& t);
  };
  struct LogoQuillfenOnly {
    Engine::Ref<Engine::CanvasGroup> _canvasGroup;
    LogoInfo _quillfen;
    static void Reflect(Engine::StructBuilder<LogoQuillfenOnly>& t);
  };
  struct LogoWithPartner {
    Engine::Ref<Engine::CanvasGroup> _canvasGroup;
    LogoInfo _quillfen;
    LogoInfo _partner;
    static void Reflect(Engine::StructBuilder<LogoWithPartner>& t);
  };

  // Raised once when loading completes. A listener added afterwards runs at once.
  class LoadCompleteEvent {
   public:
    void AddListener(std::function<void()> listener);
    void RemoveAllListeners() { _listeners.clear(); }

   private:
    friend class Loader;
    void Raise();
    std::vector<std::function<void()>> _listeners;
  };

  // Build index of the scene loaded after the logo; may be changed before the load.
  static inline int NextSceneIdx = 1;
  static bool IsDone() { return _isDone; }
  static LoadCompleteEvent& OnLoadComplete() { return _onLoadComplete; }
  // The loader at work, or null.
  static const Loader* Current() { return _current.Get(); }

  void Start() override;
  void OnDestroy() override;

  // How far the bar has filled (0 … 1), for the state dump.
  float BarFill() const { return _fill; }
  // The tip shown (its index in the list), or -1.
  int TipIndex() const { return _tipIndex; }
  // Forgets the completion (tests, a new run).
  static void ResetStatics();

 private:
  Engine::Routine Co_Start();
  Engine::Routine CO_Loading(Engine::Ref<Engine::CanvasGroup> logoCanvasGroup,
                             std::vector<Engine::Ref<Engine::Animator>> animators);
  // Sets the bar for the timer's value.
  void ResizeBar(double timer);
  static void ShowPartnerLogo(const std::string& sprite, const LogoInfo& logo);

  static inline bool _isDone = false;
  static inline LoadCompleteEvent _onLoadComplete;
  static inline Engine::Ref<Loader> _current;

  Engine::Ref<Engine::RectTransform> _loadingGauge;
  Engine::Ref<Engine::GameObject> _bar;
  Engine::Ref<Engine::Image> _loadingMessage;
  std::vector<std::string> _loadingMessageSprites;
  LogoQuillfenOnly _logoQuillfenOnly;
  LogoWithPartner _logoWithParnter;

  Engine::Vector2 _start{0, 0}, _end{0, 0};
  float _fill = 0;
  int _tipIndex = -1;
  bool _blockedInput = false;
  bool _loaded = false;  // the next scene is in place and the bar full
};

}  // namespace Quillfen::Core
