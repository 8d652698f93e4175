/*
 * Toggles the scenery between two looks by switching the buildings and the space backdrop at once
 * and blending three sky colours over several frames. Init has to run before the first switch,
 * because it captures the normal colours that both the blend and Release write back. The
 * _isDestroy flag links Release to running blends: they see it when they next resume and stop
 * without writing again.
 */
#include "game/ingame/bg_change_helper.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"

namespace Zephlor::InGame {
namespace {

const int ANIM_IS_SHOW = Engine::Animator::StringToHash("IsShow");
constexpr std::string_view kSkyColor = "_SkyColor";
constexpr std::string_view kHorizonColor = "_HorizonColor";
constexpr std::string_view kGroundColor = "_GroundColor";

}  // namespace

// The captured normal colours and the two flags are not registered, as they are set at run time.
void BGChangeHelper::Reflect(Engine::TypeBuilder<BGChangeHelper>& t) {
  t.Field("_universeAnim", &BGChangeHelper::_universeAnim);
  t.Field("_buildingsAnim", &BGChangeHelper::_buildingsAnim);
  t.Field("_usedBGMaterial", &BGChangeHelper::_usedBGMaterial);
  t.Field("_universeSkyColor", &BGChangeHelper::_universeSkyColor);
  t.Field("_universeHorizonColor", &BGChangeHelper::_universeHorizonColor);
  t.Field("_universeGroundColor", &BGChangeHelper::_universeGroundColor);
  t.Field("_changeDuration", &BGChangeHelper::_changeDuration);
}
ENGINE_REGISTER_COMPONENT(BGChangeHelper);

void BGChangeHelper::Init() {
  _isDestroy = false;
  if (!_usedBGMaterial) {
    Engine::Debug::LogWarning("[BGChangeHelper - Init] usedBGMaterial 이 널입니다.");
    return;
  }
  // The material must show its normal look at this point; universe colours left on it would be
  // captured as the normal ones.
  _normalSkyColor = _usedBGMaterial->GetColor(kSkyColor);
  _normalHorizonColor = _usedBGMaterial->GetColor(kHorizonColor);
  _normalGroundColor = _usedBGMaterial->GetColor(kGroundColor);
}

void BGChangeHelper::ChangeBackGround() {
  StartCoroutine(Co_ChangeBackGround());
}

void BGChangeHelper::Release() {
  // A blend still waiting for its next frame cannot undo this write, since it tests _isDestroy
  // before each further write.
  WriteColors(_normalSkyColor, _normalHorizonColor, _normalGroundColor);
  _isDestroy = true;
}

void BGChangeHelper::WriteColors(Engine::Color sky, Engine::Color horizon,
                                 Engine::Color ground) const {
  if (!_usedBGMaterial) return;
  _usedBGMaterial->SetColor(kSkyColor, sky);
  _usedBGMaterial->SetColor(kHorizonColor, horizon);
  _usedBGMaterial->SetColor(kGroundColor, ground);
}

Engine::Routine BGChangeHelper::Co_ChangeBackGround() {
  double elapsed = 0;
  if (Engine::Animator* buildings = _buildingsAnim.Get()) {
    // The flag still holds the old look here, which is the value the buildings need: leaving the
    // normal look it is false and hides them, coming back it is true and shows them. The backdrop
    // needs the new value, so the flip has to stay between the two.
    buildings->SetBool(ANIM_IS_SHOW, _isUniverse);
    buildings->GetGameObject()->SetActive(_isUniverse);
  }
  _isUniverse = !_isUniverse;
  if (Engine::Animator* universe = _universeAnim.Get())
    universe->GetGameObject()->SetActive(_isUniverse);

  // The colours of both looks are taken now: a second switch during this blend runs
  // its own blend from the same two looks.
  const bool toUniverse = _isUniverse;
  const auto write = [&](float t) {
    const auto blend = [&](Engine::Color normal, Engine::Color universe) {
      return toUniverse ? Engine::Color::Lerp(normal, universe, t)
                        : Engine::Color::Lerp(universe, normal, t);
    };
    WriteColors(blend(_normalSkyColor, _universeSkyColor),
                blend(_normalHorizonColor, _universeHorizonColor),
                blend(_normalGroundColor, _universeGroundColor));
  };
  // Sums of frame times fall a hair short of round figures: 30 × 1/60 ends a 0.5 s blend.
  while (elapsed + Engine::Time::kEpsilon < _changeDuration && !_isDestroy) {
    // With a duration of 0.5, an elapsed time of 0.25 writes the halfway colours. A duration of 0
    // never enters the loop, so there is no division by zero and the final look is written at
    // once.
    write(static_cast<float>(elapsed / _changeDuration));
    co_await Engine::NextFrame{};
    elapsed += Engine::Time::DeltaTime();
  }
  // The last frame of the blend shows the look it blends to, not one step short of it.
  if (!_isDestroy) write(1);
}

}  // namespace Zephlor::InGame
