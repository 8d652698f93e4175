#pragma once
// The loading view: a full-screen cover that fades in and out and calls back when the
// fade is over, and a partial overlay (a translucent dim with a turning icon). At most
// one shows at a time: the cover hides the overlay, the overlay will not show over the
// cover. Every completion callback runs exactly once: when its fade ends, when a later
// request interrupts it, at once when the request changes nothing, or when the view is
// disabled or destroyed mid-fade. A callback is forgotten before it runs, so it may
// start a new fade of its own.

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/core/component.h"
#include "engine/core/type_info.h"
#include "framework/util/simple_loading_settings.h"

namespace Engine {
class CanvasGroup;
class GameObject;
class Image;
class RectTransform;
}  // namespace Engine

namespace Quillfen::Util {

class SimpleLoadingView : public Engine::Component {
 public:
  using Callback = std::function<void()>;

  // The scene parts of one mode.
  struct ScreenInfo {
    Engine::Ref<Engine::GameObject> Self;
    Engine::Ref<Engine::CanvasGroup> CanvasGroup;
    Engine::Ref<Engine::Image> Dimd;
    Engine::Ref<Engine::Image> Thumbnail;
    Engine::Ref<Engine::RectTransform> ThumbnailRtf;
    static void Reflect(Engine::StructBuilder<ScreenInfo>& t);
  };

  static void Reflect(Engine::TypeBuilder<SimpleLoadingView>& t);

  // Takes the settings (may be null) and dresses both modes with them; both start hidden.
  void Init(std::shared_ptr<const SimpleLoadingSettings> settings);
  void ShowFullOfScreen(Callback doneCallback);
  void HideFullOfScreen(Callback doneCallback);
  void ShowPartsOfScreen();
  void HidePartsOfScreen();

  bool IsVisibleFullOfScreen() const { return _isVisibleFullOfScreen; }
  bool IsVisiblePartsOfScreen() const { return _isVisiblePartsOfScreen; }
  // The cover's opacity now.
  float FullOfScreenAlpha() const;
  // The icon's angle, 0 … 360 degrees.
  float IconAngle() const { return _rotZ_partsOfScreenIcon; }
  bool IsFading() const;

  void OnDisable() override;

 private:
  // Starts the cover's fade, keeping `doneCallback` for its end; the callback of a fade it
  // interrupts is called last, once the new fade is set up.
  void StartFade(bool isShow, Callback doneCallback);
  // Ends a running fade where it is heading and calls its callback.
  void FinishFadeNow();
  float ShowDuration() const;
  float HideDuration() const;
  // `fade` numbers the fade, so an older one never ends a newer one.
  Engine::Routine Co_ChangeFullScreenAlpha(bool isShow, float duration, std::uint32_t fade);
  Engine::Routine Co_RotateIcon(float speed);
  Engine::Routine Co_HeartBeat();

  ScreenInfo _fullOfScreen;
  ScreenInfo _partsOfScreen;
  std::shared_ptr<const SimpleLoadingSettings> _settings;
  Callback _doneCallback_fullOfScreen;
  Engine::RoutineHandle _coFullOfScreen;
  Engine::RoutineHandle _coPartsOfScreen;
  float _rotZ_partsOfScreenIcon = 0;
  bool _fadeIsShow = false;
  std::uint32_t _fadeNumber = 0;
  bool _isVisibleFullOfScreen = false;
  bool _isVisiblePartsOfScreen = false;
};

}  // namespace Quillfen::Util
