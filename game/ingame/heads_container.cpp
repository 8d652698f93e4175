/*
 * Gathers released heads under one transform so that they can be counted or destroyed together.
 * AddHead drops dead handles before it adds a new one, and ClearHeads empties the list.
 */
#include "game/ingame/heads_container.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/type_registry.h"
#include "engine/render/camera.h"
#include "game/ingame/head/player_head.h"

namespace Zephlor::InGame {

void HeadsContainer::Reflect(Engine::TypeBuilder<HeadsContainer>&) {}
ENGINE_REGISTER_COMPONENT(HeadsContainer);

void HeadsContainer::AddHead(Head::PlayerHead* head) {
  if (!head) return;
  // Heads that are gone leave the list, so it holds no more than the heads out at once.
  std::erase_if(_headList, [](const Engine::Ref<Head::PlayerHead>& ref) { return !ref; });
  // The same head can be listed twice, for instance when it is released, fetched back and released
  // again; AliveCount allows for that.
  _headList.emplace_back(head);
  Engine::Transform* trans = head->GetTransform();
  trans->SetParent(GetTransform(), true);
  trans->SetRotation(Engine::Quaternion(1, 0, 0, 0));
}

void HeadsContainer::ClearHeads() {
  // Indexing up to a count taken beforehand stays valid even if destroying a head were to add to
  // the list.
  const std::size_t count = _headList.size();
  for (std::size_t i = 0; i < count; ++i)
    if (Head::PlayerHead* head = _headList[i].Get()) head->DestroyHead();
  _headList.clear();
}

bool HeadsContainer::CheckViewOut(Engine::Transform* target) const {
  const Engine::Camera* camera = Engine::Camera::Main();
  if (!camera || !target) return false;
  const Engine::Vector3 p = camera->WorldToViewportPoint(target->Position());
  // The picture spans 0 to 1 on both axes with its edges included: x = 1 is in view, x = 1.01 is
  // out.
  return p.x < 0 || p.x > 1 || p.y < 0 || p.y > 1;
}

int HeadsContainer::AliveCount() const {
  std::vector<const Head::PlayerHead*> seen;
  for (const auto& ref : _headList) {
    const Head::PlayerHead* head = ref.Get();
    // A head on its way out may still be reachable through its handle, so both marks are checked.
    if (!head || head->IsDestroy() || head->GetGameObject()->IsDestroying()) continue;
    if (std::find(seen.begin(), seen.end(), head) == seen.end()) seen.push_back(head);
  }
  return static_cast<int>(seen.size());
}

}  // namespace Zephlor::InGame
