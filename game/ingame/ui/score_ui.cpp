#include "game/ingame/ui/score_ui.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/type_registry.h"

namespace Zephlor::InGame::UI {

void ScoreUI::Reflect(Engine::TypeBuilder<ScoreUI>& t) {
  t.Field("_scoreText", &ScoreUI::_scoreText);
  t.Field("_numTextLerpHelper", &ScoreUI::_numTextLerpHelper);
  t.Field("_scoreNum", &ScoreUI::_scoreNum);
  t.Field("_punch", &ScoreUI::_punch);
}
ENGINE_REGISTER_COMPONENT(ScoreUI);

void ScoreUI::Init() {
  if (Engine::Text* text = _scoreText.Get()) text->SetText(std::to_string(_scoreNum));
}

void ScoreUI::AddScore(int num) {
  const int old = _scoreNum;
  _scoreNum += num;
  // The count runs on the helper, so it stops with the helper, not with the score.
  if (NumTextLerpHelper* helper = _numTextLerpHelper.Get())
    helper->StartCoroutine(helper->Co_NumLerp(old, old + num, 0.1f));
  if (num > 0)
    if (Punch* punch = _punch.Get()) punch->Play();
}

}  // namespace Zephlor::InGame::UI
