/*
 * Works out a won stage's coins from the state of its enemies and end blocks, then pays them once.
 * Enabling the component starts a coroutine that waits a frame, counts, writes the label and saves
 * the new total.
 */
#include "game/ingame/ui/stage_coin_reward.h"

#include <climits>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/type_registry.h"
#include "engine/ui/text.h"
#include "framework/core/user.h"
#include "game/ingame/endlevel/end_level_block.h"
#include "game/ingame/endlevel/end_level_controller.h"
#include "game/ingame/enemy/enemy_controller.h"

namespace Zephlor::InGame::UI {

void StageCoinReward::Reflect(Engine::TypeBuilder<StageCoinReward>& t) {
  t.Field("_rewardText", &StageCoinReward::_rewardText);
}
ENGINE_REGISTER_COMPONENT(StageCoinReward);

int StageCoinReward::CoinsFor(int enemiesBeaten, int blocksBroken) {
  // Four enemies and three blocks pay 3 * 4 + 2 * 3 = 18; a negative count is taken as 0.
  return COINS_PER_ENEMY * std::max(0, enemiesBeaten) + COINS_PER_BLOCK * std::max(0, blocksBroken);
}

int StageCoinReward::CoinsOf(const Engine::Transform& stageRoot) {
  std::vector<Enemy::EnemyController*> enemies;
  std::vector<EndLevel::EndLevelController*> zones;
  stageRoot.GetGameObject()->GetComponentsInChildren(true, enemies, zones);
  int beaten = 0, broken = 0;
  for (const Enemy::EnemyController* enemy : enemies)
    if (enemy->IsDead()) ++beaten;
  for (const EndLevel::EndLevelController* zone : zones)
    for (const auto& block : zone->BlockList())
      if (block && block->IsBroken()) ++broken;
  return CoinsFor(beaten, broken);
}

void StageCoinReward::OnEnable() {
  if (!_paid) StartCoroutine(Co_Pay());
}

Engine::Routine StageCoinReward::Co_Pay() {
  // The counter on the panel first shows the coins the player had.
  co_await Engine::NextFrame{};
  // Enabling twice before the first coroutine resumes leaves two waiting; the second stops here
  // instead of paying again.
  if (_paid) co_return;
  // Set before the count, so a stage that earns nothing is settled too.
  _paid = true;
  _reward = CoinsOf(*GetTransform()->Root());
  if (Engine::Text* text = _rewardText.Get()) text->SetText("+" + std::to_string(_reward));
  if (_reward <= 0) co_return;
  using Quillfen::Core::User;
  const int coins = User::Coin();
  // The sum is compared by subtraction because adding first could overflow. The reward is positive
  // here, so the subtraction cannot; a total beyond INT_MAX stays at INT_MAX.
  User::SetCoin(coins > INT_MAX - _reward ? INT_MAX : coins + _reward);
  User::Save();
}

}  // namespace Zephlor::InGame::UI
