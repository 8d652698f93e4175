/*
 * Builds a two-railed bridge and carries the runner across when its held head has enough levels.
 * Init sizes the marker, writes the needed level and has CreateBridge place the rails and three
 * guide points; body contact then sets the height of two of them and starts Co_ActiveBridge. That
 * coroutine waits for a rail contact, centres the runner, rolls it along until _headPoint reaches
 * _endPoint, and sets it down toward _landPoint.
 */
#include "game/ingame/obstacle/bridge_obstacle.h"

#include <algorithm>
#include <string>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "game/ingame/follow_cam.h"
#include "game/ingame/head/player_head.h"
#include "game/ingame/player/player_controller.h"

namespace Zephlor::InGame::Obstacle {
namespace {

// The smallest and largest head scale of the player-head template. The copy is made
// under an inactive holder, so none of its components wakes, and goes at once.
bool ReadHeadScales(const Engine::Template& origin, Engine::Vector3& min, Engine::Vector3& max) {
  Engine::GameObject* holder = Engine::GameObject::Create("HeadScaleProbe");
  holder->SetActive(false);
  Engine::GameObject* copy = origin.Instantiate(holder->GetTransform());
  const Head::PlayerHead* head = copy ? copy->GetComponent<Head::PlayerHead>() : nullptr;
  if (head) {
    min = head->HeadMinScale();
    max = head->HeadMaxScale();
  }
  Engine::DestroyImmediate(holder);
  return head != nullptr;
}

float Dt() {
  return static_cast<float>(Engine::Time::DeltaTime());
}

}  // namespace

void BridgeObstacle::Reflect(Engine::TypeBuilder<BridgeObstacle>& t) {
  t.Base<Item::ItemBase>();
  t.Field("_bridgeOrigin", &BridgeObstacle::_bridgeOrigin);
  t.Field("_scalerTrans", &BridgeObstacle::_scalerTrans);
  t.Field("_text", &BridgeObstacle::_text);
  t.Field("_leftPoint", &BridgeObstacle::_leftPoint);
  t.Field("_rightPoint", &BridgeObstacle::_rightPoint);
  t.Field("_headPoint", &BridgeObstacle::_headPoint);
  t.Field("_endPoint", &BridgeObstacle::_endPoint);
  t.Field("_landPoint", &BridgeObstacle::_landPoint);
  t.Field("_levelNum", &BridgeObstacle::_levelNum);
  t.Field("_bridgeDistance", &BridgeObstacle::_bridgeDistance);
  t.Field("_playerHeadOrigin", &BridgeObstacle::_playerHeadOrigin);
}
ENGINE_REGISTER_COMPONENT(BridgeObstacle);

void BridgeObstacle::Init() {
  const Engine::Camera* camera = Engine::Camera::Main();
  _followCam = camera ? camera->GetGameObject()->GetComponent<InGame::FollowCam>() : nullptr;

  Engine::Vector3 minScale, maxScale;
  // ReadHeadScales comes last in the condition because minScale and maxScale are filled only when
  // it returns true.
  if (Engine::Transform* scaler = _scalerTrans.Get();
      scaler && _playerHeadOrigin && ReadHeadScales(*_playerHeadOrigin, minScale, maxScale)) {
    // The level picks a size between the two scales: at t 0.25, scales of 1 and 3 give 1.5.
    const float t = std::clamp(Head::BaseHead::GetLevelPerChargeValue(_levelNum), 0.0f, 1.0f);
    scaler->SetLocalScale(minScale + (maxScale - minScale) * t);
  }
  if (Engine::TextMesh* text = _text.Get()) {
    text->SetText(std::to_string(_levelNum));
    if (const Engine::Transform* scaler = _scalerTrans.Get()) {
      // Over the marker, clear of the runner's own head inside it.
      const Engine::Vector3 at = scaler->LocalPosition();
      // The scaler must have its final size by now, since half its y scale goes into the height: a
      // scale of 2 lifts the text by 1 plus the rise.
      text->GetTransform()->SetLocalPosition(
          {at.x, at.y + scaler->LocalScale().y * 0.5f + BRIDGE_LABEL_RISE, at.z});
    }
  }
  CreateBridge();
}

void BridgeObstacle::CreateBridge() {
  // Rebuilding replaces the rails at once, so no old rail meets the head this frame.
  if (BridgeRail* old = _leftBridgeRail.Get()) Engine::DestroyImmediate(old->GetGameObject());
  if (BridgeRail* old = _rightBridgeRail.Get()) Engine::DestroyImmediate(old->GetGameObject());
  _leftBridgeRail = _leftPoint ? CreateRail(*_leftPoint) : nullptr;
  _rightBridgeRail = _rightPoint ? CreateRail(*_rightPoint) : nullptr;

  // With a distance of 20 and an offset z of 1, say, the head point starts at 1, the end point is
  // at 19 and the landing point at 21, past the bridge.
  if (Engine::Transform* p = _headPoint.Get()) p->SetLocalPosition(CREATE_OFFSET_VEC);
  if (Engine::Transform* p = _endPoint.Get())
    p->SetLocalPosition({0, CREATE_OFFSET_VEC.y, _bridgeDistance - CREATE_OFFSET_VEC.z});
  if (Engine::Transform* p = _landPoint.Get())
    p->SetLocalPosition({0, 0, _bridgeDistance + CREATE_OFFSET_VEC.z});
}

BridgeRail* BridgeObstacle::CreateRail(const Engine::Transform& point) {
  if (!_bridgeOrigin) return nullptr;
  Engine::Transform* self = GetTransform();
  Engine::GameObject* copy = _bridgeOrigin->Instantiate(point.Position(), self->Rotation(), self);
  BridgeRail* rail = copy ? copy->GetComponent<BridgeRail>() : nullptr;
  if (!rail) {
    // A template without a BridgeRail gives no rail, so its copy must not stay in the stage.
    if (copy) Engine::Destroy(copy);
    return nullptr;
  }
  rail->Init();
  Engine::Transform* t = copy->GetTransform();
  const Engine::Vector3 scale = t->LocalScale();
  // The length goes into the z scale and the rail is centred at half of it: 20 long, centred at
  // 10. Its sideways place and height stay those of the point.
  t->SetLocalScale({scale.x, scale.y, _bridgeDistance});
  const Engine::Vector3 pos = t->LocalPosition();
  t->SetLocalPosition({pos.x, pos.y, _bridgeDistance * 0.5f});
  return rail;
}

void BridgeObstacle::OnCollisionPlayer(Player::PlayerController& player) {
  const Head::PlayerHead* head = player.CurrHead();
  // Without a held head the two points go to height 0, and the coroutine then refuses the
  // crossing.
  const float r = head ? std::abs(head->Radius()) : 0;
  if (Engine::Transform* p = _headPoint.Get()) p->SetLocalPosition({0, r, CREATE_OFFSET_VEC.z});
  if (Engine::Transform* p = _endPoint.Get())
    p->SetLocalPosition({0, r, _bridgeDistance - CREATE_OFFSET_VEC.z});
  StartCoroutine(Co_ActiveBridge(&player));
}

// Takes a Ref because the runner can be destroyed while the coroutine is suspended; it is tested
// after each wait before being used again.
Engine::Routine BridgeObstacle::Co_ActiveBridge(Engine::Ref<Player::PlayerController> playerRef) {
  Player::PlayerController* player = playerRef.Get();
  if (!player) co_return;
  player->OnBridgeActionStart();
  if (Engine::Rigidbody* rigid = player->Rigid())
    rigid->AddForce({0, 0, 10}, Engine::ForceMode::Impulse);

  const Head::PlayerHead* startHead = player->CurrHead();
  // A total equal to the needed level is enough. The refusing exit does not reach
  // OnBridgeActionEnd.
  if (!startHead || startHead->TotalLevel() < _levelNum) {
    // No bridge: the runner, already stopped, is left to fall into the gap.
    for (BridgeRail* rail : {_leftBridgeRail.Get(), _rightBridgeRail.Get()})
      if (rail && rail->Collider()) rail->Collider()->SetEnabled(false);
    co_return;
  }

  auto touched = [this] {
    const BridgeRail* left = _leftBridgeRail.Get();
    const BridgeRail* right = _rightBridgeRail.Get();
    return (left && left->IsColPlayer()) || (right && right->IsColPlayer());
  };
  while (!touched()) {
    co_await Engine::NextFrame{};
    if (!playerRef) co_return;
  }

  constexpr float kCenterTime = 0.2f;
  float elapsed = 0;
  while (elapsed < kCenterTime) {
    Engine::Transform* t = playerRef->GetTransform();
    Engine::Vector3 pos = t->Position();
    // Moves a growing share of the distance still left, nothing at first and half of it at 0.1 s,
    // so the runner slides toward the middle without a jump.
    pos.x += (GetTransform()->Position().x - pos.x) * (elapsed / kCenterTime);
    t->SetPosition(pos);
    co_await Engine::NextFrame{};
    if (!playerRef) co_return;
    elapsed += Dt();
  }

  // From here the transform is moved by hand; gravity or leftover velocity would pull against it.
  if (Engine::Rigidbody* rigid = playerRef->Rigid()) {
    rigid->SetUseGravity(false);
    rigid->SetVelocity({0, 0, 0});
  }
  Engine::Ref<Head::PlayerHead> head = playerRef->CurrHead();
  if (InGame::FollowCam* cam = _followCam.Get(); cam && head)
    cam->SetTargetTrans(head->GetTransform());
  float speed = 10;

  // _headPoint is carried along with the head below and so measures the progress. A head lost on
  // the way ends the roll, and the runner is set down from where it is.
  while (_headPoint && _endPoint && head && _headPoint->Position().z < _endPoint->Position().z) {
    Engine::Transform* t = playerRef->GetTransform();
    const float dt = Dt();
    t->RotateAround(head->GetTransform()->Position(), Engine::Vector3(1, 0, 0), 400 * dt);
    // World space, because the body is turning and its own z axis turns with it.
    t->Translate(Engine::Vector3(0, 0, speed * dt), Engine::Space::World);
    // The speed gains 1 per second: 10 at the start, 12 after two seconds.
    speed += dt;
    _headPoint->SetPosition(head->GetTransform()->Position());
    co_await Engine::NextFrame{};
    if (!playerRef) co_return;
  }

  if (Engine::Rigidbody* rigid = playerRef->Rigid()) rigid->SetVelocity({0, 0, 0});
  const Engine::Vector3 fromPos = playerRef->GetTransform()->Position();
  const Engine::Quaternion fromRot = playerRef->GetTransform()->Rotation();
  elapsed = 0;
  do {
    // Read anew each frame; without a landing point the body stays at fromPos and only its
    // rotation eases back.
    const Engine::Vector3 to = _landPoint ? _landPoint->Position() : fromPos;
    const float k = std::clamp(elapsed / HEAD_SET_TIME, 0.0f, 1.0f);
    Engine::Transform* t = playerRef->GetTransform();
    t->SetPosition(fromPos + (to - fromPos) * k);
    t->SetRotation(glm::slerp(fromRot, Engine::Quaternion(1, 0, 0, 0), k));
    co_await Engine::NextFrame{};
    if (!playerRef) co_return;
    elapsed += Dt();
  } while (elapsed < HEAD_SET_TIME);

  if (Engine::Rigidbody* rigid = playerRef->Rigid()) {
    // Contacts met while the body was set down (the far road's edge) leave it a velocity
    // that would fling it on once it runs again.
    rigid->SetVelocity({0, 0, 0});
    rigid->SetUseGravity(true);
  }
  // The camera was on the head during the roll and returns to the body before the runner is told
  // that the crossing is over.
  if (InGame::FollowCam* cam = _followCam.Get()) cam->SetTargetTrans(playerRef->GetTransform());
  playerRef->OnBridgeActionEnd();
}

}  // namespace Zephlor::InGame::Obstacle
