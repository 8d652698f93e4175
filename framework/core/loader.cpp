/*
 * Runs the start-up sequence as two nested coroutines: Start launches Co_Start, which picks the
 * logo layout and awaits CO_Loading for the timed steps. CO_Loading reports success through
 * _loaded; only then does Co_Start set _isDone, raise the event and destroy the object. The timer
 * drives the bar through ResizeBar and is carried from the waiting loop into the final fast one.
 * Completion, listeners, the next scene's index and the current loader are static, so other code
 * can reach them without holding the component, and they outlive it until ResetStatics.
 */
#include "framework/core/loader.h"

#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/assets/texture_2d.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "framework/buildtools/build_setting.h"
#include "framework/core/app.h"
#include "framework/util/coroutine_util.h"

namespace Quillfen::Core {

// The strings are keys separate from the C++ names, so renaming a member does not change its key.
void Loader::LogoInfo::Reflect(Engine::StructBuilder<LogoInfo>& t) {
  t.Field("_animator", &LogoInfo::_animator);
  t.Field("_mainLogo", &LogoInfo::_mainLogo);
  t.Field("_subLogos", &LogoInfo::_subLogos);
}

void Loader::LogoQuillfenOnly::Reflect(Engine::StructBuilder<LogoQuillfenOnly>& t) {
  t.Field("_canvasGroup", &LogoQuillfenOnly::_canvasGroup);
  t.Field("_quillfen", &LogoQuillfenOnly::_quillfen);
}

void Loader::LogoWithPartner::Reflect(Engine::StructBuilder<LogoWithPartner>& t) {
  t.Field("_canvasGroup", &LogoWithPartner::_canvasGroup);
  t.Field("_quillfen", &LogoWithPartner::_quillfen);
  t.Field("_partner", &LogoWithPartner::_partner);
}

void Loader::Reflect(Engine::TypeBuilder<Loader>& t) {
  t.Field("_loadingGauge", &Loader::_loadingGauge);
  t.Field("_bar", &Loader::_bar);
  t.Field("_loadingMessage", &Loader::_loadingMessage);
  t.Field("_loadingMessageSprites", &Loader::_loadingMessageSprites);
  t.Field("_logoQuillfenOnly", &Loader::_logoQuillfenOnly);
  t.Field("_logoWithParnter", &Loader::_logoWithParnter);
}
ENGINE_REGISTER_COMPONENT(Loader);

void Loader::LoadCompleteEvent::AddListener(std::function<void()> listener) {
  // An empty function is dropped here, because calling one would throw std::bad_function_call in
  // Raise.
  if (!listener) return;
  if (_isDone) {
    listener();
    return;
  }
  _listeners.push_back(std::move(listener));
}

void Loader::LoadCompleteEvent::Raise() {
  // Listeners may add listeners; those run at once, since loading is done by now.
  std::vector<std::function<void()>> listeners;
  // The swap empties the stored list, so a listener that calls RemoveAllListeners does not disturb
  // the loop below.
  listeners.swap(_listeners);
  for (const auto& listener : listeners) listener();
}

void Loader::ResetStatics() {
  NextSceneIdx = 1;
  _isDone = false;
  _onLoadComplete.RemoveAllListeners();
  _current.Reset();
}

void Loader::Start() {
  _current = this;
  StartCoroutine(Co_Start());
}

void Loader::OnDestroy() {
  // Another loader may have taken over _current since; its entry must stay.
  if (_current.Get() == this) _current.Reset();
  // Covers a loader destroyed between blocking and unblocking. The flag makes sure that it lifts
  // only a block it set itself.
  if (_blockedInput) Engine::EventSystem::SetBlocked(false);
}

namespace {

// Sets both the active state and the alpha, so a group that was saved transparent in the scene
// still appears.
void ShowGroup(const Engine::Ref<Engine::CanvasGroup>& group, bool shown) {
  Engine::CanvasGroup* canvasGroup = group.Get();
  if (canvasGroup == nullptr) return;
  canvasGroup->GetGameObject()->SetActive(shown);
  canvasGroup->SetAlpha(shown ? 1 : 0);
}

// Puts `sprite` into `image` at the sprite's own size.
void SetSpriteAtNativeSize(Engine::Image* image, const std::string& sprite) {
  if (image == nullptr) return;
  image->SetSprite(sprite);
  // When the texture cannot be loaded, the image keeps the size it had.
  const auto texture = Engine::Texture2D::Load(sprite);
  auto* rect = image->GetComponent<Engine::RectTransform>();
  if (texture && rect != nullptr)
    rect->SetSizeDelta({static_cast<float>(texture->Width()), static_cast<float>(texture->Height())});
}

}  // namespace

void Loader::ShowPartnerLogo(const std::string& sprite, const LogoInfo& logo) {
  SetSpriteAtNativeSize(logo._mainLogo.Get(), sprite);
  for (const auto& sub : logo._subLogos) SetSpriteAtNativeSize(sub.Get(), sprite);
}

Engine::Routine Loader::Co_Start() {
  // The coroutine still has to fill the bar and unblock input after the scene change, so its
  // object must survive that change.
  Engine::DontDestroyOnLoad(GetGameObject());
  std::vector<Engine::Ref<Engine::Animator>> animators;
  Engine::Ref<Engine::CanvasGroup> logoGroup;
  const std::string& partner = BuildTools::BuildSetting::PartnerLogo();
  if (partner.empty()) {
    ShowGroup(_logoQuillfenOnly._canvasGroup, true);
    ShowGroup(_logoWithParnter._canvasGroup, false);
    animators.push_back(_logoQuillfenOnly._quillfen._animator);
    logoGroup = _logoQuillfenOnly._canvasGroup;
  } else {
    ShowGroup(_logoQuillfenOnly._canvasGroup, false);
    ShowGroup(_logoWithParnter._canvasGroup, true);
    ShowPartnerLogo(partner, _logoWithParnter._partner);
    animators.push_back(_logoWithParnter._quillfen._animator);
    animators.push_back(_logoWithParnter._partner._animator);
    logoGroup = _logoWithParnter._canvasGroup;
  }
  co_await CO_Loading(logoGroup, std::move(animators));
  // Here the event is not raised and the object is not destroyed.
  if (!_loaded) co_return;  // the next scene could not be loaded

  // Done first, so that a listener added while the others run runs at once.
  _isDone = true;
  _onLoadComplete.Raise();
  Engine::Destroy(GetGameObject());
}

// With an end width of 415, a timer of 5 gives f = 0 and width 15, 2.5 gives 0.5 and 215, and 0 or
// less gives 415. _fill is set even without a gauge, so BarFill still follows the timer.
void Loader::ResizeBar(double timer) {
  Engine::RectTransform* gauge = _loadingGauge.Get();
  _fill = static_cast<float>(std::clamp(1 - timer / BAR_SECONDS, 0.0, 1.0));
  if (gauge != nullptr) gauge->SetSizeDelta(_start + (_end - _start) * _fill);
}

Engine::Routine Loader::CO_Loading(Engine::Ref<Engine::CanvasGroup> logoCanvasGroup,
                                   std::vector<Engine::Ref<Engine::Animator>> animators) {
  // 1. The bar's two sizes.
  double timer = BAR_SECONDS;
  if (Engine::RectTransform* gauge = _loadingGauge.Get()) {
    // The full size is the one the gauge has in the scene, so it must be read before the first
    // ResizeBar. Both sizes share the height, which leaves only the width to change.
    _end = gauge->SizeDelta();
    _start = {BAR_START_WIDTH, _end.y};
  }
  co_await Engine::NextFrame{};

  // 2. The logo's animation.
  for (const auto& animator : animators)
    if (Engine::Animator* a = animator.Get()) a->Play("Logo");
  co_await Util::CoroutineUtil::WaitForSeconds(LOGO_SECONDS);

  // 3. The fade.
  for (double p = 0; p <= 1;) {
    // The fade takes about one second of frame time. The last step can pass 1: p = 0.99 plus 0.02
    // gives an alpha of -0.01, which is set to exactly 0 in step 4.
    p += Engine::Time::DeltaTime();
    if (Engine::CanvasGroup* group = logoCanvasGroup.Get())
      group->SetAlpha(static_cast<float>(1 - p));
    co_await Engine::NextFrame{};
  }

  // 4. The bar and one tip.
  if (Engine::GameObject* bar = _bar.Get()) bar->SetActive(true);
  // This plain pointer is used only up to the next co_await; across frames the code asks the Ref
  // again.
  Engine::Image* message = _loadingMessage.Get();
  if (message != nullptr) message->GetGameObject()->SetActive(false);
  if (!_loadingMessageSprites.empty()) {
    const int index = Engine::Random::Range(0, static_cast<int>(_loadingMessageSprites.size()));
    // An empty entry in the list means no tip: the image stays hidden and _tipIndex stays -1.
    if (message != nullptr && !_loadingMessageSprites[index].empty()) {
      SetSpriteAtNativeSize(message, _loadingMessageSprites[index]);
      message->GetGameObject()->SetActive(true);
      _tipIndex = index;
    }
  }
  if (Engine::CanvasGroup* group = logoCanvasGroup.Get()) group->SetAlpha(0);

  // 5. Waiting for the app, the bar creeping to full.
  double fullFor = 0;
  bool warned = false;
  while (!App::IsInitialized()) {
    timer -= Engine::Time::DeltaTime();
    ResizeBar(timer);
    // Counting starts once the bar is full, so the warning comes about 35 s into this wait when
    // both clocks run alike. It is logged once and the wait goes on. An app that is already
    // initialised skips the loop, leaving the timer at 5.
    if (timer <= 0) fullFor += Engine::Time::UnscaledDeltaTime();
    if (fullFor >= STALL_WARNING_SECONDS && !warned) {
      warned = true;
      Engine::Debug::LogWarning("[Loader - CO_Loading] the app has not finished starting after " +
                                std::to_string(static_cast<int>(STALL_WARNING_SECONDS)) +
                                " s with a full bar");
    }
    co_await Engine::NextFrame{};
  }

  // 6. The next scene, with input blocked until it is in place.
  Engine::EventSystem::SetBlocked(true);
  _blockedInput = true;
  // NextSceneIdx is read here, so a change made during the logo or the wait still counts.
  if (!Engine::SceneManager::LoadScene(NextSceneIdx)) {
    Engine::Debug::LogError("[Loader - CO_Loading] the scene at build index " +
                            std::to_string(NextSceneIdx) + " cannot be loaded");
    co_return;
  }

  // 7. The rest of the bar at five times the speed. The load happens at the end of this
  // frame; input comes back once the new scene is in place.
  const auto unblock = [this] {
    // Called after each later frame, but the flag lets it act once, so it does not undo a block
    // set by other code afterwards.
    if (!_blockedInput) return;
    Engine::EventSystem::SetBlocked(false);
    _blockedInput = false;
  };
  // A timer still at 5 needs about one second here.
  while (timer > 0) {
    timer -= 5 * Engine::Time::DeltaTime();
    ResizeBar(timer);
    co_await Engine::NextFrame{};
    unblock();
  }
  // If the timer had already run out, the loop was skipped, and this wait gives the load its frame
  // before input returns.
  ResizeBar(0);
  co_await Engine::NextFrame{};
  unblock();
  _loaded = true;
}

}  // namespace Quillfen::Core
