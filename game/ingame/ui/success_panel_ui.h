#pragma once
// The success panel's contents: the stage's number and its tally (enemies beaten, end
// blocks broken, the score), each counting up from zero when the panel opens.

#include "engine/core/game_object.h"
#include "engine/core/type_info.h"
#include "engine/ui/text.h"
#include "game/common/behaviour_base.h"
#include "game/ingame/ui/num_text_lerp_helper.h"

namespace Zephlor::InGame::UI {

// What a stage's run achieved, read off its objects.
struct StageTally {
  int enemiesBeaten = 0, enemies = 0;
  int blocksBroken = 0, blocks = 0;
  int score = 0;

  // Counts the enemies and end blocks under `stage`; the score is given.
  static StageTally Of(const Engine::GameObject& stage, int score);
};

class SuccessPanelUI : public Common::BehaviourBase {
 public:
  static void Reflect(Engine::TypeBuilder<SuccessPanelUI>& t);

  // Writes the stage line and starts the counts.
  void Show(int stageNumber, const StageTally& tally);
  const StageTally& Tally() const { return _tally; }

 private:
  Engine::Ref<Engine::Text> _stageText;
  Engine::Ref<NumTextLerpHelper> _enemiesCount;
  Engine::Ref<NumTextLerpHelper> _blocksCount;
  Engine::Ref<NumTextLerpHelper> _scoreCount;
  float _countTime = 0.8f;  // seconds each count takes
  StageTally _tally;
};

}  // namespace Zephlor::InGame::UI
