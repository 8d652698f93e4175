#pragma once
// The UI toolkit at work, on a page of its own over the developer scene "ToolkitDemo"
// (a tab button shows and hides it; the scene's 3D helpers run on behind it): a coin
// counter that counts up as coins fly in (a gain every few seconds, and +25 from a
// FastButton), a snapping list of five cards with a UI particle effect clipped by the
// list's viewport, the two loading-view modes on buttons, and a panel fitted to the
// screen's safe area, whose covered edges (--safe-area) are shaded like a notch. Its
// dump section "uiToolkit" gives the counter's shown and stored values, the coins in
// flight, the live UI particles, the current card, the loading view's state and whether
// the page is shown.

#include <string>

#include "engine/core/component.h"
#include "engine/core/type_info.h"
#include "engine/ui/ui_event.h"
#include "framework/ui/currency_hud_base.h"

namespace Engine {
class Button;
class CanvasGroup;
class RectTransform;
class Text;
}  // namespace Engine

namespace Quillfen::UI {
class FastButton;
class SnapScrollView;
class UIParticle;
}  // namespace Quillfen::UI

namespace Quillfen::UI::Demo {

class UIToolkitDemo : public Engine::Component {
 public:
  static constexpr int FAST_BUTTON_COINS = 25;
  static constexpr int TIMED_COINS = 10;
  static void Reflect(Engine::TypeBuilder<UIToolkitDemo>& t);

  // The demo's wallet, shown by its coin counter.
  int Coins() const { return _coins; }
  void AddCoins(int coins, Engine::RectTransform* from);
  Engine::UIEvent<int>& OnCoinsChanged() { return _onCoinsChanged; }

  void Start() override;
  void Update() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  // Shows the toolkit's page, or hides it to show the scene behind.
  void ShowPage(bool shown);
  void ShowCover();
  void ShowSpinner();
  void FitShades();
  Engine::Routine Co_HideSpinnerLater();
  Engine::Routine Co_HideCoverLater();

  Engine::Ref<CurrencyHUDBase> _coinHUD;
  Engine::Ref<SnapScrollView> _scroll;
  Engine::Ref<FastButton> _fastButton;
  Engine::Ref<Engine::Button> _coverButton;
  Engine::Ref<Engine::Button> _spinnerButton;
  Engine::Ref<Engine::CanvasGroup> _page;
  Engine::Ref<Engine::Button> _pageButton;
  Engine::Ref<Engine::Text> _pageButtonLabel;
  bool _pageShown = false;
  Engine::Ref<UIParticle> _sparkle;
  Engine::Ref<Engine::RectTransform> _coinIcon;
  Engine::Ref<Engine::RectTransform> _timedGainFrom;
  // The shades over the screen edges outside the safe area.
  Engine::Ref<Engine::RectTransform> _shadeTop, _shadeBottom, _shadeLeft, _shadeRight;
  float _timedGainInterval = 2.5f;

  int _coins = 120;
  double _gainTimer = 0;
  Engine::UIEvent<int> _onCoinsChanged;
  bool _dumpRegistered = false;
};

// The demo's coin counter, reading the demo's wallet.
class DemoCoinHUD : public CurrencyHUDBase {
 public:
  static void Reflect(Engine::TypeBuilder<DemoCoinHUD>& t);

 protected:
  void OnDestroy_() override {}
  void Start_() override {}
  void OnAbsorbParticle_() override {}
  void PlayHaptic() override;
  void RegistEvent(const std::function<void(int)>& callback) override;
  void UnregistEvent(const std::function<void(int)>& callback) override;
  void ApplyValue_ForUI_(int /*value*/) override {}
  int GetCurrencyValue_FromUserData() override;

 private:
  Engine::Ref<UIToolkitDemo> _wallet;
  int _listener = 0;
};

}  // namespace Quillfen::UI::Demo
