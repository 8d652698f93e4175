#pragma once
// The score label: its number counts up from the old to the new score.

#include "engine/core/type_info.h"
#include "engine/ui/text.h"
#include "game/common/behaviour_base.h"
#include "game/ingame/ui/num_text_lerp_helper.h"
#include "game/ingame/ui/punch.h"

namespace Zephlor::InGame::UI {

class ScoreUI : public Common::BehaviourBase {
 public:
  static void Reflect(Engine::TypeBuilder<ScoreUI>& t);

  // Shows the current score.
  void Init();
  // Adds `num` and counts the label from the old score to the new one over 0.1 s; the
  // label punches.
  void AddScore(int num);
  int ScoreNum() const { return _scoreNum; }

 private:
  Engine::Ref<Engine::Text> _scoreText;
  Engine::Ref<NumTextLerpHelper> _numTextLerpHelper;
  Engine::Ref<Punch> _punch;
  int _scoreNum = 0;
};

}  // namespace Zephlor::InGame::UI
