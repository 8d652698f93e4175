#include "game/ingame/item/item_base.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/layers.h"
#include "engine/core/type_registry.h"
#include "engine/physics/collider.h"
#include "game/ingame/head/player_head.h"
#include "game/ingame/player/player_controller.h"

namespace Zephlor::InGame::Item {

void ItemBase::Reflect(Engine::TypeBuilder<ItemBase>& /*t*/) {}
ENGINE_REGISTER_COMPONENT(ItemBase);

void ItemBase::Init_() {
  _playerLayer = Engine::LayerMask::NameToLayer("Player");
  _headLayer = Engine::LayerMask::NameToLayer("PlayerHeadObstacleCollider");
  // Records of stages that are gone are dropped here, so the list never outgrows the
  // stages alive at once.
  auto& records = Records();
  std::erase_if(records, [](const Record& r) { return !r.root.IsAlive(); });
  if (!_isInit)
    records.push_back(
        {Type() ? Type()->name : "ItemBase", this, GetTransform()->Root()->GetGameObject()});
  _isInit = true;
  Init();
}

std::vector<ItemBase::Record> ItemBase::RecordsUnder(const Engine::GameObject& root) {
  std::vector<Record> out;
  for (const Record& r : Records())
    if (r.root.Get() == &root) out.push_back(r);
  return out;
}

void ItemBase::OnTriggerEnter(Engine::Collider& other) {
  Engine::GameObject* go = other.GetGameObject();
  // Unset layers are -1, which no object carries: an item not set up ignores contacts.
  if (go->Layer() == _playerLayer)
    if (auto* player = go->GetComponent<Player::PlayerController>()) OnCollisionPlayer(*player);
  // The obstacle collider is a child of its head, so the head is looked for upwards.
  if (go->Layer() == _headLayer)
    if (auto* head = go->GetComponentInParent<Head::PlayerHead>(true)) OnCollisionHead(*head);
}

void ItemBase::OnCollisionPlayer(Player::PlayerController& /*player*/) {}

void ItemBase::OnCollisionHead(Head::PlayerHead& /*head*/) {}

std::vector<ItemBase::Record>& ItemBase::Records() {
  static std::vector<Record> records;
  return records;
}

}  // namespace Zephlor::InGame::Item
