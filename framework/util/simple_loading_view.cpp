/*
 * Runs the two loading screens: a cover that fades, and a dim with an icon. Requests for the cover
 * set its visibility flag and call StartFade, whose routine moves the alpha frame by frame; a fade
 * that runs out, a view that cannot run routines and OnDisable all end in FinishFadeNow, which
 * settles the alpha and calls back. The flags hold what was last requested, not how far a fade has
 * come. While the cover is requested, calls to show or hide the dim are ignored.
 */
#include "framework/util/simple_loading_view.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace Quillfen::Util {

namespace {
// Equal to the defaults inside FullOfScreen, so a missing part fades just as one without
// durations.
constexpr float DEFAULT_DURATION = 0.25f;

// An unset handle or a destroyed object is skipped, so a template may leave parts out.
void SetActive(const Engine::Ref<Engine::GameObject>& go, bool active) {
  if (Engine::GameObject* object = go.Get()) object->SetActive(active);
}
}  // namespace

void SimpleLoadingView::ScreenInfo::Reflect(Engine::StructBuilder<ScreenInfo>& t) {
  t.Field("Self", &ScreenInfo::Self);
  t.Field("CanvasGroup", &ScreenInfo::CanvasGroup);
  t.Field("Dimd", &ScreenInfo::Dimd);
  t.Field("Thumbnail", &ScreenInfo::Thumbnail);
  t.Field("ThumbnailRtf", &ScreenInfo::ThumbnailRtf);
}

void SimpleLoadingView::Reflect(Engine::TypeBuilder<SimpleLoadingView>& t) {
  t.Field("_fullOfScreen", &SimpleLoadingView::_fullOfScreen);
  t.Field("_partsOfScreen", &SimpleLoadingView::_partsOfScreen);
}
ENGINE_REGISTER_COMPONENT(SimpleLoadingView);

void SimpleLoadingView::Init(std::shared_ptr<const SimpleLoadingSettings> settings) {
  _settings = std::move(settings);
  const SimpleLoadingSettings* s = _settings.get();
  const SimpleLoadingSettings::FullOfScreen* full = s ? s->FullOfScreenInfo() : nullptr;
  const SimpleLoadingSettings::PartsOfScreen* parts = s ? s->PartsOfScreenInfo() : nullptr;

  // Alpha goes to 0 before the cover is switched on, so the setup does not flash it; the first
  // fade also starts from this value.
  if (Engine::CanvasGroup* group = _fullOfScreen.CanvasGroup.Get()) group->SetAlpha(0);
  SetActive(_fullOfScreen.Self, true);
  if (Engine::Image* thumbnail = _fullOfScreen.Thumbnail.Get()) {
    if (full && !full->Thumbnail.empty()) {
      thumbnail->SetSprite(full->Thumbnail);
      thumbnail->GetGameObject()->SetActive(true);
    } else {
      thumbnail->GetGameObject()->SetActive(false);
    }
  }
  SetActive(_fullOfScreen.Self, false);

  if (full)
    if (Engine::Image* dimd = _fullOfScreen.Dimd.Get()) dimd->SetColor(full->DimdColor);
  SetActive(_partsOfScreen.Self, true);
  std::string icon;
  if (parts) {
    if (Engine::Image* dimd = _partsOfScreen.Dimd.Get()) dimd->SetColor(parts->DimdColor);
    icon = parts->LoadingIcon;
  }
  // An empty path keeps the template's own icon, unlike the cover's thumbnail, which is hidden in
  // that case.
  if (!icon.empty())
    if (Engine::Image* thumbnail = _partsOfScreen.Thumbnail.Get()) thumbnail->SetSprite(icon);
  SetActive(_partsOfScreen.Self, false);
}

float SimpleLoadingView::ShowDuration() const {
  const auto* full = _settings ? _settings->FullOfScreenInfo() : nullptr;
  return full ? full->Duration_show : DEFAULT_DURATION;
}

float SimpleLoadingView::HideDuration() const {
  const auto* full = _settings ? _settings->FullOfScreenInfo() : nullptr;
  return full ? full->Duration_hide : DEFAULT_DURATION;
}

