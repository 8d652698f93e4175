#pragma once
// The coins a won stage pays, on the success panel: a few coins per enemy knocked down
// and per end block broken. When the panel comes up the reward is added to the player's
// coin count and saved, and the panel's coin counter shows it flying in. Paid once per
// stage (the stage's interface is made anew for the next one).

#include "engine/core/component.h"
#include "engine/core/type_info.h"

namespace Engine {
class Text;
class Transform;
}  // namespace Engine

namespace Zephlor::InGame::UI {

class StageCoinReward : public Engine::Component {
 public:
  static constexpr int COINS_PER_ENEMY = 3;
  static constexpr int COINS_PER_BLOCK = 2;
  static void Reflect(Engine::TypeBuilder<StageCoinReward>& t);

  // The reward for a stage with these results.
  static int CoinsFor(int enemiesBeaten, int blocksBroken);
  // The reward the stage below `stageRoot` has earned so far.
  static int CoinsOf(const Engine::Transform& stageRoot);

  bool IsPaid() const { return _paid; }
  int Reward() const { return _reward; }

  void OnEnable() override;

 private:
  Engine::Routine Co_Pay();

  Engine::Ref<Engine::Text> _rewardText;  // "+N", optional
  bool _paid = false;
  int _reward = 0;
};

}  // namespace Zephlor::InGame::UI
