/*
 * Keeps an enemy's head sized to its level and passes on contacts with thrown player heads. Init
 * and EnemySetHeadSize store the base level first, then rebuild the size and then the height
 * offset. Trigger contacts go through ThrownHeadOf, and a head that passes its tests is handed to
 * the owner, which is looked up at each contact.
 */
#include "game/ingame/head/enemy_head.h"

#include "engine/core/game_object.h"
#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "engine/physics/collider.h"
#include "game/ingame/head/player_head.h"

namespace Zephlor::InGame::Head {

void EnemyHead::Reflect(Engine::TypeBuilder<EnemyHead>& t) {
  t.Base<BaseHead>();
}
ENGINE_REGISTER_COMPONENT(EnemyHead);

void EnemyHead::Init(int basicLevel, UI::StageUI* ui, Engine::Component* owner) {
  BaseHead::Init(basicLevel, ui);
  _owner = Common::InterfaceRef<IEnemyHeadOwner>(owner);
  _headLayer = Engine::LayerMask::NameToLayer("PlayerHead");
  GetTransform()->SetLocalScale({1, 1, 1});
  _basicLevel = basicLevel;
  UpdateHeadSize();
  SetOffsetY();
}

void EnemyHead::EnemySetHeadSize(int level) {
  _basicLevel = level;
  UpdateHeadSize();
  SetOffsetY();
}

void EnemyHead::HeadGrowLessEnemyLevel(int levelNum) {
  _chargeLevel -= levelNum;
  if (_chargeLevel < 0) {
    // The negative remainder carries over to the base level, so it must be added before the charge
    // is reset: charge 3 and base 10 with a loss of 5 give charge -2, then base 8.
    _basicLevel += _chargeLevel;
    _chargeLevel = 0;
    DestroyHead();
  } else if (_chargeLevel == 0) {
    DestroyHead();
  }
}

void EnemyHead::Update() {
  BaseHead::SetLevelText();
}

PlayerHead* EnemyHead::ThrownHeadOf(Engine::Collider& other, int headLayer) {
  Engine::GameObject* go = other.GetGameObject();
  // The layer test comes first, so the warning below concerns only objects that are on the head
  // layer yet have no PlayerHead above them.
  if (go->Layer() != headLayer) return nullptr;
  PlayerHead* head = go->GetComponentInParent<PlayerHead>(true);
  if (!head) {
    Engine::Debug::LogWarning("[EnemyController - OnTriggerEnter] colHead 가 null 입니다.");
    return nullptr;
  }
  // Only a thrown head can hit; one still on the runner's shoulders passes.
  return head->IsThrow() ? head : nullptr;
}

void EnemyHead::OnTriggerEnter(Engine::Collider& other) {
  PlayerHead* head = ThrownHeadOf(other, _headLayer);
  if (!head) return;
  // With the owner gone the contact is dropped.
  if (IEnemyHeadOwner* owner = _owner.Get()) owner->OnHeadCollision(head);
}

}  // namespace Zephlor::InGame::Head