float SimpleLoadingView::FullOfScreenAlpha() const {
  const Engine::CanvasGroup* group = _fullOfScreen.CanvasGroup.Get();
  return group ? group->Alpha() : 0;
}

bool SimpleLoadingView::IsFading() const {
  return Engine::Routines::IsRunning(_coFullOfScreen);
}

void SimpleLoadingView::ShowFullOfScreen(Callback doneCallback) {
  // Must come before the cover's flag is set: HidePartsOfScreen does nothing while that flag is
  // true, and the dim would stay.
  if (_isVisiblePartsOfScreen) HidePartsOfScreen();
  // A repeated request does not wait for a running fade: its callback runs at once, while the
  // first request's callback still waits for the end.
  if (_isVisibleFullOfScreen) {
    if (doneCallback) doneCallback();
    return;
  }
  // Set before the fade starts, because the callback may run inside StartFade and ask for the
  // opposite.
  _isVisibleFullOfScreen = true;
  StartFade(true, std::move(doneCallback));
}

void SimpleLoadingView::HideFullOfScreen(Callback doneCallback) {
  if (!_isVisibleFullOfScreen) {
    if (doneCallback) doneCallback();
    return;
  }
  _isVisibleFullOfScreen = false;
  StartFade(false, std::move(doneCallback));
}

// There is one fade and one pending callback at a time. A new fade stops the old one and takes its
// place; the replaced callback is called last, when the new fade's state is in place, so it may
// itself request another fade.
void SimpleLoadingView::StartFade(bool isShow, Callback doneCallback) {
  if (_coFullOfScreen) StopCoroutine(_coFullOfScreen);
  _coFullOfScreen = {};
  Callback interrupted = std::exchange(_doneCallback_fullOfScreen, nullptr);
  _doneCallback_fullOfScreen = std::move(doneCallback);
  _fadeIsShow = isShow;
  if (isShow) SetActive(_fullOfScreen.Self, true);
  const float duration = isShow ? ShowDuration() : HideDuration();
  if (IsActiveAndEnabled()) {
    // A fade that ends in its first step may call back into a new fade before the
    // handle is returned: only the newest fade's handle is kept.
    const std::uint32_t fade = ++_fadeNumber;
    const Engine::RoutineHandle handle =
        StartCoroutine(Co_ChangeFullScreenAlpha(isShow, duration, fade));
    // If fade 1 ends at once and its callback starts fade 2, then 1 != 2 here and the handle of
    // fade 2 is kept.
    if (fade == _fadeNumber) _coFullOfScreen = handle;
  } else {
    // A view that cannot run routines ends the fade at once.
    FinishFadeNow();
  }
  if (interrupted) interrupted();
}

// Alpha and active state are settled first, so the callback sees the finished screen. The callback
// leaves its member before it is called; it can then start a new fade with its own callback and is
// not called twice.
void SimpleLoadingView::FinishFadeNow() {
  if (_coFullOfScreen) StopCoroutine(_coFullOfScreen);
  _coFullOfScreen = {};
  if (Engine::CanvasGroup* group = _fullOfScreen.CanvasGroup.Get())
    group->SetAlpha(_fadeIsShow ? 1 : 0);
  if (!_fadeIsShow) SetActive(_fullOfScreen.Self, false);
  if (Callback done = std::exchange(_doneCallback_fullOfScreen, nullptr)) done();
}

Engine::Routine SimpleLoadingView::Co_ChangeFullScreenAlpha(bool isShow, float duration,
                                                            std::uint32_t fade) {
  if (isShow) SetActive(_fullOfScreen.Self, true);
  Engine::CanvasGroup* group = _fullOfScreen.CanvasGroup.Get();
  // Starts from the present alpha, so turning round midway does not jump: hiding from 0.4 over
  // 0.25 s stands at 0.2 after 0.125 s.
  const float begin = group ? group->Alpha() : 0;
  const float end = isShow ? 1 : 0;
  // With a duration of 0 the body never runs and the fade ends in its first step, without waiting
  // for a frame.
  for (double timer = 0; timer < duration;) {
    // Looked up again each round, since the group may be destroyed while the routine waits.
    if ((group = _fullOfScreen.CanvasGroup.Get()))
      group->SetAlpha(begin + (end - begin) * static_cast<float>(timer) / duration);
    co_await Engine::NextFrame{};
    timer += Engine::Time::DeltaTime();
  }
  // A newer fade owns the shared state by now; finishing here would end that one early.
  if (fade != _fadeNumber) co_return;
  // Cleared first so that FinishFadeNow does not stop the routine it is called from.
  _coFullOfScreen = {};
  FinishFadeNow();
}

