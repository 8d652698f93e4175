/*
 * Drives a player head from creation through growth and release to its return or destruction. Init
 * starts a coroutine that counts the base level up; the growth methods then raise the charge
 * level, and Update refreshes size and gauges each frame, plus offset and camera while the head is
 * held. OnThrowAction sets _isThrow, which ends the held part of Update, and starts a rolling
 * coroutine for Throw and EndThrow; Co_BodyShootToHead clears the flag again. The active
 * MechanicRules work out what gates and losses do to the levels, and the result is applied here.
 */
#include "game/ingame/head/player_head.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "engine/math/interpolation.h"
#include "engine/physics/rigidbody.h"
#include "framework/util/coroutine_util.h"
#include "framework/util/math_util.h"
#include "game/common/sfx_manager.h"
#include "game/ingame/player/player_controller.h"
#include "game/ingame/ui/gauge_ui.h"
#include "game/ingame/ui/head_gauge_ui.h"

namespace Zephlor::InGame::Head {
namespace {

using Common::SfxManager;
using Engine::Quaternion;
using Engine::Vector3;
using Engine::Math::Lerp;
using Quillfen::Util::MathUtil;

float Frame() {
  return static_cast<float>(Engine::Time::DeltaTime());
}

// Silent when there is no SfxManager instance, so callers need no check of their own.
void PlaySound(SfxManager::SoundKey key) {
  if (SfxManager* sfx = SfxManager::Instance()) sfx->PlaySound(key);
}

const MechanicRules& Rules() {
  return MechanicRules::Active();
}

}  // namespace

void PlayerHead::Reflect(Engine::TypeBuilder<PlayerHead>& t) {
  t.Base<BaseHead>();
  t.Field("_minThrowPower", &PlayerHead::_minThrowPower);
  t.Field("_maxThrowPower", &PlayerHead::_maxThrowPower);
  t.Field("_headUIPoint", &PlayerHead::_headUIPoint);
  t.Field("_showLimitLevelText", &PlayerHead::_showLimitLevelText);
  t.Field("_minSpeedLimit", &PlayerHead::_minSpeedLimit);
  t.Field("_maxSpeedLimit", &PlayerHead::_maxSpeedLimit);
  t.Field("_objectTrans", &PlayerHead::_objectTrans);
  t.Field("_addMoveSpeed", &PlayerHead::_addMoveSpeed);
  t.Field("_minRotSpeed", &PlayerHead::_minRotSpeed);
  t.Field("_maxRotSpeed", &PlayerHead::_maxRotSpeed);
  t.Field("_disableMat", &PlayerHead::_disableMat);
  t.Field("_levelUpMat", &PlayerHead::_levelUpMat);
  t.Field("_levelDownMat", &PlayerHead::_levelDownMat);
}
ENGINE_REGISTER_COMPONENT(PlayerHead);

Player::PlayerController* PlayerHead::Owner() const {
  return _owner.Get();
}

void PlayerHead::Init(int basicLevel, UI::StageUI* ui, Player::PlayerController* owner) {
  BaseHead::Init(basicLevel, ui);
  // Without an owner only the base setup is done: the collider keeps its state and no count-up
  // starts.
  if (!owner) {
    Engine::Debug::LogWarning("[PlayerHead - Init] owner 가 널입니다.");
    return;
  }
  _owner = owner;
  if (Engine::SphereCollider* collider = _collider.Get()) collider->SetEnabled(false);
  StartCoroutine(Co_CreateHead(basicLevel));
}

void PlayerHead::SetScaleUpTime(float min, float max) {
  _minSizeUpTime = min;
  _maxSizeUpTime = max;
}

float PlayerHead::ChargeFraction() const {
  // Both sides are cast because integer division would give 0 for a charge below the limit: 3 of
  // 12 has to read 0.25.
  return _limitLevel != 0 ? static_cast<float>(_chargeLevel) / static_cast<float>(_limitLevel)
                          : 0.0f;
}

void PlayerHead::SetLevelText() {
  BaseHead::SetLevelText();
  Engine::TextMesh* label = _levelText.Get();
  // Returning here leaves the text that the base class has just set.
  if (!label || !_showLimitLevelText || _isThrow) return;
  // The limit goes on a second line at four fifths of the font size: total 7 with limit 12 reads
  // "7" above a smaller "/ 12".
  label->SetText(std::to_string(_totalLevel) +
                 fmt::format("<size={0}>\n/ ", label->EffectiveFontSize() * 0.8f) +
                 std::to_string(_limitLevel) + "</size>");
}

void PlayerHead::Update() {
  UpdateHeadSize();
  // A destroyed head stops here, so it no longer writes to the stage's gauges.
  if (_isDestroy) return;
  const MechanicRules& rules = Rules();
  UI::StageUI* ui = _ui.Get();
  if (ui && rules.FillsHeadGauge()) {
    if (UI::HeadGaugeUI* gauge = ui->HeadGaugeUI()) {
      gauge->SetLimitLevel(_limitLevel);
      gauge->SetFillGauge_Circle(ChargeFraction());
    }
  }
  if (UI::GaugeUI* gauge = ui ? ui->GaugeUI() : nullptr) {
    gauge->SetFillGauge(_totalValue);
    gauge->SetLimitLevelText(_limitLevel);
    gauge->SetLimitLine(GetLevelPerChargeValue(_limitLevel));
  }
  // A thrown head still feeds the gauges above, but its height and camera are left alone. An end
  // throw moves the camera from Co_EndLevelAction instead.
  if (_isThrow) return;
  SetOffsetY();
  if (!_isGrow && rules.CameraFollowsHeldHead()) SetCameraOfValue();
}

Engine::Routine PlayerHead::Co_CreateHead(int playerBasicLevel) {
  _isGrow = true;
  float elapsed = 0;
  while (elapsed < HEAD_CREATE_DURATION) {
    elapsed += Frame();
    // Only the base level is counted up; the charge level is passed back unchanged. For a base of
    // 20, half of the duration (0.05 s of 0.1 s) gives 10.
    SetLevels({MathUtil::Lerp(0, playerBasicLevel, elapsed / HEAD_CREATE_DURATION), _chargeLevel});
    SetOffsetY();
    co_await Engine::NextFrame{};
  }
  // Clearing the flag lets a waiting Co_AddBasicLevel go on and lets Update move the camera for
  // this head.
  _isGrow = false;
  if (Engine::SphereCollider* collider = _collider.Get()) collider->SetEnabled(true);
}

void PlayerHead::StartHeadSizeUp() {
  _sizeUPelapsed = 0;
  // The charge time is fixed here, so SetScaleUpTime and SetLimitLevel have to be called first.
  // With times of 1 and 3 seconds, a limit whose value is 0.5 takes 2 seconds.
  _sizeUPTime = Lerp(_minSizeUpTime, _maxSizeUpTime, GetLevelPerChargeValue(_limitLevel));
}

void PlayerHead::HeadSizeUp() {
  _chargeLevel += 1;
}

void PlayerHead::HeadSizeUpForSpeed(float speed) {
  // The float total keeps the fractions that the integer charge level drops: three calls with 0.4
  // give totals of 0.4, 0.8 and 1.2, and so charges of 0, 0 and 1.
  _totalLevelPerSpeed += speed;
  _chargeLevel = static_cast<int>(_totalLevelPerSpeed);
}

void PlayerHead::HeadSizeUp_LimitType() {
  // Also pulls the charge back when it stands above the limit. The charge timer does not advance
  // once the limit is reached.
  if (_chargeLevel >= _limitLevel) {
    _chargeLevel = _limitLevel;
    return;
  }
  _sizeUPelapsed += Frame();
  if (_sizeUPelapsed > _sizeUPTime) {
    _chargeLevel += 1;  // past the charge time, one level per step up to the limit
  } else {
    // The charge is computed from the elapsed time rather than added to, so uneven frames do not
    // change the pace: limit 20 and a charge time of 2 s give level 5 after 0.5 s.
    _chargeLevel = MathUtil::Lerp(0, _limitLevel, _sizeUPelapsed / _sizeUPTime);
  }
}

void PlayerHead::OnThrow() {
  OnThrowAction(ThrowType::Throw);
}
void PlayerHead::OnMiss() {
  OnThrowAction(ThrowType::Miss);
}
void PlayerHead::OnEndThrow() {
  OnThrowAction(ThrowType::EndThrow);
}

void PlayerHead::ApplyImpulse(Vector3 impulse) {
  // Stored before the body is checked, so the value is recorded even when there is no body.
  // OnHeadOut comes through here too and replaces the impulse of the release.
  _lastThrowImpulse = impulse;
  if (Engine::Rigidbody* body = _rigid.Get()) body->AddForce(impulse, Engine::ForceMode::Impulse);
}

void PlayerHead::OnThrowAction(ThrowType type) {
  if (Engine::Rigidbody* body = _rigid.Get()) {
    // A kinematic body does not respond to forces, so it has to become dynamic before the switch
    // below applies the impulse.
    body->SetIsKinematic(false);
    body->SetUseGravity(true);
  }
  // Set before any coroutine starts, because Co_AddMovePower runs only while this flag holds.
  _isThrow = true;
  const float powerBy = Rules().ThrowPowerByCharge() ? ChargeFraction() : _totalValue;
  // With the default range of 15 to 20, a fraction of 0.5 gives power 17.5. A throw then gets the
  // impulse (0, 1.75, 17.5), and a miss gets (0, 0, -87.5), which is backwards and five times as
  // strong.
  const float power = Lerp(_minThrowPower, _maxThrowPower, powerBy);
  // The speed limit follows the head's total value whichever rule sets the power: the defaults of
  // 20 and 60 give 40 at a value of 0.5.
  _moveSpeedLimit = Lerp(_minSpeedLimit, _maxSpeedLimit, _totalValue);
  switch (type) {
    case ThrowType::Throw:
      ApplyImpulse({0, 0.1f * power, power});
      StartCoroutine(Co_AddMovePower());
      break;
    case ThrowType::Miss:
      ApplyImpulse({0, 0, -5 * power});
      ChangeDisable();
      break;
    case ThrowType::EndThrow:
      ApplyImpulse({0, 0.1f * power, power});
      StartCoroutine(Co_EndLevelAction());
      break;
  }
}

void PlayerHead::Roll() {
  if (Engine::Transform* ball = _objectTrans.Get())
    ball->Rotate({_rotSpeed * Frame(), 0, 0}, Engine::Space::Self);
}

Engine::Routine PlayerHead::Co_AddMovePower() {
  // The default "min" speed is the larger one, so heads of higher value roll more slowly: 600 at
  // value 0, 400 at 0.5 and 200 at 1. The speed is set once per throw and does not follow later
  // level changes.
  _rotSpeed = Lerp(_minRotSpeed, _maxRotSpeed, _totalValue);
  while (_isThrow) {
    Engine::Rigidbody* body = _rigid.Get();
    // The limit only stops the extra push; a head that is already faster is not braked here.
    if (body && body->Velocity().z < _moveSpeedLimit)
      body->AddForce(Vector3(0, 0, 1) * _addMoveSpeed, Engine::ForceMode::Acceleration);
    Roll();
    co_await Engine::NextFrame{};
  }
}

Engine::Routine PlayerHead::Co_EndLevelAction() {
  _rotSpeed = Lerp(_minRotSpeed, _maxRotSpeed, _totalValue);
  // Runs until EndBreak(true) is called. Unlike Co_AddMovePower it adds no force, so the head
  // moves on its release impulse alone while the ball turns and the camera is updated.
  while (!_endBreak) {
    Roll();
    SetCameraOfValue();
    co_await Engine::NextFrame{};
  }
}

void PlayerHead::AddBasicLevel(int basicLevel) {
  StartCoroutine(Co_AddBasicLevel(basicLevel));
}

Engine::Routine PlayerHead::Co_AddBasicLevel(int basicLevel) {
  // Co_CreateHead writes the base level on every frame of the count-up and would overwrite a value
  // set now, so the new level waits until that has finished.
  while (_isGrow)
    co_await Engine::NextFrame{};
  _basicLevel = basicLevel;
  SetOffsetY();
  SetCameraOfValue();
}

void PlayerHead::OnLimitLevelUp() {
  Flash(_levelUpMat);
}

void PlayerHead::Flash(std::shared_ptr<Engine::Material> material) {
  if (!material || _isDestroy) return;
  StartCoroutine(Co_Flash(std::move(material)));
}

// The material is taken by value because the coroutine outlives the caller's argument. For two
// overlapping flashes _flashes goes 0, 1, 2, 1, 0: the colour is saved on the first step and put
// back on the last.
Engine::Routine PlayerHead::Co_Flash(std::shared_ptr<Engine::Material> material) {
  // The colour the head had before any flash; a flash over a flash leaves it the same.
  if (_flashes++ == 0) _restMaterial = SharedHeadMaterial();
  SetHeadMaterial(material);
  co_await Quillfen::Util::CoroutineUtil::WaitForSeconds(0.1);
  // The last flash to end puts the colour back (grey, if the head was put out meanwhile).
  if (--_flashes == 0) SetHeadMaterial(_restMaterial);
}

HeadLevels PlayerHead::Levels() const {
  return {_basicLevel, _chargeLevel, _isThrow};
}

void PlayerHead::OnScaleMultiply(int value, Item::GateType type) {
  const MechanicRules& rules = Rules();
  // Taken before SetLevels overwrites the fields, since the gain further down is the new total
  // minus this one: 12 to 24 is a gain of 12, and 12 to 6 is a loss of 6.
  const HeadLevels before = Levels();
  const HeadChange change = rules.Gate(Levels(), type, value);
  if (rules.GateActsOnBasicLevel()) {
    // The gate raises the runner's base level, which passes it on to the held head; a
    // thrown head carries no base level of the runner's.
    if (_isThrow) return;
    Player::PlayerController* owner = _owner.Get();
    // Without a runner there is no base level to raise, so the gate has no effect and no flash is
    // shown.
    if (!owner) return;
    owner->BasicLevelUp(change.basicLevelUp);
  } else {
    SetLevels(change.levels);
    if (change.destroyed) DestroyHead();
  }
  if (_isDestroy) return;
  UpdateHeadSize();
  // The gate shows on the head: a light flash when it gained, a red one when it lost
  // (in the base type the gain reaches the head through the runner's base level).
  const long long gain = rules.GateActsOnBasicLevel()
                             ? change.basicLevelUp
                             : static_cast<long long>(change.levels.Total()) - before.Total();
  if (gain != 0) Flash(gain > 0 ? _levelUpMat : _levelDownMat);
  // Once the end break is set, the gate leaves the head's position as it is.
  if (_isDestroy || _endBreak) return;
  Engine::SphereCollider* collider = _collider.Get();
  // A missing collider counts as scale 1. Only the local y is derived from the scale; x and z keep
  // their values.
  const float scaleY = collider ? collider->GetTransform()->LocalScale().y : 1.0f;
  Engine::Transform* trans = GetTransform();
  const Vector3 local = trans->LocalPosition();
  trans->SetLocalPosition(
      {local.x, scaleY * _scaleToPosYMultiplyValue + SCALE_TO_POSY_ADDOFFSET, local.z});
}

void PlayerHead::MinusLevel(int num) {
  const HeadChange change = Rules().MinusLevel(Levels(), num);
  // The new levels are stored before the head is destroyed, so they are already in place when
  // DestroyHead runs.
  SetLevels(change.levels);
  if (change.destroyed) DestroyHead();
}

bool PlayerHead::OnHeadPoint() const {
  const Player::PlayerController* owner = _owner.Get();
  // Decided by the parent alone: HeadsContainer::AddHead moves a released head under the
  // container, which ends this state, and Co_BodyShootToHead restores it by parenting the head to
  // the point again.
  return owner && GetTransform()->Parent() == owner->HeadInitPoint();
}

void PlayerHead::BodyShootToHead(Player::PlayerController* player) {
  StartCoroutine(Co_BodyShootToHead(player));
}

Engine::Routine PlayerHead::Co_BodyShootToHead(Engine::Ref<Player::PlayerController> player) {
  if (Engine::Rigidbody* body = _rigid.Get()) {
    // Physics must let go of the head while the loop below places it by hand; gravity or leftover
    // speed would pull it off the path.
    body->SetIsKinematic(true);
    body->SetUseGravity(false);
    body->SetVelocity({0, 0, 0});
  }
  // This also ends the loop in Co_AddMovePower, which would otherwise go on pushing and rolling
  // the head.
  _isThrow = false;
  float elapsed = 0;
  const float retrieveTime = 0.1f;
  Engine::Transform* trans = GetTransform();
  const Vector3 fromPos = trans->Position();
  const Quaternion fromRot = trans->Rotation();
  while (elapsed < retrieveTime) {
    elapsed += Frame();
    const float t = elapsed / retrieveTime;
    // The runner is looked up again on each frame because it may be destroyed while the coroutine
    // waits. The start pose stays fixed but the target is read anew, so the head homes in on a
    // moving runner.
    Player::PlayerController* owner = player.Get();
    Engine::Transform* point = owner ? owner->HeadInitPoint() : nullptr;
    if (point) trans->SetPosition(Engine::Math::Slerp(fromPos, point->Position(), t));
    if (Engine::Transform* ball = _objectTrans.Get())
      ball->SetRotation(Engine::Math::Nlerp(fromRot, Quaternion(1, 0, 0, 0), t));
    co_await Engine::NextFrame{};
  }
  // A head that comes back from the container is held again: it goes back under the
  // head point, where its ground offset is measured from.
  Player::PlayerController* owner = player.Get();
  Engine::Transform* point = owner ? owner->HeadInitPoint() : nullptr;
  if (point && trans->Parent() != point) trans->SetParent(point, true);
  SetOffsetY();
}

void PlayerHead::ChangeDisable() {
  if (Engine::SphereCollider* collider = _collider.Get()) collider->SetEnabled(false);
  if (_disableMat) {
    SetHeadMaterial(_disableMat);
    _restMaterial = _disableMat;
  }
  // The method is given by name, so renaming DestroyHead means changing this string as well.
  Invoke("DestroyHead", HEAD_OUT_DESTROY_DELAYTIME);
}

void PlayerHead::OnHeadOut(Obstacle::HeadOutType type) {
  Vector3 d{0, 0, 0};
  switch (type) {
    case Obstacle::HeadOutType::LeftUp:
      d = {-1, 1, 0};
      break;
    case Obstacle::HeadOutType::TopUp:
      d = {0, 1.5f, 0};
      break;
    case Obstacle::HeadOutType::RightUp:
      d = {1, 1, 0};
      break;
    case Obstacle::HeadOutType::Random:
      // The draw only picks a side: -0.3 becomes -1 and 0.3 becomes 1, so the head goes left or
      // right at full strength and never straight back.
      d = {Engine::Random::Range(-1.0f, 1.0f) < 0 ? -1.0f : 1.0f, 0, -0.2f};
      break;
  }
  PlaySound(SfxManager::SoundKey::HeadOut);
  // Scaled by 25, LeftUp becomes (-25, 25, 0), TopUp (0, 37.5, 0) and Random (25 or -25, 0, -5).
  ApplyImpulse(d * HEAD_OUT_POWER);
  ChangeDisable();
}

}  // namespace Zephlor::InGame::Head
