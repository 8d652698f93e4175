#pragma once
// What an enemy head asks of the enemy that carries it: the enemy decides what a thrown
// head that reaches it does. The enemy's controller implements this.

namespace Zephlor::InGame::Head {

class PlayerHead;

class IEnemyHeadOwner {
 public:
  virtual ~IEnemyHeadOwner() = default;
  // A thrown player head entered the enemy's head.
  virtual void OnHeadCollision(PlayerHead* head) = 0;
};

}  // namespace Zephlor::InGame::Head