// Both tests are needed: a fade without a callback shows only in its handle, and one whose routine
// has already stopped only in its pending callback.
void SimpleLoadingView::OnDisable() {
  // Routines stop with the view: a fade cut off here still ends, and calls back, once.
  if (IsFading() || _doneCallback_fullOfScreen) FinishFadeNow();
  if (_coPartsOfScreen) StopCoroutine(_coPartsOfScreen);
  _coPartsOfScreen = {};
}

void SimpleLoadingView::ShowPartsOfScreen() {
  if (_isVisibleFullOfScreen || _isVisiblePartsOfScreen) return;
  _isVisiblePartsOfScreen = true;
  SetActive(_partsOfScreen.Self, true);
  // Angle, scale and rotation start over, so the icon is upright each time the dim appears.
  _rotZ_partsOfScreenIcon = 0;
  if (Engine::RectTransform* icon = _partsOfScreen.ThumbnailRtf.Get()) {
    icon->GetTransform()->SetLocalScale({1, 1, 1});
    icon->GetTransform()->SetLocalRotation(Engine::Quaternion(1, 0, 0, 0));
  }
  const auto* parts = _settings ? _settings->PartsOfScreenInfo() : nullptr;
  // The dim is already on at this point; without settings or running routines it simply shows a
  // still icon.
  if (!parts || !IsActiveAndEnabled()) return;
  switch (parts->DirectingStyle) {
    case SimpleLoadingSettings::EPartsOfScreenIconDirectingStyle::Rotation:
      _coPartsOfScreen = StartCoroutine(Co_RotateIcon(parts->DirectingSpeed));
      break;
    case SimpleLoadingSettings::EPartsOfScreenIconDirectingStyle::HeartBeat:
      _coPartsOfScreen = StartCoroutine(Co_HeartBeat());
      break;
  }
}

void SimpleLoadingView::HidePartsOfScreen() {
  if (_isVisibleFullOfScreen || !_isVisiblePartsOfScreen) return;
  _isVisiblePartsOfScreen = false;
  if (_coPartsOfScreen) StopCoroutine(_coPartsOfScreen);
  _coPartsOfScreen = {};
  SetActive(_partsOfScreen.Self, false);
}

Engine::Routine SimpleLoadingView::Co_RotateIcon(float speed) {
  for (;;) {
    if (!_partsOfScreen.ThumbnailRtf) co_return;
    co_await Engine::NextFrame{};
    // Fetched after the wait, as the icon may have gone in the meantime.
    Engine::RectTransform* icon = _partsOfScreen.ThumbnailRtf.Get();
    if (!icon) co_return;
    // Clockwise for a positive speed, kept within one turn.
    _rotZ_partsOfScreenIcon = std::fmod(
        _rotZ_partsOfScreenIcon - static_cast<float>(Engine::Time::DeltaTime()) * speed * 360,
        360.0f);
    // fmod keeps the sign: at speed 1 a 0.1 s frame turns 0 into -36, which becomes 324 here.
    if (_rotZ_partsOfScreenIcon < 0) _rotZ_partsOfScreenIcon += 360;
    // A hair below 0 comes back as 360 itself in float.
    if (_rotZ_partsOfScreenIcon >= 360) _rotZ_partsOfScreenIcon = 0;
    icon->GetTransform()->SetLocalEulerAngles({0, 0, _rotZ_partsOfScreenIcon});
  }
}

Engine::Routine SimpleLoadingView::Co_HeartBeat() {
  co_await Engine::NextFrame{};
}

}  // namespace Quillfen::Util
