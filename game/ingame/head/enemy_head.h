#pragma once
// The head an enemy carries: passive, sized by the enemy's level; a thrown player head
// that enters it is handed to the enemy, which decides the hit.

#include "game/common/interface_ref.h"
#include "game/ingame/head/base_head.h"
#include "game/ingame/head/enemy_head_owner.h"

namespace Zephlor::InGame::Head {

class PlayerHead;

class EnemyHead : public BaseHead {
 public:
  static void Reflect(Engine::TypeBuilder<EnemyHead>& t);

  // `owner` is the enemy's component that implements IEnemyHeadOwner.
  void Init(int basicLevel, UI::StageUI* ui, Engine::Component* owner);
  void EnemySetHeadSize(int level);
  // Takes `levelNum` off the charge level, then off the basic level; a head left at
  // zero or below is destroyed. The total is not recomputed here.
  void HeadGrowLessEnemyLevel(int levelNum);

  // The label keeps facing the moving camera.
  void Update() override;
  void OnTriggerEnter(Engine::Collider& other) override;

  // The thrown player head that `other` belongs to, if it is on the player-head layer;
  // an enemy is hit only by these (through its head's trigger or its body's alike).
  static PlayerHead* ThrownHeadOf(Engine::Collider& other, int headLayer);

 private:
  using BaseHead::Init;

  Common::InterfaceRef<IEnemyHeadOwner> _owner;
  int _headLayer = -1;
};

}  // namespace Zephlor::InGame::Head
