#include "game/ingame/ui/stage_coin_reward.h"

#include <algorithm>
#include <climits>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/type_registry.h"
#include "engine/ui/text.h"
#include "framework/core/user.h"
#include "game/ingame/ui/success_panel_ui.h"

namespace Zephlor::InGame::UI {

void StageCoinReward::Reflect(Engine::TypeBuilder<StageCoinReward>& t) {
  t.Field("_rewardText", &StageCoinReward::_rewardText);
}
ENGINE_REGISTER_COMPONENT(StageCoinReward);

int StageCoinReward::CoinsFor(int enemiesBeaten, int blocksBroken) {
  return COINS_PER_ENEMY * std::max(0, enemiesBeaten) + COINS_PER_BLOCK * std::max(0, blocksBroken);
}

int StageCoinReward::CoinsOf(const Engine::Transform& stageRoot) {
  const StageTally tally = StageTally::Of(*stageRoot.GetGameObject(), 0);
  return CoinsFor(tally.enemiesBeaten, tally.blocksBroken);
}

void StageCoinReward::OnEnable() {
  if (!_paid) StartCoroutine(Co_Pay());
}

Engine::Routine StageCoinReward::Co_Pay() {
  // The counter on the panel first shows the coins the player had.
  co_await Engine::NextFrame{};
  if (_paid) co_return;
  _paid = true;
  _reward = CoinsOf(*GetTransform()->Root());
  if (Engine::Text* text = _rewardText.Get()) text->SetText("+" + std::to_string(_reward));
  if (_reward <= 0) co_return;
  using Quillfen::Core::User;
  const int coins = User::Coin();
  User::SetCoin(coins > INT_MAX - _reward ? INT_MAX : coins + _reward);
  User::Save();
}

}  // namespace Zephlor::InGame::UI
