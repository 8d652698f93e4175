/*
 * Applies one level operation to a head on contact, then removes the gate together with its mate.
 * Init builds the label and panel from the operation and fixes the patrol's two ends; Update moves
 * the gate between them. Contacts arrive through ItemBase, and a body contact is passed on to the
 * held head, so both kinds of touch end in OnCollisionHead.
 */
#include "game/ingame/item/multiplying_gate.h"

#include <glm/geometric.hpp>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "framework/core/audio/audio_manager.h"
#include "game/ingame/head/player_head.h"
#include "game/ingame/mechanic_rules.h"
#include "game/ingame/player/player_controller.h"

namespace Zephlor::InGame::Item {

// Registers the settings only; the patrol's ends and current target are worked out by Init.
void MultiplyingGate::Reflect(Engine::TypeBuilder<MultiplyingGate>& t) {
  t.Base<ItemBase>();
  t.Field("_mateGate", &MultiplyingGate::_mateGate);
  t.Field("_gateType", &MultiplyingGate::_gateType);
  t.Field("_text", &MultiplyingGate::_text);
  t.Field("_scaleUpValue", &MultiplyingGate::_scaleUpValue);
  t.Field("_raiseSound", &MultiplyingGate::_raiseSound);
  t.Field("_lowerSound", &MultiplyingGate::_lowerSound);
  t.Field("_panelMesh", &MultiplyingGate::_panelMesh);
  t.Field("_plusMaterial", &MultiplyingGate::_plusMaterial);
  t.Field("_minusMaterial", &MultiplyingGate::_minusMaterial);
  t.Field("_patrolVec", &MultiplyingGate::_patrolVec);
  t.Field("_moveSpeed", &MultiplyingGate::_moveSpeed);
}
ENGINE_REGISTER_COMPONENT(MultiplyingGate);

std::string MultiplyingGate::LabelOf(GateType type, int value) {
  const char* prefix = nullptr;
  switch (type) {
    case GateType::Plus:
      prefix = "+";
      break;
    case GateType::Minus:
      prefix = "-";
      break;
    case GateType::Multiply:
      prefix = "x";
      break;
    case GateType::Divide:
      prefix = "÷";
      break;
  }
  // Plus with 5 gives "+5". A type outside the four leaves prefix null, and the empty result makes
  // Init keep the text and material as they are.
  return prefix ? prefix + std::to_string(value) : std::string();
}

void MultiplyingGate::Init() {
  const std::string label = LabelOf(_gateType, _scaleUpValue);
  if (!label.empty()) {
    if (Engine::TextMesh* text = _text.Get()) text->SetText(label);
    if (Engine::MeshRenderer* panel = _panelMesh.Get())
      panel->SetSharedMaterial(Raises(_gateType) ? _plusMaterial : _minusMaterial);
  }
  // Loaded with the stage, not in the frame the gate is taken.
  Quillfen::Core::Audio::AudioManager::CacheAudio(Raises(_gateType) ? _raiseSound : _lowerSound, false);
  // Local space keeps the patrol relative to the parent. _distVec is the point being moved to, not
  // a distance, and starts at the far end.
  const Engine::Vector3 p = GetTransform()->LocalPosition();
  _startPos = p;
  _endPos = p + _patrolVec;
  _distVec = p + _patrolVec;
}

void MultiplyingGate::Update() {
  // Patrolling starts with the set-up, which fixes both ends.
  if (IsInit()) PatrolGate();
}

void MultiplyingGate::PatrolGate() {
  Engine::Transform* t = GetTransform();
  const Engine::Vector3 d = _distVec - t->LocalPosition();
  const float length = glm::length(d);
  // The flag starts false, so the first arrival at the far end picks that end again and sets the
  // flag; the next frame then turns to the start. This frame's step still uses the old d.
  if (length < 0.05f) {
    _distVec = _patrolHelper ? _startPos : _endPos;
    _patrolHelper = !_patrolHelper;
  }
  // A zero offset must not move the gate: normalising zero would give NaN.
  const Engine::Vector3 dir = length > 0 ? d / length : Engine::Vector3(0, 0, 0);
  t->SetLocalPosition(t->LocalPosition() +
                      dir * _moveSpeed * static_cast<float>(Engine::Time::DeltaTime()));
}

void MultiplyingGate::OnCollisionPlayer(Player::PlayerController& player) {
  // Without a held head the gate stays and nothing changes.
  if (Head::PlayerHead* head = player.CurrHead()) OnCollisionHead(*head);
}

void MultiplyingGate::OnCollisionHead(Head::PlayerHead& head) {
  // A gate that acts on the runner's base level lets thrown heads through untouched.
  if (MechanicRules::Active().GateActsOnBasicLevel() && head.IsThrow()) return;
  head.OnScaleMultiply(_scaleUpValue, _gateType);
  Quillfen::Core::Audio::AudioManager::PlaySFX(Raises(_gateType) ? _raiseSound : _lowerSound,
                                               0.8f);
  Engine::Destroy(GetGameObject());
  // The mate is removed without applying its own operation.
  if (MultiplyingGate* mate = _mateGate.Get()) {
    mate->SetEnabled(false);
    Engine::Destroy(mate->GetGameObject());
  }
}

}  // namespace Zephlor::InGame::Item
