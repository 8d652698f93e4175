/*
 * Runs the demo page. Start wires the buttons to coin gains, page switching and the two loading
 * views, and registers the state dump; Update adds the timed gains. Coins pass through AddCoins,
 * which sets the flight's end points and then raises the change event that DemoCoinHUD subscribes
 * to; the counter reads the stored total back from the same component. Each loading view is taken
 * down by a coroutine after a fixed delay.
 */
#include "framework/ui/demo/ui_toolkit_demo.h"

#include "engine/core/game_object.h"
#include "engine/core/json.h"
#include "engine/core/state_dump.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "engine/render/screen.h"
#include "engine/services/haptics.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "framework/ui/currency_effector.h"
#include "framework/ui/fast_button.h"
#include "framework/ui/snap_scroll_view.h"
#include "framework/ui/ui_particle.h"
#include "framework/util/coroutine_util.h"
#include "framework/util/simple_loading.h"

namespace Quillfen::UI::Demo {

namespace {
// Start registers the dump section and OnDestroy removes it under this one key, so the two must
// agree.
constexpr const char* kDumpKey = "uiToolkit";
constexpr double SPINNER_SECONDS = 1.5;
constexpr double COVER_SECONDS = 1;
}  // namespace

void UIToolkitDemo::Reflect(Engine::TypeBuilder<UIToolkitDemo>& t) {
  t.Field("_coinHUD", &UIToolkitDemo::_coinHUD);
  t.Field("_scroll", &UIToolkitDemo::_scroll);
  t.Field("_fastButton", &UIToolkitDemo::_fastButton);
  t.Field("_coverButton", &UIToolkitDemo::_coverButton);
  t.Field("_spinnerButton", &UIToolkitDemo::_spinnerButton);
  t.Field("_page", &UIToolkitDemo::_page);
  t.Field("_pageButton", &UIToolkitDemo::_pageButton);
  t.Field("_pageButtonLabel", &UIToolkitDemo::_pageButtonLabel);
  t.Field("_pageShown", &UIToolkitDemo::_pageShown);
  t.Field("_sparkle", &UIToolkitDemo::_sparkle);
  t.Field("_coinIcon", &UIToolkitDemo::_coinIcon);
  t.Field("_timedGainFrom", &UIToolkitDemo::_timedGainFrom);
  t.Field("_shadeTop", &UIToolkitDemo::_shadeTop);
  t.Field("_shadeBottom", &UIToolkitDemo::_shadeBottom);
  t.Field("_shadeLeft", &UIToolkitDemo::_shadeLeft);
  t.Field("_shadeRight", &UIToolkitDemo::_shadeRight);
  t.Field("_timedGainInterval", &UIToolkitDemo::_timedGainInterval);
  t.Field("_coins", &UIToolkitDemo::_coins);
}
ENGINE_REGISTER_COMPONENT(UIToolkitDemo);

void UIToolkitDemo::AddCoins(int coins, Engine::RectTransform* from) {
  // The end points are set before the total changes, so a listener run by the event below already
  // finds them in place. A null `from` leaves the spread point untouched.
  if (CurrencyHUDBase* hud = _coinHUD.Get()) {
    if (from) hud->SetSpreadPoint_FromUI(from->GetTransform()->Position());
    if (CurrencyEffector* fx = hud->Fx(); fx && _coinIcon)
      fx->SetAbsorbPoint_FromUI(_coinIcon->GetTransform()->Position());
  }
  // Listeners get the new total, not the gain: from 120 coins, a gain of 25 sends 145.
  _coins += coins;
  _onCoinsChanged.Invoke(_coins);
}

void UIToolkitDemo::Start() {
  // The order matters: Init measures the item width and spacing that ResetItemNormals works with,
  // and GoItemPos ignores every index until the positions exist.
  if (SnapScrollView* scroll = _scroll.Get()) {
    scroll->Init();
    scroll->ResetItemNormals();
    scroll->GoItemPos(0);
  }
  // The listeners and the dump callback hold this reference instead of `this`, and look it up on
  // each call, so one that outlives the component does nothing or reports null.
  const Engine::Ref<UIToolkitDemo> self(this);
  if (FastButton* button = _fastButton.Get())
    button->OnClick().AddListener([self] {
      if (UIToolkitDemo* demo = self.Get())
        demo->AddCoins(FAST_BUTTON_COINS, demo->_fastButton ? demo->_fastButton->GetComponent<Engine::RectTransform>() : nullptr);
    });
  if (Engine::Button* button = _coverButton.Get())
    button->OnClick().AddListener([self] {
      if (UIToolkitDemo* demo = self.Get()) demo->ShowCover();
    });
  if (Engine::Button* button = _spinnerButton.Get())
    button->OnClick().AddListener([self] {
      if (UIToolkitDemo* demo = self.Get()) demo->ShowSpinner();
    });
  if (Engine::Button* button = _pageButton.Get())
    button->OnClick().AddListener([self] {
      if (UIToolkitDemo* demo = self.Get()) demo->ShowPage(!demo->_pageShown);
    });
  // Brings the canvas group and the button label into line with the stored flag before the first
  // press.
  ShowPage(_pageShown);
  _dumpRegistered = true;
  Engine::StateDump::Register(kDumpKey, [self]() -> Engine::Json {
    const UIToolkitDemo* demo = self.Get();
    if (!demo) return nullptr;
    const CurrencyHUDBase* hud = demo->_coinHUD.Get();
    const CurrencyEffector* fx = hud ? hud->Fx() : nullptr;
    const SnapScrollView* scroll = demo->_scroll.Get();
    const UIParticle* sparkle = demo->_sparkle.Get();
    const Engine::RectTransform* content = scroll ? scroll->Content() : nullptr;
    const Engine::Rect safe = Engine::Screen::SafeArea();
    // A missing HUD gives an empty "displayed" value and a missing list gives card -1, which keeps
    // "no list" apart from card 0.
    return {{"coins", demo->_coins},
            {"displayed", hud ? Engine::Json(hud->ShownValue()) : Engine::Json()},
            {"particlesInUse", fx ? fx->UsedCount() : 0},
            {"uiParticles", sparkle ? sparkle->Mesh().size() : 0},
            {"currentCard", scroll ? scroll->ItemIndex() : -1},
            {"cards", content ? content->GetTransform()->ChildCount() : 0},
            {"loading",
             {{"fullOfScreen", Util::SimpleLoading::IsVisibleFullOfScreen()},
              {"partsOfScreen", Util::SimpleLoading::IsVisiblePartsOfScreen()}}},
            {"safeArea", {safe.x, safe.y, safe.width, safe.height}},
            {"pageShown", demo->_pageShown}};
  });
}

void UIToolkitDemo::OnDestroy() {
  // Without Start there is no section of this component's to remove, hence the flag.
  if (_dumpRegistered) Engine::StateDump::Unregister(kDumpKey);
}

void UIToolkitDemo::Update() {
  // An interval of zero or less turns the timed gains off.
  if (_timedGainInterval <= 0) return;
  _gainTimer += Engine::Time::DeltaTime();
  if (_gainTimer < _timedGainInterval) return;
  // Starting again from zero drops the overshoot, so a frame of 6 s with an interval of 2.5 s
  // brings one gain, not two.
  _gainTimer = 0;
  AddCoins(TIMED_COINS, _timedGainFrom.Get());
}

void UIToolkitDemo::LateUpdate() { FitShades(); }

void UIToolkitDemo::FitShades() {
  const Engine::Rect safe = Engine::Screen::SafeArea();
  const auto w = static_cast<float>(Engine::Screen::Width());
  const auto h = static_cast<float>(Engine::Screen::Height());
  // Pixels become fractions of the screen: a safe area with y 100 and height 1800 on a screen 2000
  // high gives bottom 0.05 and top 0.95.
  const float left = safe.x / w, right = safe.XMax() / w, bottom = safe.y / h, top = safe.YMax() / h;
  const auto fit = [](const Engine::Ref<Engine::RectTransform>& shade, Engine::Vector2 min,
                      Engine::Vector2 max) {
    if (Engine::RectTransform* rect = shade.Get()) {
      rect->SetAnchorMin(min);
      rect->SetAnchorMax(max);
    }
  };
  // The top and bottom shades span the full width and the side shades only the height between
  // them, so no corner is shaded twice. Where the safe area reaches a screen edge, that shade's
  // anchors meet and it covers no span.
  fit(_shadeTop, {0, top}, {1, 1});
  fit(_shadeBottom, {0, 0}, {1, bottom});
  fit(_shadeLeft, {0, bottom}, {left, top});
  fit(_shadeRight, {right, bottom}, {1, top});
}

void UIToolkitDemo::ShowPage(bool shown) {
  _pageShown = shown;
  // Hidden, the page only stops drawing and taking touches: its coins and cards go on.
  if (Engine::CanvasGroup* page = _page.Get()) {
    page->SetAlpha(shown ? 1.0f : 0.0f);
    page->SetInteractable(shown);
    page->SetBlocksRaycasts(shown);
  }
  if (Engine::Text* label = _pageButtonLabel.Get()) label->SetText(shown ? "3D HELPERS" : "UI TOOLKIT");
}

void UIToolkitDemo::ShowCover() {
  // A press while the cover is up is dropped, so it cannot start a second hide timer for it.
  if (Util::SimpleLoading::IsVisibleFullOfScreen()) return;
  // Covered, the scene behind could be swapped; here it is uncovered again a moment later.
  const Engine::Ref<UIToolkitDemo> self(this);
  // The hide delay starts in the callback, not at the press. If the demo is gone by then, there is
  // nothing left to run the coroutine, so the cover is lifted at once.
  Util::SimpleLoading::ShowFullOfScreen([self] {
    if (UIToolkitDemo* demo = self.Get()) demo->StartCoroutine(demo->Co_HideCoverLater());
    else Util::SimpleLoading::HideFullOfScreen(nullptr);
  });
}

Engine::Routine UIToolkitDemo::Co_HideCoverLater() {
  co_await Util::CoroutineUtil::WaitForSeconds(COVER_SECONDS);
  Util::SimpleLoading::HideFullOfScreen(nullptr);
}

void UIToolkitDemo::ShowSpinner() {
  if (Util::SimpleLoading::IsVisiblePartsOfScreen()) return;
  Util::SimpleLoading::ShowPartsOfScreen();
  // Unlike the cover, the spinner has no callback to wait for, so its delay starts right away.
  StartCoroutine(Co_HideSpinnerLater());
}

Engine::Routine UIToolkitDemo::Co_HideSpinnerLater() {
  co_await Util::CoroutineUtil::WaitForSeconds(SPINNER_SECONDS);
  Util::SimpleLoading::HidePartsOfScreen();
}

// ---- the demo's coin counter ----

void DemoCoinHUD::Reflect(Engine::TypeBuilder<DemoCoinHUD>& t) {
  t.Base<CurrencyHUDBase>();
  t.Field("_wallet", &DemoCoinHUD::_wallet);
}
ENGINE_REGISTER_COMPONENT(DemoCoinHUD);

void DemoCoinHUD::PlayHaptic() { Engine::Haptics::Play(Engine::HapticType::Selection); }

// The listener id is kept because std::function objects cannot be compared, so the callback alone
// could not identify the entry to remove.
void DemoCoinHUD::RegistEvent(const std::function<void(int)>& callback) {
  if (UIToolkitDemo* wallet = _wallet.Get()) _listener = wallet->OnCoinsChanged().AddListener(callback);
}

void DemoCoinHUD::UnregistEvent(const std::function<void(int)>& /*callback*/) {
  if (UIToolkitDemo* wallet = _wallet.Get()) wallet->OnCoinsChanged().RemoveListener(_listener);
  _listener = 0;
}

int DemoCoinHUD::GetCurrencyValue_FromUserData() {
  const UIToolkitDemo* wallet = _wallet.Get();
  return wallet ? wallet->Coins() : 0;
}

}  // namespace Quillfen::UI::Demo
