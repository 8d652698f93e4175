/*
 * Settles a head's hit on a block by comparing the head's total level with the block's cost. Init
 * shows the number and turns the collider off until OnStartEndLevel turns it on; a hit then either
 * throws the head back or takes the cost and deactivates the block. Two numbers are kept apart:
 * _textLevel is shown and scored, _levelNum is compared and deducted.
 */
#include "game/ingame/endlevel/end_level_block.h"

#include "engine/core/game_object.h"
#include "engine/core/type_registry.h"
#include "engine/physics/rigidbody.h"
#include "framework/core/audio/audio_manager.h"
#include "game/ingame/head/player_head.h"
#include "game/ingame/ui/score_ui.h"
#include "game/ingame/ui/stage_ui.h"

namespace Zephlor::InGame::EndLevel {

void EndLevelBlock::Reflect(Engine::TypeBuilder<EndLevelBlock>& t) {
  t.Base<Item::ItemBase>();
  t.Field("_text", &EndLevelBlock::_text);
  t.Field("_collider", &EndLevelBlock::_collider);
  t.Field("_textLevel", &EndLevelBlock::_textLevel);
  t.Field("_levelNum", &EndLevelBlock::_levelNum);
  t.Field("_breakSound", &EndLevelBlock::_breakSound);
}
ENGINE_REGISTER_COMPONENT(EndLevelBlock);

void EndLevelBlock::Init() {
  if (Engine::TextMesh* text = _text.Get()) text->SetText(std::to_string(_textLevel));
  if (Engine::Collider* collider = _collider.Get()) collider->SetEnabled(false);
  // Loaded with the stage, not in the frame the block breaks.
  Quillfen::Core::Audio::AudioManager::CacheAudio(_breakSound, false);
}

void EndLevelBlock::OnStartEndLevel() {
  if (Engine::Collider* collider = _collider.Get()) collider->SetEnabled(true);
}

bool EndLevelBlock::IsBroken() const {
  return !GetGameObject()->ActiveSelf();
}

bool EndLevelBlock::IsArmed() const {
  const Engine::Collider* collider = _collider.Get();
  return collider && collider->Enabled();
}

void EndLevelBlock::OnCollisionHead(Head::PlayerHead& head) {
  Engine::Rigidbody* rigid = head.Rigid();
  // An exact match breaks the block: at a cost of 5, a head of 5 passes and one of 4 is stopped.
  if (head.TotalLevel() < _levelNum) {
    head.EndBreak(true);
    if (rigid) {
      // Cleared first so that the rebound does not depend on the incoming speed.
      rigid->SetVelocity({0, 0, 0});
      rigid->AddForce({0, 7, -3}, Engine::ForceMode::Impulse);
    }
    return;
  }
  head.MinusLevel(_levelNum);
  // A broken block adds the number it shows to the score, as a beaten enemy does.
  if (UI::StageUI* ui = head.StageInterface())
    if (UI::ScoreUI* score = ui->ScoreUI()) score->AddScore(_textLevel);
  if (rigid) rigid->AddForce(Engine::Vector3(0, 0, 1) * 100.0f, Engine::ForceMode::Acceleration);
  Quillfen::Core::Audio::AudioManager::PlaySFX(_breakSound, 0.9f);
  // The inactive object is itself the record of the break, which IsBroken reads.
  GetGameObject()->SetActive(false);
}

}  // namespace Zephlor::InGame::EndLevel
