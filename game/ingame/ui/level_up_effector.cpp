#include "game/ingame/ui/level_up_effector.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "engine/ui/text.h"
#include "framework/util/object_pool.h"

namespace Zephlor::InGame::UI {
namespace {

// Copies made when the interface wakes, for the most texts of a kind a stage shows at
// once; a pool that runs short makes another copy.
constexpr std::array<int, 4> kPoolSizes{6, 3, 2, 2};

}  // namespace

void LevelUpEffector::Reflect(Engine::TypeBuilder<LevelUpEffector>& t) {
  t.Field("_upEffectTextOrigin", &LevelUpEffector::_upEffectTextOrigin);
  t.Field("_downEffectTextOrigin", &LevelUpEffector::_downEffectTextOrigin);
  t.Field("_speedUpEffectTextOrigin", &LevelUpEffector::_speedUpEffectTextOrigin);
  t.Field("_speedDownEffectTextOrigin", &LevelUpEffector::_speedDownEffectTextOrigin);
  t.Field("_effectPoint", &LevelUpEffector::_effectPoint);
  t.Field("_effectScaleMultiplyer", &LevelUpEffector::_effectScaleMultiplyer);
}
ENGINE_REGISTER_COMPONENT(LevelUpEffector);

LevelUpEffector::LevelUpEffector() = default;
LevelUpEffector::~LevelUpEffector() = default;

void LevelUpEffector::Awake() {
  Engine::Transform* point = _effectPoint.Get();
  if (!point) return;
  int shownAtOnce = 0;
  for (int kind = 0; kind < kKinds; ++kind) {
    const std::shared_ptr<const Engine::Template>& origin = Origin(static_cast<Kind>(kind));
    if (!origin) continue;
    const int size = kPoolSizes[static_cast<std::size_t>(kind)];
    _pools[static_cast<std::size_t>(kind)] =
        std::make_unique<Pool>(origin, Engine::Ref<Engine::Transform>(point), size);
    shownAtOnce += size;
  }
  _shown.reserve(static_cast<std::size_t>(shownAtOnce) * 2);
}

void LevelUpEffector::Update() {
  // A text goes at the end of the frame in which its time is over, as a timed
  // destruction would: the ones whose time was over at the end of the last frame go now,
  // before anything is drawn again.
  const long long frame = Engine::Time::FrameCount();
  const double ended = frame == _lastUpdateFrame + 1
                           ? _lastFrameTime
                           : Engine::Time::GetTime() - Engine::Time::DeltaTime();
  std::erase_if(_shown, [&](const Shown& shown) {
    if (shown.due > ended + Engine::Time::kEpsilon) return false;
    if (Pool* pool = _pools[static_cast<std::size_t>(shown.kind)].get()) pool->Return(shown.copy);
    return true;
  });
  _lastUpdateFrame = frame;
  _lastFrameTime = Engine::Time::GetTime();
}

void LevelUpEffector::ShowUpEffect(int value) {
  if (Engine::Text* text = Spawn(kUp)) text->SetText("+" + std::to_string(value));
}

void LevelUpEffector::ShowDownEffect(int value) {
  if (Engine::Text* text = Spawn(kDown)) text->SetText(std::to_string(value));
}

void LevelUpEffector::ShowSpeedUpEffect() {
  Spawn(kSpeedUp);
}

void LevelUpEffector::ShowSpeedDownEffect() {
  Spawn(kSpeedDown);
}

const std::shared_ptr<const Engine::Template>& LevelUpEffector::Origin(Kind kind) const {
  switch (kind) {
    case kUp:
      return _upEffectTextOrigin;
    case kDown:
      return _downEffectTextOrigin;
    case kSpeedUp:
      return _speedUpEffectTextOrigin;
    default:
      return _speedDownEffectTextOrigin;
  }
}

Engine::Text* LevelUpEffector::Spawn(Kind kind) {
  Engine::Transform* point = _effectPoint.Get();
  if (!Origin(kind) || !point) {
    Engine::Debug::LogWarning(
        "[LevelUpEffector - Spawn] the text template or the effect point is missing.");
    return nullptr;
  }
  Pool* pool = _pools[static_cast<std::size_t>(kind)].get();
  const Engine::Ref<Engine::Transform> got = pool ? pool->Get() : Engine::Ref<Engine::Transform>{};
  Engine::Transform* copy = got.Get();
  if (!copy) return nullptr;
  // Placed as a new copy would be: the last child of the point, at its position.
  copy->SetAsLastSibling();
  copy->SetPosition(point->Position());
  copy->SetRotation(GetTransform()->Rotation());
  copy->GetGameObject()->SetActive(true);
  copy->SetLocalScale(_effectScaleMultiplyer);
  _shown.push_back({got, kind, Engine::Time::GetTime() + EFFECT_LIFE_TIME});
  return copy->GetGameObject()->GetComponentInChildren<Engine::Text>(true);
}

}  // namespace Zephlor::InGame::UI
