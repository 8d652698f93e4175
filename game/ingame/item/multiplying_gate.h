#pragma once
// A gate panel with an operation and a number ("+5", "x2") that changes the head's
// level when passed. Gates may stand in pairs, where taking one removes both, and may
// patrol back and forth between their start and an offset.

#include <memory>

#include "engine/assets/material.h"
#include "engine/core/instance_list.h"
#include "engine/math/math_types.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/text_mesh.h"
#include "game/ingame/item/gate_type.h"
#include "game/ingame/item/item_base.h"

namespace Zephlor::InGame::Item {

class MultiplyingGate : public ItemBase {
 public:
  // Listed, so that what watches the stage finds it without walking the stage.
  MultiplyingGate() { Engine::InstanceList<MultiplyingGate>::Add(this); }
  using GateType = Item::GateType;

  static void Reflect(Engine::TypeBuilder<MultiplyingGate>& t);

  // The label's text for a gate of `type` and `value` ("x2"); empty for an unknown type.
  static std::string LabelOf(GateType type, int value);
  // Plus and multiply raise a level; minus and divide lower it.
  static bool Raises(GateType type) { return type == GateType::Plus || type == GateType::Multiply; }

  GateType GetGateType() const { return _gateType; }
  int ScaleUpValue() const { return _scaleUpValue; }
  MultiplyingGate* MateGate() const { return _mateGate.Get(); }

  void Update() override;

 protected:
  void Init() override;
  void OnCollisionPlayer(Player::PlayerController& player) override;
  void OnCollisionHead(Head::PlayerHead& head) override;

 private:
  void PatrolGate();

  Engine::Ref<MultiplyingGate> _mateGate;
  GateType _gateType = GateType::Plus;
  Engine::Ref<Engine::TextMesh> _text;
  int _scaleUpValue = 0;
  std::string _raiseSound = "sounds/gate_up";    // played when a raising gate is taken
  std::string _lowerSound = "sounds/gate_down";  // and a lowering one
  Engine::Ref<Engine::MeshRenderer> _panelMesh;
  std::shared_ptr<Engine::Material> _plusMaterial;
  std::shared_ptr<Engine::Material> _minusMaterial;
  Engine::Vector3 _patrolVec{0, 0, 0};
  Engine::Vector3 _startPos{0, 0, 0};
  Engine::Vector3 _endPos{0, 0, 0};
  Engine::Vector3 _distVec{0, 0, 0};
  float _moveSpeed = 0;
  bool _patrolHelper = false;
};

}  // namespace Zephlor::InGame::Item
