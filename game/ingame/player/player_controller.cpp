/*
 * Drives the runner through a stage: frames walk it forward, fixed steps grow the held head during
 * a charge, and letting go throws that head. Init comes before OnStart, since it finds the camera
 * and makes the first head. Heads leave through ReleaseHead, which calls CreateHead when another
 * is due; the levels are kept here, so they outlast a single head. Where the rules let the body
 * ride its throw, a coroutine ties it to the head until the ride ends. Touch, collisions and
 * coroutines share the flags for moving, charging, rolling and bridge crossing.
 */
#include "game/ingame/player/player_controller.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "framework/core/audio/audio_manager.h"
#include "framework/util/coroutine_util.h"
#include "framework/util/object_pool.h"
#include "game/common/sfx_manager.h"
#include "game/common/stage.h"
#include "game/ingame/camera_shake.h"
#include "game/ingame/mechanic_rules.h"

namespace Zephlor::InGame::Player {
namespace {

using Common::SfxManager;
using Engine::Vector3;
using Quillfen::Util::CoroutineUtil;
using Growth = MechanicRules::Growth;
using RunnerLevel = MechanicRules::RunnerLevel;
using ThrowType = Head::PlayerHead::ThrowType;

// Sound is optional: with no manager the two helpers below do nothing.
SfxManager* Sfx() {
  return SfxManager::Instance();
}
void PlaySound(SfxManager::SoundKey key) {
  if (SfxManager* sfx = Sfx()) sfx->PlaySound(key);
}
void StopSound(SfxManager::SoundKey key) {
  if (SfxManager* sfx = Sfx()) sfx->StopSound(key);
}
float Frame() {
  return static_cast<float>(Engine::Time::DeltaTime());
}
const MechanicRules& Rules() {
  return MechanicRules::Active();
}

}  // namespace

void PlayerController::Reflect(Engine::TypeBuilder<PlayerController>& t) {
  t.Field("_anim", &PlayerController::_anim);
  t.Field("_rigid", &PlayerController::_rigid);
  t.Field("_collider", &PlayerController::_collider);
  t.Field("_headOrigin", &PlayerController::_headOrigin);
  t.Field("_currentHead", &PlayerController::_currentHead);
  t.Field("_headInitPoint", &PlayerController::_headInitPoint);
  t.Field("_headsContainer", &PlayerController::_headsContainer);
  t.Field("_walkSmokeFX", &PlayerController::_walkSmokeFX);
  t.Field("_levelUpEffect", &PlayerController::_levelUpEffect);
  t.Field("_moveSpeed", &PlayerController::_moveSpeed);
  t.Field("_ui", &PlayerController::_ui);
  t.Field("_limitLevel", &PlayerController::_limitLevel);
  t.Field("_gaugeHUDPoint", &PlayerController::_gaugeHUDPoint);
  t.Field("_bgChangeHelper", &PlayerController::_bgChangeHelper);
  t.Field("_bgChangeLevel", &PlayerController::_bgChangeLevel);
  t.Field("_chargeSpeed", &PlayerController::_chargeSpeed);
  t.Field("_basicLevel", &PlayerController::_basicLevel);
  t.Field("_minSizeUpTime", &PlayerController::_minSizeUpTime);
  t.Field("_maxSizeUpTime", &PlayerController::_maxSizeUpTime);
  t.Field("_swerveValue", &PlayerController::_swerveValue);
  t.Field("_swerveSpeed", &PlayerController::_swerveSpeed);
  t.Field("_fallSound", &PlayerController::_fallSound);
}
ENGINE_REGISTER_COMPONENT(PlayerController);

// ---- stage ----

PlayerController::PlayerController() { Engine::InstanceList<PlayerController>::Add(this); }
PlayerController::~PlayerController() = default;

void PlayerController::Init(Common::Stage* stage) {
  // A null stage leaves the one set earlier in place.
  if (stage) _stage = stage;
  Engine::Camera* camera = Engine::Camera::Main();
  _followCam = camera ? camera->GetComponent<InGame::FollowCam>() : nullptr;
  if (InGame::FollowCam* cam = _followCam.Get()) cam->Init(GetTransform());
  // The rules can replace the start level. This has to come before CreateHead, which hands
  // _basicLevel to the head.
  _basicLevel = Rules().StartBasicLevel(_basicLevel);
  // Made now, with the stage, rather than in the frames of the throws; more are made
  // should a stage take more.
  const Engine::TypeInfo* headType = Engine::TypeRegistry::Of<Head::PlayerHead>();
  // Built once, and only when the template's root declares the head component; without the pool
  // CreateHead copies the template itself.
  if (!_madeHeads && _headOrigin && _headInitPoint && headType &&
      _headOrigin->RootDeclares(*headType))
    _madeHeads = std::make_unique<Quillfen::Util::ObjectPool<Head::PlayerHead>>(
        _headOrigin, _headInitPoint, HEADS_MADE_AT_INIT);
  // A head that goes out waits for one delayed call (its removal).
  Engine::Runtime::ReserveInvokes(HEADS_MADE_AT_INIT);
  CreateHead();
  if (Head::PlayerHead* head = _currentHead.Get()) head->SetCameraOfValue();
  _enemyLayer = Engine::LayerMask::NameToLayer("Enemy");
  // The runner's body never pushes or is pushed by its own heads: the held head sits on
  // its shoulders and a thrown one leaves from there.
  const int playerLayer = Engine::LayerMask::NameToLayer("Player");
  Engine::Physics::IgnoreLayerCollision(playerLayer, Engine::LayerMask::NameToLayer("PlayerHead"));
  Engine::Physics::IgnoreLayerCollision(
      playerLayer, Engine::LayerMask::NameToLayer("PlayerHeadObstacleCollider"));
  // No smoke until OnStart sets the runner walking.
  if (Engine::ParticleSystem* fx = _walkSmokeFX.Get()) fx->Stop();
}

// Sees to it that a head is held, then sets it up. A head already in _currentHead is kept and set
// up again, so a caller that wants a new one must reset the reference first. If neither the pool
// nor the template yields a head, it returns with none held, which is why the other methods test
// for that.
void PlayerController::CreateHead() {
  Engine::Debug::Log("머리 생성함!");
  if (!_currentHead) {
    Head::PlayerHead* made = _madeHeads ? _madeHeads->Get(false).Get() : nullptr;
    if (made) {
      // Placed as a new copy would be: the last child of the head point.
      made->GetTransform()->SetAsLastSibling();
      made->GetGameObject()->SetActive(true);
    } else {
      Engine::GameObject* copy =
          _headOrigin ? _headOrigin->Instantiate(_headInitPoint.Get()) : nullptr;
      made = copy ? copy->GetComponent<Head::PlayerHead>() : nullptr;
      // A copy without the head component is of no use and would otherwise stay in the scene.
      if (copy && !made) Engine::Destroy(copy);
    }
    if (!made) return;
    made->GetTransform()->SetLocalPosition({0, 0, 0});
    // The quaternion takes w first, so this is no rotation.
    made->GetTransform()->SetLocalRotation(Engine::Quaternion(1, 0, 0, 0));
    _currentHead = made;
  }
  Head::PlayerHead* head = _currentHead.Get();
  // Levels come from the runner, so what was gained or lost with earlier heads carries over to
  // this one.
  head->Init(_basicLevel, _ui.Get(), this);
  head->SetScaleUpTime(_minSizeUpTime, _maxSizeUpTime);
  head->SetLimitLevel(_limitLevel);
  // The label rides on the runner while the head is held, so it does not roll with it.
  if (Engine::TextMesh* label = head->LevelText()) label->GetTransform()->SetParent(GetTransform());
  if (UI::StageUI* ui = _ui.Get()) ui->SetGaugeTarget(_gaugeHUDPoint.Get());
}

void PlayerController::OnStart() {
  _isMove = true;
  if (Engine::Animator* anim = _anim.Get()) anim->SetTrigger(ANIM_START);
  if (Engine::ParticleSystem* fx = _walkSmokeFX.Get()) fx->Play();
  // The first charge begins together with the walk, without waiting for a touch.
  OnTabEnter();
}

// Ends the finish sequence, whose last loop has no end of its own, and turns the camera's
// following back on, which that sequence or a fall may have turned off.
void PlayerController::Release() {
  if (_finishRoutine) StopCoroutine(_finishRoutine);
  _finishRoutine = {};
  if (InGame::FollowCam* cam = _followCam.Get()) cam->IsFollow(true);
}

// ---- every frame ----

void PlayerController::DeveloperKeys() {
  using Engine::Input;
  using Engine::KeyCode;
  if (Input::GetKeyDown(KeyCode::O)) Engine::SceneManager::LoadScene("GameScene");
  if (Input::GetKeyDown(KeyCode::P))
    Engine::Time::SetTimeScale(Engine::Time::TimeScale() == 0 ? 1 : 0);
  if (Input::GetKeyDown(KeyCode::S)) _isMove = !_isMove;
  if (Input::GetKeyDown(KeyCode::D))
    if (InGame::BGChangeHelper* bg = _bgChangeHelper.Get()) bg->ChangeBackGround();
  if (Input::GetKeyDown(KeyCode::F))
    if (UI::LevelUpEffector* effector = Effector()) effector->ShowUpEffect(10);
  if (Input::GetKeyDown(KeyCode::G))
    if (UI::LevelUpEffector* effector = Effector()) effector->ShowDownEffect(10);
}

void PlayerController::Update() {
  DeveloperKeys();
  Engine::Transform* trans = GetTransform();
  // _isFalling lets this block run once; without it the sound and the UI call would repeat each
  // frame while the runner drops towards the fail height.
  if (!_isFalling && trans->Position().y < FALL_WATCH_POS_Y) {
    _isFalling = true;
    if (InGame::FollowCam* cam = _followCam.Get()) cam->IsFollow(false);
    if (UI::StageUI* ui = _ui.Get()) ui->OnFall();
    Quillfen::Core::Audio::AudioManager::PlaySFX(_fallSound, 0.9f);
  }
  if (trans->Position().y < STAGE_FAIL_POS_Y) {
    // The stage is released inside this call; this object goes at the end of the frame.
    if (Common::Stage* stage = _stage.Get()) stage->FinishStage(false);
    return;
  }
  if (Head::PlayerHead* head = _currentHead.Get()) {
    if (Engine::Transform* point = _gaugeHUDPoint.Get()) {
      Engine::Transform* headPoint = head->GaugeHUDPoint();
      const bool byHead = Rules().GaugePointOnHead();
      // The height comes from the head's own point when the rules ask for it and the head has one,
      // and from the runner otherwise.
      const float y = byHead ? (headPoint ? headPoint->Position().y : trans->Position().y)
                             : trans->Position().y;
      point->SetLocalPosition({0, y, 0});
    }
  }
  // A body riding its thrown head moves with the head, not on its own: walking on would
  // carry it off the ball.
  if (_isMove && !_isRolling)
    trans->Translate(Vector3(0, 0, 1) * (_moveSpeed * Frame()), Engine::Space::World);
}

void PlayerController::FixedUpdate() {
  // A bridge pauses the growth without ending the charge: _isCharge stays set, so the head goes on
  // growing once the crossing is over.
  if (!_isCharge || _isBridgePlaying || _isFinish) return;
  Head::PlayerHead* head = _currentHead.Get();
  if (!head) return;
  switch (Rules().ChargeGrowth()) {
    case Growth::ChargeSpeed:
      head->HeadSizeUpForSpeed(_chargeSpeed);
      break;
    case Growth::TowardLimit:
      head->HeadSizeUp_LimitType();
      break;
    case Growth::None:
      break;
  }
  head->SetCameraOfValue();
  // Reads the charge level, so it has to follow this step's growth.
  CheckBGChange();
}

// ChangeBackGround switches back and forth, so it is called only when the background shown
// disagrees with the level. With _bgChangeLevel at 50, a total of 51 calls for the universe and a
// total of 50 for the other one, so losing levels can switch it back.
void PlayerController::CheckBGChange() {
  InGame::BGChangeHelper* bg = _bgChangeHelper.Get();
  Head::PlayerHead* head = _currentHead.Get();
  if (!bg || !head) return;
  const int total = head->BasicLevel() + head->ChargeLevel();
  if ((total > _bgChangeLevel && !bg->IsUniverse()) ||
      (total <= _bgChangeLevel && bg->IsUniverse()))
    bg->ChangeBackGround();
}

// ---- touch ----

void PlayerController::OnTabEnter() {
  Head::PlayerHead* head = _currentHead.Get();
  // The test for a head also serves StartChargeHead, which uses _currentHead without checking it.
  if (!head || head->IsGrow() || _isRolling || _isFinish) return;
  StartChargeHead();
}

void PlayerController::StartChargeHead() {
  if (Engine::Animator* anim = _anim.Get()) {
    // Triggers left over from the last head are cleared first, or one could still fire and break
    // into the charge animation.
    anim->ResetTrigger(ANIM_THROW);
    anim->ResetTrigger(ANIM_MISS);
    anim->SetTrigger(ANIM_CHARGE);
  }
  _isCharge = true;
  _currentHead->StartHeadSizeUp();
  if (Rules().GaugeShownWhileCharging()) ShowHeadGauge(true);
  PlaySound(SfxManager::SoundKey::ChargeHead);
}

// Lets go of the charge. During a bridge the release is put off: a coroutine calls this again
// after the crossing and all the tests are made anew, so a charge lost in between throws nothing.
// A release while time stands still is dropped and the charge goes on.
void PlayerController::OnTabExit() {
  if (!_isCharge || _isFinish || Engine::Time::TimeScale() == 0) return;
  if (_isBridgePlaying) {
    StartCoroutine(Co_WaitBridgeAction());
    return;
  }
  // Cleared before the throw, so that FixedUpdate does not grow the next head as soon as
  // CreateHead has put it in place.
  _isCharge = false;
  if (Rules().BodyRidesThrow()) {
    StartCoroutine(Co_ShootBody());
    if (Rules().GaugeShownWhileCharging()) ShowHeadGauge(false);
  } else {
    OnThrowHead();
  }
}

Engine::Routine PlayerController::Co_WaitBridgeAction() {
  while (_isBridgePlaying)
    co_await Engine::NextFrame{};
  OnTabExit();
}

// Undoes the parenting done in CreateHead, so the label leaves with its head instead of staying on
// the runner.
void PlayerController::ReturnLabel(Head::PlayerHead& head) {
  if (Engine::TextMesh* label = head.LevelText())
    label->GetTransform()->SetParent(head.GetTransform());
}

void PlayerController::OnThrowHead() {
  ReleaseHead(ThrowType::Throw);
}

// Throw, miss and end throw all pass through here. A miss plays no throw sound or animation, as
// OnMissHead has set its own trigger. The head gets its label back and goes into the container in
// each case; the type and the rules then decide whether another head follows.
void PlayerController::ReleaseHead(ThrowType type) {
  Head::PlayerHead* head = _currentHead.Get();
  if (!head) return;
  if (type != ThrowType::Miss) {
    StopSound(SfxManager::SoundKey::ChargeHead);
    PlaySound(SfxManager::SoundKey::ThrowHead);
    if (Engine::Animator* anim = _anim.Get()) anim->SetTrigger(ANIM_THROW);
  }
  head->OnThrowAction(type);
  ReturnLabel(*head);
  if (HeadsContainer* container = _headsContainer.Get()) container->AddHead(head);
  // The end throw is the last head; a body shot's body rides the head it threw.
  const bool next =
      type == ThrowType::Miss || (type == ThrowType::Throw && !Rules().BodyRidesThrow());
  // _currentHead stays set here on purpose: the ride, TrackZ and the finish go on using the head
  // that was thrown.
  if (!next) return;
  // Without this CreateHead would take the head just let go for the held one and set it up again.
  _currentHead.Reset();
  CreateHead();
}

// During a ride the thrown head gives the position along the track, since the body is tied to the
// ball and swings round with it.
float PlayerController::TrackZ() const {
  const Head::PlayerHead* ridden = _isRolling ? _currentHead.Get() : nullptr;
  return (ridden ? ridden->GetTransform() : GetTransform())->Position().z;
}

void PlayerController::SwervePlayer(Vector3 mouseDir) {
  if (_isBridgePlaying || !_isMove) return;
  Engine::Transform* trans = GetTransform();
  Vector3 local = trans->LocalPosition();
  // The runner moves against the sign of mouseDir.x. Both the move and the clamp work on local x,
  // so the limits lie at equal distances either side of the parent's origin.
  local.x -= mouseDir.x * _swerveValue * _swerveSpeed * Frame();
  local.x = std::clamp(local.x, -MAX_SWERVE_DIST, MAX_SWERVE_DIST);
  trans->SetLocalPosition(local);
}

// ---- body shot ----

Engine::Routine PlayerController::Co_ShootBody() {
  // The ride runs in four stages: throw, tie the body to the ball, wait for the ride to end, then
  // stand the body up and give it back to physics. This runs under the rule that makes ReleaseHead
  // keep _currentHead, so ridden is the head just thrown.
  OnThrowHead();
  Engine::Ref<Head::PlayerHead> ridden = _currentHead;
  Engine::Transform* trans = GetTransform();
  if (Head::PlayerHead* head = ridden.Get()) {
    Engine::Transform* ball = head->BallTrans();
    trans->SetParent(ball ? ball : head->GetTransform(), true);
    if (InGame::FollowCam* cam = _followCam.Get()) cam->SetTargetTrans(head->GetTransform());
  }
  _isRolling = true;
  // With its collider and gravity off the body is carried by its parent alone; physics would
  // otherwise pull it away from the ball.
  if (Engine::CapsuleCollider* collider = _collider.Get()) collider->SetEnabled(false);
  if (Engine::Rigidbody* body = _rigid.Get()) {
    body->SetIsKinematic(true);
    body->SetUseGravity(false);
  }

  // The end comes from outside this coroutine, for instance from an obstacle that calls
  // IsRolling(false) on the head's owner.
  while (_isRolling)
    co_await Engine::NextFrame{};

  Common::Stage* stage = _stage.Get();
  // Taken off the ball before the pose is read, so that the local scale below is measured against
  // the stage and not against the ball.
  trans->SetParent(stage ? stage->GetTransform() : nullptr, true);
  const Vector3 fromPos = trans->Position();
  const Engine::Quaternion fromRot = trans->Rotation();
  const Vector3 fromScale = trans->LocalScale();
  // The runner is set down at height 0, with x and z left where the ride ended.
  const Vector3 toPos{fromPos.x, 0, fromPos.z};
  const float recoverTime = 0.1f;
  float elapsed = 0;
  while (elapsed < recoverTime) {
    // Position, rotation and scale share one t: 0.05 s into the 0.1 s it is 0.5, and all three are
    // halfway to standing upright at scale 1.
    const float t = elapsed / recoverTime;
    trans->SetPosition(fromPos + (toPos - fromPos) * t);
    trans->SetRotation(glm::slerp(fromRot, Engine::Quaternion(1, 0, 0, 0), t));
    trans->SetLocalScale(fromScale + (Vector3(1, 1, 1) - fromScale) * t);
    co_await Engine::NextFrame{};
    elapsed += Frame();
  }

  // Physics returns before OnCrashEnemy, because the push given there would not move a kinematic
  // body.
  if (Engine::CapsuleCollider* collider = _collider.Get()) collider->SetEnabled(true);
  if (Engine::Rigidbody* body = _rigid.Get()) {
    body->SetIsKinematic(false);
    body->SetUseGravity(true);
  }
  OnCrashEnemy();
  // Read afresh instead of through ridden: the crash just above can drop the head and put a new
  // one in its place.
  if (Head::PlayerHead* head = _currentHead.Get()) head->BodyShootToHead(this);
  if (InGame::FollowCam* cam = _followCam.Get()) cam->SetTargetTrans(trans);
  OnStop();
}

// ---- levels ----

UI::LevelUpEffector* PlayerController::Effector() const {
  // Gives null when the UI or its gauge is missing, and callers then show nothing.
  UI::StageUI* ui = _ui.Get();
  UI::HeadGaugeUI* gauge = ui ? ui->HeadGaugeUI() : nullptr;
  return gauge ? gauge->LevelUpEffector() : nullptr;
}

void PlayerController::ShowHeadGauge(bool show) const {
  UI::StageUI* ui = _ui.Get();
  if (UI::HeadGaugeUI* gauge = ui ? ui->HeadGaugeUI() : nullptr)
    gauge->GetGameObject()->SetActive(show);
}

// The sign of addNum picks the effect, and a loss is passed on still negative. A change of 0 is
// shown as a gain.
void PlayerController::ShowLevelChange(int addNum) {
  UI::LevelUpEffector* effector = Effector();
  if (addNum >= 0) {
    if (effector) effector->ShowUpEffect(addNum);
    return;
  }
  if (effector) effector->ShowDownEffect(addNum);
  if (Engine::ParticleSystem* fx = _levelUpEffect.Get()) fx->Play();
}

void PlayerController::BasicLevelUp(int addNum) {
  // A negative addNum lowers the level, but not below the default. The effect still shows the full
  // addNum, even when the floor cut the loss short.
  _basicLevel = std::max(BASETYPE_DEFAULT_HEAD_LEVELNUM, HeadLevels{_basicLevel, addNum}.Total());
  if (Head::PlayerHead* head = _currentHead.Get()) head->AddBasicLevel(_basicLevel);
  ShowLevelChange(addNum);
}

// The limit is kept in three places that must agree: here for the heads still to be made, on the
// held head, and on the gauge.
void PlayerController::LimitLevelUp(int addNum) {
  _limitLevel = std::max(BASETYPE_DEFAULT_HEAD_LEVELNUM, HeadLevels{_limitLevel, addNum}.Total());
  if (Head::PlayerHead* head = _currentHead.Get()) head->SetLimitLevel(_limitLevel);
  UI::StageUI* ui = _ui.Get();
  if (UI::HeadGaugeUI* gauge = ui ? ui->HeadGaugeUI() : nullptr) gauge->SetLimitLevel(_limitLevel);
  ShowLevelChange(addNum);
}

void PlayerController::RaiseLevel(MechanicRules::RunnerLevel what, int levelNum) {
  switch (what) {
    case RunnerLevel::BasicLevel:
      BasicLevelUp(levelNum);
      break;
    case RunnerLevel::LimitLevel:
      LimitLevelUp(levelNum);
      break;
    case RunnerLevel::ChargeSpeed:
      ChargeSpeedUp(levelNum);
      break;
    case RunnerLevel::None:
      break;
  }
}

// Expects levelNum as a positive amount. The two level kinds are lowered by raising them by its
// negative, while charge speed has a method of its own that subtracts.
void PlayerController::LowerLevel(MechanicRules::RunnerLevel what, int levelNum) {
  switch (what) {
    case RunnerLevel::BasicLevel:
      BasicLevelUp(-levelNum);
      break;
    case RunnerLevel::LimitLevel:
      LimitLevelUp(-levelNum);
      break;
    case RunnerLevel::ChargeSpeed:
      ChargeSpeedDown(levelNum);
      break;
    case RunnerLevel::None:
      break;
  }
}

void PlayerController::ChargeSpeedUp(int levelNum) {
  // There is no ceiling on the speed here, whereas ChargeSpeedDown stops at a floor.
  _chargeSpeed += MechanicRules::CHARGE_SPEED_PER_ENEMY_LEVEL * static_cast<float>(levelNum);
  if (UI::LevelUpEffector* effector = Effector()) effector->ShowSpeedUpEffect();
  if (Engine::ParticleSystem* fx = _levelUpEffect.Get()) fx->Play();
}

void PlayerController::ChargeSpeedDown(int levelNum) {
  // Each level costs 0.01, so a levelNum of 5 takes off 0.05, and the result is held at the
  // default speed or above.
  _chargeSpeed =
      std::max(SPEEDTYPE_DEFAULT_CHARGE_SPEED, _chargeSpeed - 0.01f * static_cast<float>(levelNum));
  if (UI::LevelUpEffector* effector = Effector()) effector->ShowSpeedDownEffect();
}

// ---- crashes ----

void PlayerController::Crash(bool withSound) {
  // Common part of both crashes. It does not test _isMooJeok itself, so callers do that first;
  // once set, the flag makes further crashes count for nothing until Co_CrashAction clears it.
  _isMove = false;
  _isMooJeok = true;
  if (Engine::Rigidbody* body = _rigid.Get())
    body->AddForce(Vector3(0, 0, -1) * 10.0f, Engine::ForceMode::Impulse);
  if (Engine::ParticleSystem* fx = _walkSmokeFX.Get()) fx->Stop();
  if (withSound) PlaySound(SfxManager::SoundKey::HeadOut);
  if (Engine::Animator* anim = _anim.Get()) anim->SetTrigger(ANIM_HIT);
  if (InGame::CameraShake* shake = InGame::CameraShake::OnMain()) shake->Shake(0.35f, 18);
  StartCoroutine(Co_CrashAction());
}

// Returns whether the crash counted, which lets an obstacle react to a real hit only. The held
// head is lost only if it was being charged.
bool PlayerController::OnCrashObstacle() {
  if (_isMooJeok) return false;
  Crash(true);
  if (_isCharge) OnMissHead();
  return true;
}

void PlayerController::OnCrashEnemy() {
  if (_isMooJeok) return;
  Crash(false);
  // Unlike an obstacle, an enemy can cost the runner a head that is not being charged, if the
  // rules say so.
  if (_isCharge || Rules().CrashDropsHeadAlways()) OnMissHead();
}

void PlayerController::OnTriggerEnter(Engine::Collider& other) {
  if (other.GetGameObject()->Layer() == _enemyLayer) OnCrashEnemy();
}

Engine::Routine PlayerController::Co_CrashAction() {
  // The walk resumes after 0.2 s, but crashes stay ignored for 2 s more, about 2.2 s in all, which
  // gives the runner time to get past what it hit.
  co_await CoroutineUtil::WaitForSeconds(0.2);
  _isMove = true;
  co_await CoroutineUtil::WaitForSeconds(2);
  if (Engine::ParticleSystem* fx = _walkSmokeFX.Get()) fx->Play();
  _isMooJeok = false;
}

void PlayerController::OnMissHead() {
  // Cleared before the release, so the new head waits for the next touch instead of growing at
  // once.
  _isCharge = false;
  if (Engine::Animator* anim = _anim.Get()) anim->SetTrigger(ANIM_MISS);
  ReleaseHead(ThrowType::Miss);
}

// ---- bridges, end level, finish ----

void PlayerController::OnBridgeActionStart() {
  // Holds the walk, and through _isBridgePlaying also the growth, the swerve and the throw. Each
  // start needs its OnBridgeActionEnd, or a release put off in Co_WaitBridgeAction would wait for
  // good.
  _isMove = false;
  if (Engine::Animator* anim = _anim.Get()) anim->SetBool(ANIM_STOP, true);
  ShowHeadGauge(false);
  _isBridgePlaying = true;
}

void PlayerController::OnBridgeActionEnd() {
  _isMove = true;
  if (Engine::Animator* anim = _anim.Get()) anim->SetBool(ANIM_STOP, false);
  ShowHeadGauge(true);
  // Lets a touch release that came during the crossing go through when its coroutine next looks.
  _isBridgePlaying = false;
}

void PlayerController::OnStop() {
  if (Engine::Animator* anim = _anim.Get()) anim->SetBool(ANIM_STOP, true);
}

void PlayerController::OnStartEndLevel() {
  _isMove = false;
  if (!Rules().EndLevelThrowsHeldHead()) return;
  // The container is emptied before the end throw, because ReleaseHead adds the last head to it
  // and that head would be cleared as well.
  if (HeadsContainer* container = _headsContainer.Get()) container->ClearHeads();
  Head::PlayerHead* head = _currentHead.Get();
  if (InGame::FollowCam* cam = _followCam.Get(); cam && head)
    cam->SetTargetTrans(head->GetTransform());
  OnEndThrow();
}

void PlayerController::OnEndThrow() {
  ReleaseHead(ThrowType::EndThrow);
}

void PlayerController::OnFinishStage() {
  // The handle is kept so that Release can stop the sequence.
  _finishRoutine = StartCoroutine(Co_FinishAction());
}

Engine::Routine PlayerController::Co_FinishAction() {
  // From here on touches start no charge, a release throws nothing and FixedUpdate grows nothing.
  _isFinish = true;
  if (Engine::Animator* anim = _anim.Get()) anim->SetTrigger(ANIM_FINISH);
  if (Head::PlayerHead* head = _currentHead.Get()) {
    // A head rolling into the end row keeps showing what it has left.
    if (Engine::TextMesh* label = head->LevelText(); label && !head->IsThrow())
      label->GetGameObject()->SetActive(false);
    head->SetCameraOfValue();
  }
  co_await CoroutineUtil::WaitForSeconds(1);
  // Following stops before the loop below starts turning the camera's rig.
  if (InGame::FollowCam* cam = _followCam.Get()) cam->IsFollow(false);
  float elapsed = 0;
  bool shown = false;
  // Turns the rig by 30 degrees a second, a full round in 12 s, until the coroutine is stopped.
  // The finish UI comes up once, when elapsed passes 2, which is about 3 s after the start with
  // the wait above; shown keeps it from being called again.
  while (true) {
    if (elapsed > 2 && !shown) {
      shown = true;
      if (UI::StageUI* ui = _ui.Get()) ui->OnFinishStage();
    }
    InGame::FollowCam* cam = _followCam.Get();
    if (Engine::Transform* rig = cam ? cam->PlayerFollower() : nullptr)
      rig->SetEulerAngles(rig->EulerAngles() + Vector3(0, -30, 0) * Frame());
    elapsed += Frame();
    co_await Engine::NextFrame{};
  }
}

}  // namespace Zephlor::InGame::Player
