#pragma once
// An enemy on the track, carrying a levelled head. It decides every hit of a thrown head
// (on its body or on its head): a head whose total level reaches the enemy's level less
// _decreaseNum knocks it over and rewards the runner by the active mechanic type; a weaker
// one is butted away and spent. An enemy the runner passes unbeaten fades and stops
// colliding. A beaten enemy spawns drops that fly to the runner.

#include <memory>

#include "engine/anim/animator.h"
#include "engine/anim/particle_system.h"
#include "engine/assets/material.h"
#include "engine/assets/template.h"
#include "engine/core/instance_list.h"
#include "engine/core/routine.h"
#include "engine/core/type_info.h"
#include "engine/math/animation_curve.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_renderer.h"
#include "game/common/behaviour_base.h"
#include "game/common/stage_parts.h"
#include "game/ingame/head/enemy_head.h"
#include "game/ingame/head/enemy_head_owner.h"

namespace Zephlor::InGame::Player {
class PlayerController;
}
namespace Zephlor::InGame::UI {
class StageUI;
}
namespace Zephlor::InGame::Item {
class DropItem;
}
namespace Quillfen::Util {
template <class T>
class ObjectPool;
}

namespace Zephlor::InGame::Enemy {

class EnemyController : public Common::BehaviourBase,
                        public Common::IStageEnemy,
                        public Head::IEnemyHeadOwner {
 public:
  // Frames the game stands still when an enemy is beaten.
  static constexpr int KILL_HIT_PAUSE_FRAMES = 4;
  static inline const int ANIM_BUTT = Engine::Animator::StringToHash("DoButt");
  static inline const int ANIM_DEATH = Engine::Animator::StringToHash("DoDeath");

  static void Reflect(Engine::TypeBuilder<EnemyController>& t);
  // Listed, so that what watches the stage finds it without walking the stage.
  EnemyController();
  ~EnemyController() override;

  // Sizes the head by the enemy's level, puts on the living look and makes the drops it
  // will spawn when beaten.
  void Init() override;
  // Decides the hit of a thrown head; the same head is decided once.
  void OnHeadCollision(Head::PlayerHead* colHead) override;
  int LevelNum() const { return _levelNum; }
  int DecreaseNum() const { return _decreaseNum; }
  bool IsStrongEnemy() const { return _isStrongEnemy; }

  // ---- inspection (state dump, tests) ----
  bool IsDead() const { return _isDead; }
  bool IsChangeAlpha() const { return _isChangeAlpha; }
  bool IsFinishEnemy() const { return _finishEnemy; }
  // True when the enemy drops one pick-up worth its whole level instead of several.
  bool IsDropMixType() const { return _dropMixType; }
  float LevelValue() const { return _levelValue; }
  Head::EnemyHead* CurrentHead() const { return _currentHead.Get(); }
  Engine::Transform* DropsTrans() const { return _dropsTrans.Get(); }

  // The pass-by fade.
  void Update() override;
  void OnTriggerEnter(Engine::Collider& other) override;

 private:
  void OnEnemyDead();
  // Several drops whose values add up to the enemy's level.
  void DropItems();
  // One drop worth the enemy's whole level.
  void DropItemMixType();
  // How many drops the enemy spawns when beaten.
  int DropCount() const;
  // A drop at the enemy's position under _dropsTrans, set up and worth `value`.
  void SpawnDrop(int value, const char* operation);
  // A copy of the drop template at the enemy's position under _dropsTrans, awake: one
  // made at Init while there are, else a new one.
  Engine::GameObject* TakeDrop();
  void PlayHitEffect();
  Engine::Routine Co_MaterialAlpha();

  Engine::Ref<Engine::Animator> _anim;
  Engine::Ref<Engine::Rigidbody> _rigid;
  Engine::Ref<Engine::Collider> _collider;
  Engine::Ref<Head::EnemyHead> _currentHead;
  Engine::Ref<UI::StageUI> _ui;
  Engine::Ref<Player::PlayerController> _player;
  Engine::Ref<Engine::MeshRenderer> _mesh;
  std::shared_ptr<Engine::Material> _baseMaterial;
  std::shared_ptr<Engine::Material> _deadMaterial;
  int _levelNum = 0;
  Engine::Ref<Engine::ParticleSystem> _hitEffect;
  bool _isStrongEnemy = false;
  bool _finishEnemy = false;
  // A marked enemy drops one drop worth its whole level instead of several.
  bool _dropMixType = false;
  int _headLayer = -1;
  int _decreaseNum = 0;
  float _levelValue = 0;
  bool _isDead = false;
  bool _isChangeAlpha = false;
  Engine::Ref<Head::PlayerHead> _tempHead;
  Engine::AnimationCurve _dropCurve;
  std::shared_ptr<const Engine::Template> _dropItemOrigin;
  Engine::Ref<Engine::Transform> _dropsTrans;
  int _minItemDropNum = 1;
  int _maxItemDropNum = 10;
  // The drops made at Init, put away until the enemy is beaten.
  std::unique_ptr<Quillfen::Util::ObjectPool<Item::DropItem>> _drops;
};

}  // namespace Zephlor::InGame::Enemy
