#include "game/ingame/head/base_head.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/type_registry.h"
#include "engine/math/interpolation.h"
#include "engine/render/camera.h"
#include "framework/util/math_util.h"
#include "game/ingame/ui/head_gauge_ui.h"
#include "game/ingame/ui/level_up_effector.h"

namespace Zephlor::InGame::Head {
namespace {

using Engine::Vector3;
using Quillfen::Util::MathUtil;

}  // namespace

void BaseHead::Reflect(Engine::TypeBuilder<BaseHead>& t) {
  t.Field("_rigid", &BaseHead::_rigid);
  t.Field("_collider", &BaseHead::_collider);
  t.Field("_headMesh", &BaseHead::_headMesh);
  t.Field("_headMinScale", &BaseHead::_headMinScale);
  t.Field("_headMaxScale", &BaseHead::_headMaxScale);
  t.Field("_textMinScale", &BaseHead::_textMinScale);
  t.Field("_textMaxScale", &BaseHead::_textMaxScale);
  t.Field("_levelText", &BaseHead::_levelText);
  t.Field("_scaleToPosYMultiplyValue", &BaseHead::_scaleToPosYMultiplyValue);
  t.Method("DestroyHead", &BaseHead::DestroyHead);
}
ENGINE_REGISTER_COMPONENT(BaseHead);

void BaseHead::Init(int /*basicLevel*/, UI::StageUI* ui) {
  Engine::Camera* camera = Engine::Camera::Main();
  _followCam = camera ? camera->GetComponent<InGame::FollowCam>() : nullptr;
  if (ui) _ui = ui;
}

void BaseHead::SetLevels(const HeadLevels& levels) {
  _basicLevel = levels.basic;
  _chargeLevel = levels.charge;
  CountTotal();
}

void BaseHead::CountTotal() {
  _totalLevel = HeadLevels{_basicLevel, _chargeLevel}.Total();
}

void BaseHead::UpdateHeadSize() {
  CountTotal();
  _totalValue = GetLevelPerChargeValue(_totalLevel);
  if (_totalLevel < 0) {
    DestroyHead();
    return;
  }
  if (Engine::SphereCollider* collider = _collider.Get()) {
    const Vector3 scale = _totalLevel < _maxLevelNum
                              ? Engine::Math::Lerp(_headMinScale, _headMaxScale, _totalValue)
                              : _headMaxScale;
    collider->GetTransform()->SetLocalScale(scale);
  }
  SetLevelText();
}

void BaseHead::SetLevelText() {
  Engine::TextMesh* label = _levelText.Get();
  if (!label) return;
  label->SetText(std::to_string(_totalLevel));

  Engine::Transform* head = GetTransform();
  const Vector3 headPos = head->Position();
  InGame::FollowCam* cam = _followCam.Get();
  const Vector3 camPos = cam ? cam->GetTransform()->Position() : headPos;
  const Vector3 camDir = camPos - headPos;

  if (Engine::SphereCollider* collider = _collider.Get()) {
    const Vector3 s = collider->GetTransform()->LossyScale();
    _radius = collider->Radius() * std::max({s.x, s.y, s.z});
  }
  // On the ball's surface where the camera's line through its centre meets it: the
  // number reads centred on the ball at every size (a flat label touching the ball there
  // lies wholly outside it). A bigger ball's label comes as much nearer the camera as a
  // shift of 0.1 up to 18 units back along the track would bring it, so it keeps its size
  // on the screen, without sliding down the ball onto the body.
  const Vector3 toCam = Engine::Math::NormalizedOrZero(camDir);
  const float backShift =
      static_cast<float>(MathUtil::Lerp(0.1, 18.0, static_cast<double>(_totalValue)));
  const float nearer = backShift * std::max(0.0f, -toCam.z);
  const float camDistance = glm::length(camDir);
  const float lift = std::min(_radius + nearer, std::max(_radius, camDistance - LABEL_NEAR_CAMERA));
  Engine::Transform* labelTrans = label->GetTransform();
  labelTrans->SetPosition(headPos + toCam * lift);

  const Vector3 textScale = Engine::Math::Lerp(_textMinScale, _textMaxScale, _totalValue);
  labelTrans->SetLocalScale(textScale);

  // Every head that updates its label sets this, so the effector follows the last one.
  if (UI::StageUI* ui = _ui.Get()) {
    UI::HeadGaugeUI* gauge = ui->HeadGaugeUI();
    if (UI::LevelUpEffector* effector = gauge ? gauge->LevelUpEffector() : nullptr)
      effector->SetEffectScaleMultiplyer(
          {std::clamp(textScale.x, 1.4f, 2.0f), std::clamp(textScale.y, 1.4f, 2.0f), 1.0f});
  }
  LimitTextLookCam();
}

void BaseHead::LimitTextLookCam() {
  Engine::TextMesh* label = _levelText.Get();
  InGame::FollowCam* cam = _followCam.Get();
  if (!label || !cam) return;
  const Vector3 camPos = cam->GetTransform()->Position();
  Engine::Transform* labelTrans = label->GetTransform();
  const Vector3 labelPos = labelTrans->Position();
  const float yaw =
      std::atan2(camPos.x - labelPos.x, camPos.z - labelPos.z) * Engine::Math::RAD_TO_DEG + 180.0f;
  labelTrans->SetEulerAngles({0, yaw, 0});
}

void BaseHead::SetOffsetY() {
  if (_isDestroy) return;
  Engine::SphereCollider* collider = _collider.Get();
  const float scaleY = collider ? collider->GetTransform()->LocalScale().y : 1.0f;
  Engine::Transform* trans = GetTransform();
  // Measured from the head point; a thrown head's parent is the stage, whose origin
  // lies back at the start of the track.
  Vector3 local = OnHeadPoint() ? Vector3{0, 0, 0} : trans->LocalPosition();
  local.y = scaleY * _scaleToPosYMultiplyValue + SCALE_TO_POSY_ADDOFFSET;
  trans->SetLocalPosition(local);
}

void BaseHead::SetCameraOfValue() {
  if (InGame::FollowCam* cam = _followCam.Get()) cam->SetOffsetByValue(_totalValue);
}

float BaseHead::GetLevelPerChargeValue(int levelNum) {
  return MathUtil::Lerp_Percent_Between_A_and_B(static_cast<float>(_minLevelNum),
                                                static_cast<float>(_maxLevelNum),
                                                static_cast<float>(levelNum), 0.0f, 1.0f);
}

void BaseHead::DestroyHead() {
  // A head already on its way out is left alone: it is destroyed once.
  if (_isDestroy || GetGameObject()->IsDestroying()) return;
  _isDestroy = true;
  Engine::Destroy(GetGameObject());
}

std::shared_ptr<Engine::Material> BaseHead::HeadMaterial() const {
  Engine::MeshRenderer* mesh = _headMesh.Get();
  return mesh ? mesh->Material() : nullptr;
}

void BaseHead::PrepareHeadMaterial() {
  if (Engine::MeshRenderer* mesh = _headMesh.Get()) mesh->PrepareMaterial();
}

std::shared_ptr<Engine::Material> BaseHead::SharedHeadMaterial() const {
  Engine::MeshRenderer* mesh = _headMesh.Get();
  return mesh ? mesh->SharedMaterial() : nullptr;
}

void BaseHead::SetHeadMaterial(std::shared_ptr<Engine::Material> material) {
  if (Engine::MeshRenderer* mesh = _headMesh.Get()) mesh->SetMaterial(std::move(material));
}

}  // namespace Zephlor::InGame::Head
