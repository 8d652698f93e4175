#pragma once
// Reports a head's solid contact with the ground (the "Map" layer) to whoever asked.
// Inert until an owner calls Init.

#include <functional>
#include <vector>

#include "engine/core/type_info.h"
#include "game/common/behaviour_base.h"

namespace Zephlor::InGame::Head {

class PlayerHeadCollision : public Common::BehaviourBase {
 public:
  static void Reflect(Engine::TypeBuilder<PlayerHeadCollision>& t);

  // Looks up the ground's layer.
  void Init();
  // `action` is called, after those added before it, at each ground contact.
  void AddMapCollisionAction(std::function<void()> action);

  void OnCollisionEnter(const Engine::Collision& collision) override;

 private:
  int _mapLayer = -1;
  std::vector<std::function<void()>> _mapCollisionAction;
};

}  // namespace Zephlor::InGame::Head
