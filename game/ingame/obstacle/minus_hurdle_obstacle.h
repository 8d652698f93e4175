#pragma once
// A hurdle that costs the runner levels (or charge speed, in the speed type) and stops
// it. It takes its cost once; a thrown head that flies into it is knocked away instead.

#include "engine/anim/particle_system.h"
#include "engine/core/instance_list.h"
#include "engine/render/text_mesh.h"
#include "game/ingame/item/item_base.h"

namespace Zephlor::InGame::Obstacle {

class MinusHurdleObstacle : public Item::ItemBase {
 public:
  // Listed, so that what watches the stage finds it without walking the stage.
  MinusHurdleObstacle() { Engine::InstanceList<MinusHurdleObstacle>::Add(this); }
  static void Reflect(Engine::TypeBuilder<MinusHurdleObstacle>& t);

  int LevelNum() const { return _levelNum; }
  bool IsUsed() const { return _isUsed; }

 protected:
  // The cost goes on the hurdle's face.
  void Init() override;
  void OnCollisionPlayer(Player::PlayerController& player) override;
  void OnCollisionHead(Head::PlayerHead& head) override;

 private:
  void PlayEffect();

  Engine::Ref<Engine::TextMesh> _text;
  int _levelNum = 0;
  Engine::Ref<Engine::ParticleSystem> _effectFX;
  bool _isUsed = false;
  Engine::Ref<Head::PlayerHead> _tempHead;
};

}  // namespace Zephlor::InGame::Obstacle
