#include "game/ingame/enemy/enemy_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/render/text_mesh.h"
#include "framework/util/object_pool.h"
#include "game/common/sfx_manager.h"
#include "game/ingame/camera_shake.h"
#include "game/ingame/hit_pause.h"
#include "game/ingame/head/player_head.h"
#include "game/ingame/item/drop_item.h"
#include "game/ingame/mechanic_rules.h"
#include "game/ingame/player/player_controller.h"
#include "game/ingame/ui/score_ui.h"
#include "game/ingame/ui/stage_ui.h"

namespace Zephlor::InGame::Enemy {
namespace {

using Engine::Vector3;
using SoundKey = Common::SfxManager::SoundKey;

constexpr float MIN_HIT_POWER = 20;
constexpr float MAX_HIT_POWER = 300;
constexpr float FINISH_MOVE_SPEED = 60;
constexpr float FADE_ALPHA = 0.3f;
constexpr float FADE_DURATION = 0.5f;

// The sound manager is made on first use; without its template the hit stays silent.
void PlaySound(SoundKey key) {
  if (Common::SfxManager* sfx = Common::SfxManager::Instance()) sfx->PlaySound(key);
}
void SetSoundPitch(SoundKey key, float factor) {
  if (Common::SfxManager* sfx = Common::SfxManager::Instance()) sfx->SetSoundPitch(key, factor);
}

void Knock(Engine::Rigidbody* body, Vector3 impulse) {
  if (body) body->AddForce(impulse, Engine::ForceMode::Impulse);
}

// A beaten enemy knocked flying tumbles head over heels away from the hit, and rolls a
// little the way it was struck, rather than flying off upright like a statue.
constexpr float KNOCK_TUMBLE = 9;  // radians per second
void Tumble(Engine::Rigidbody* body, Vector3 knock) {
  if (!body) return;
  const Vector3 across{knock.z, 0, -knock.x};
  const float length = std::sqrt(across.x * across.x + across.z * across.z);
  if (length <= 0) return;
  body->SetAngularVelocity(across / length * KNOCK_TUMBLE + Vector3(0, 0, -knock.x * 0.5f));
}

}  // namespace

void EnemyController::Reflect(Engine::TypeBuilder<EnemyController>& t) {
  t.Field("_anim", &EnemyController::_anim);
  t.Field("_rigid", &EnemyController::_rigid);
  t.Field("_collider", &EnemyController::_collider);
  t.Field("_currentHead", &EnemyController::_currentHead);
  t.Field("_ui", &EnemyController::_ui);
  t.Field("_player", &EnemyController::_player);
  t.Field("_mesh", &EnemyController::_mesh);
  t.Field("_baseMaterial", &EnemyController::_baseMaterial);
  t.Field("_deadMaterial", &EnemyController::_deadMaterial);
  t.Field("_levelNum", &EnemyController::_levelNum);
  t.Field("_hitEffect", &EnemyController::_hitEffect);
  t.Field("_isStrongEnemy", &EnemyController::_isStrongEnemy);
  t.Field("_finishEnemy", &EnemyController::_finishEnemy);
  t.Field("_dropMixType", &EnemyController::_dropMixType);
  t.Field("_decreaseNum", &EnemyController::_decreaseNum);
  t.Field("_dropCurve", &EnemyController::_dropCurve);
  t.Field("_dropItemOrigin", &EnemyController::_dropItemOrigin);
  t.Field("_dropsTrans", &EnemyController::_dropsTrans);
  t.Field("_minItemDropNum", &EnemyController::_minItemDropNum);
  t.Field("_maxItemDropNum", &EnemyController::_maxItemDropNum);
}
ENGINE_REGISTER_COMPONENT(EnemyController);

EnemyController::EnemyController() { Engine::InstanceList<EnemyController>::Add(this); }
EnemyController::~EnemyController() = default;

void EnemyController::Init() {
  _levelValue = Head::BaseHead::GetLevelPerChargeValue(_levelNum);
  if (Head::EnemyHead* head = _currentHead.Get()) head->Init(_levelNum, _ui.Get(), this);
  _headLayer = Engine::LayerMask::NameToLayer("PlayerHead");
  if (Engine::MeshRenderer* mesh = _mesh.Get()) mesh->SetSharedMaterial(_baseMaterial);
  // The copies a passed enemy fades on are made now, not in the frame it is passed.
  if (Engine::MeshRenderer* mesh = _mesh.Get()) mesh->PrepareMaterial();
  if (Head::EnemyHead* head = _currentHead.Get()) head->PrepareHeadMaterial();
  // The drops are made now, with the stage, rather than in the frame the enemy falls.
  const int drops = DropCount();
  const Engine::TypeInfo* dropType = Engine::TypeRegistry::Of<Item::DropItem>();
  if (!_drops && drops > 0 && _dropsTrans && _dropItemOrigin && dropType &&
      _dropItemOrigin->RootDeclares(*dropType))
    _drops = std::make_unique<Quillfen::Util::ObjectPool<Item::DropItem>>(_dropItemOrigin,
                                                                          _dropsTrans, drops);
  // The hit effect joins the drops when the enemy is hit.
  if (Engine::Transform* container = _dropsTrans.Get(); container && _hitEffect)
    container->ReserveChildren(container->ChildCount() + 1);
}

void EnemyController::OnHeadCollision(Head::PlayerHead* colHead) {
  // The head's own trigger reports without asking whether the enemy still stands; a
  // beaten enemy must neither reward again nor butt a later head away.
  if (!colHead || _isDead) return;
  if (_tempHead.Get() == colHead) return;
  _tempHead = colHead;

  const float power = MIN_HIT_POWER + (MAX_HIT_POWER - MIN_HIT_POWER) * _levelValue;
  Vector3 dir = GetTransform()->Position() - colHead->GetTransform()->Position();
  const float length = std::sqrt(dir.x * dir.x + dir.y * dir.y + dir.z * dir.z);
  dir = length > 0 ? dir / length : Vector3(0, 0, 0);
  dir.y = 1;
  dir.x = dir.x > 0 ? 1.f : -1.f;
  const int needed = _levelNum - _decreaseNum;
  const MechanicRules& rules = MechanicRules::Active();

  if (colHead->LevelNum() < needed) {
    if (Engine::Animator* anim = _anim.Get()) anim->SetTrigger(ANIM_BUTT);
    Engine::ParticleSystem* effect = _hitEffect.Get();
    Head::EnemyHead* head = _currentHead.Get();
    if (effect && head && head->Collider())
      effect->GetTransform()->SetParent(head->Collider()->GetTransform(), true);
    PlaySound(SoundKey::HeadOut);
    colHead->ChangeDisable();
    if (rules.BodyRidesThrow()) {
      // The body rides this head: the ride ends here.
      if (Player::PlayerController* player = _player.Get()) player->IsRolling(false);
      return;
    }
    Knock(colHead->Rigid(), power * dir);
  } else {
    // The enemy stands on a kinematic body until it is beaten; only then may it fly.
    if (Engine::Rigidbody* body = _rigid.Get()) {
      if (body->IsKinematic()) body->SetIsKinematic(false);
      Knock(body, power * dir);
      Tumble(body, dir);
    }
    OnEnemyDead();
    PlaySound(SoundKey::LevelUp);
    SetSoundPitch(SoundKey::LevelUp, 0.05f);
    if (_isStrongEnemy) {
      Knock(colHead->Rigid(), power * Vector3(-dir.x, 1, dir.z));
      colHead->ChangeDisable();
    }
    if (rules.BeatenEnemySpendsHead()) colHead->MinusLevel(needed);
    if (Player::PlayerController* player = _player.Get())
      player->RaiseLevel(rules.EnemyRaises(), _levelNum);
  }
  PlayHitEffect();
}

void EnemyController::PlayHitEffect() {
  Engine::ParticleSystem* effect = _hitEffect.Get();
  if (!effect) return;
  effect->GetTransform()->SetParent(_dropsTrans.Get(), true);
  effect->Play();
}

void EnemyController::OnEnemyDead() {
  if (Engine::Animator* anim = _anim.Get()) anim->SetTrigger(ANIM_DEATH);
  if (Engine::MeshRenderer* mesh = _mesh.Get()) mesh->SetSharedMaterial(_deadMaterial);
  if (Head::EnemyHead* head = _currentHead.Get()) head->SetHeadMaterial(_deadMaterial);
  _isDead = true;
  // The hit lands: a few frames of standstill and a jolt of the view.
  if (HitPause* pause = HitPause::OnMain()) pause->Pause(KILL_HIT_PAUSE_FRAMES);
  if (CameraShake* shake = CameraShake::OnMain()) shake->Shake(0.25f, 14);
  // The score counts the levels the runner has beaten.
  if (UI::StageUI* ui = _ui.Get())
    if (UI::ScoreUI* score = ui->ScoreUI()) score->AddScore(_levelNum);
  if (_finishEnemy)
    if (Player::PlayerController* player = _player.Get()) player->MoveSpeed(FINISH_MOVE_SPEED);
  // The drops jump out as the enemy falls.
  if (_dropMixType)
    DropItemMixType();
  else
    DropItems();
}

void EnemyController::Update() {
  if (_isDead || _isChangeAlpha) return;
  const Player::PlayerController* player = _player.Get();
  if (player && player->TrackZ() > GetTransform()->Position().z) StartCoroutine(Co_MaterialAlpha());
}

Engine::Routine EnemyController::Co_MaterialAlpha() {
  _isChangeAlpha = true;
  // The body fades on a copy of its material of its own, so other enemies keep theirs.
  Engine::MeshRenderer* mesh = _mesh.Get();
  const std::shared_ptr<Engine::Material> bodyMaterial = mesh ? mesh->Material() : nullptr;
  const Engine::Color start =
      bodyMaterial ? bodyMaterial->GetColor(Engine::Material::kBaseColor) : Engine::Color::White();
  const Engine::Color end{start.r, start.g, start.b, FADE_ALPHA};
  double elapsed = 0;

  if (Head::EnemyHead* head = _currentHead.Get()) {
    if (Engine::TextMesh* label = head->LevelText()) label->GetGameObject()->SetActive(false);
    if (Engine::SphereCollider* collider = head->Collider()) collider->SetEnabled(false);
  }
  if (Engine::Collider* collider = _collider.Get()) collider->SetEnabled(false);

  while (elapsed < FADE_DURATION) {
    const Engine::Color color =
        Engine::Color::Lerp(start, end, static_cast<float>(elapsed / FADE_DURATION));
    if (bodyMaterial) bodyMaterial->SetColor(Engine::Material::kBaseColor, color);
    if (Head::EnemyHead* head = _currentHead.Get())
      if (const auto headMaterial = head->HeadMaterial())
        headMaterial->SetColor(Engine::Material::kBaseColor, color);
    co_await Engine::NextFrame{};
    elapsed += Engine::Time::DeltaTime();
  }
}

void EnemyController::OnTriggerEnter(Engine::Collider& other) {
  if (_isDead) return;
  if (Head::PlayerHead* head = Head::EnemyHead::ThrownHeadOf(other, _headLayer))
    OnHeadCollision(head);
}

int EnemyController::DropCount() const {
  if (_dropMixType) return 1;
  const float share = std::clamp(_dropCurve.Evaluate(_levelValue), 0.f, 1.f);
  return static_cast<int>(static_cast<float>(_minItemDropNum) +
                          share * static_cast<float>(_maxItemDropNum - _minItemDropNum));
}

void EnemyController::DropItems() {
  const int count = DropCount();
  if (count < 1) return;
  const int value = _levelNum / count;
  const int remainder = _levelNum % count;
  for (int i = 0; i < count; ++i)
    SpawnDrop(i == 0 ? value + remainder : value, "DropItems");
}

void EnemyController::DropItemMixType() {
  SpawnDrop(_levelNum, "DropItemMixType");
}

void EnemyController::SpawnDrop(int value, const char* operation) {
  // An enemy without a drop template simply drops nothing.
  if (!_dropItemOrigin) return;
  Engine::GameObject* copy = TakeDrop();
  if (!copy) return;
  Item::DropItem* drop = copy->GetComponent<Item::DropItem>();
  if (!drop) {
    Engine::Debug::LogWarning(std::string("[EnemyController - ") + operation +
                              "] dropItemOrigin 에 DropItem 이 없습니다.");
    Engine::Destroy(copy);
    return;
  }
  drop->Init();
  drop->Player(_player.Get());
  drop->SetScaleUpValue(value);
}

Engine::GameObject* EnemyController::TakeDrop() {
  const Vector3 position = GetTransform()->Position();
  const Engine::Quaternion rotation(1, 0, 0, 0);
  Item::DropItem* made = _drops ? _drops->Get(false).Get() : nullptr;
  if (!made) return _dropItemOrigin->Instantiate(position, rotation, _dropsTrans.Get());
  // Placed as a new copy would be: the last child of _dropsTrans, posed before it wakes.
  Engine::Transform* trans = made->GetTransform();
  trans->SetAsLastSibling();
  trans->SetPosition(position);
  trans->SetRotation(rotation);
  made->GetGameObject()->SetActive(true);
  return made->GetGameObject();
}

}  // namespace Zephlor::InGame::Enemy
