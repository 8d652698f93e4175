/*
 * Pulls a dropped item towards the runner and removes the shell once the item inside is used or
 * gone. Init prepares the item, starts the pulling coroutine and, if the mechanic type asks for
 * it, scatters the drop with an impulse. The coroutine reads the runner's handle on every pass, so
 * the runner may be set after Init.
 */
#include "game/ingame/item/drop_item.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "framework/util/coroutine_util.h"
#include "game/ingame/mechanic_rules.h"
#include "game/ingame/player/player_controller.h"

namespace Zephlor::InGame::Item {

void DropItem::Reflect(Engine::TypeBuilder<DropItem>& t) {
  t.Field("_rigid", &DropItem::_rigid);
  t.Field("_item", &DropItem::_item);
  t.Field("_isAbsorve", &DropItem::_isAbsorve);
}
ENGINE_REGISTER_COMPONENT(DropItem);

void DropItem::Init() {
  if (ScaleUpItem* item = _item.Get()) item->Init_();
  StartCoroutine(Co_AbsorvePlayer());
  if (MechanicRules::Active().DropsScatter()) DropAddForce();
}

void DropItem::Player(Player::PlayerController* player) {
  _player = player;
}

int DropItem::ScaleUpValue() const {
  const ScaleUpItem* item = _item.Get();
  return item ? item->ScaleUpValue() : 0;
}

void DropItem::SetScaleUpValue(int value) {
  if (ScaleUpItem* item = _item.Get()) item->SetScaleUpValue(value);
}

void DropItem::DropAddForce() {
  Engine::Rigidbody* body = _rigid.Get();
  if (!body) return;
  const Engine::Vector3& range = DROP_FORCE_RANGE_VEC;
  // Sideways the push can go either way, but upwards it starts at 0, so a drop is never pushed
  // down.
  const Engine::Vector3 force{Engine::Random::Range(-range.x, range.x),
                              Engine::Random::Range(0.f, range.y),
                              Engine::Random::Range(-range.z, range.z)};
  body->AddForce(force, Engine::ForceMode::Impulse);
}

Engine::Routine DropItem::Co_AbsorvePlayer() {
  co_await Quillfen::Util::CoroutineUtil::WaitForSeconds(
      Engine::Random::Range(MIN_WAIT_TIME, MAX_WAIT_TIME));
  for (;;) {
    // The item removes itself once the runner has taken it; the shell follows.
    const ScaleUpItem* item = _item.Get();
    // Tested before the move and even without a runner, so the shell is removed in either case.
    // The coroutine ends here because its object is being destroyed.
    if (!item || item->IsUsed()) {
      Engine::Destroy(GetGameObject());
      co_return;
    }
    const Player::PlayerController* player = _player.Get();
    if (_isAbsorve && player) {
      Engine::Transform* self = GetTransform();
      // Each frame covers a fraction of the remaining distance: at t = 0.1 a gap of 10 shrinks to
      // 9, then 8.1. The clamp keeps a long frame from carrying the item past the runner.
      const float t =
          std::clamp(ABSORVE_SPEED * static_cast<float>(Engine::Time::DeltaTime()), 0.f, 1.f);
      const Engine::Vector3 from = self->Position();
      self->SetPosition(from + (player->GetTransform()->Position() - from) * t);
    }
    co_await Engine::NextFrame{};
  }
}

}  // namespace Zephlor::InGame::Item
