#pragma once
// What every head shares, the runner's and the enemies': the basic, charge and total
// levels, the ball's size by level, the floating level label on the camera's side, the
// height that keeps a grown ball resting on its body, the camera's zoom hint and
// destruction. A level's "value" is its share of the largest level, held to 0 … 1.

#include <memory>

#include "engine/assets/material.h"
#include "engine/core/type_info.h"
#include "engine/math/math_types.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/text_mesh.h"
#include "game/common/behaviour_base.h"
#include "game/ingame/follow_cam.h"
#include "game/ingame/mechanic_rules.h"
#include "game/ingame/ui/stage_ui.h"

namespace Zephlor::InGame::Head {

class BaseHead : public Common::BehaviourBase {
 public:
  static constexpr float SCALE_TO_POSY_ADDOFFSET = 0.05f;
  // The least distance kept between a level label and the camera.
  static constexpr float LABEL_NEAR_CAMERA = 2.0f;
  static inline int _minLevelNum = 0;
  static inline int _maxLevelNum = 10000;

  static void Reflect(Engine::TypeBuilder<BaseHead>& t);

  // Finds the follow camera; keeps `ui` when given. The derived heads set the levels.
  virtual void Init(int basicLevel, UI::StageUI* ui);
  // Writes the total level on the label and places it on the camera's side of the ball.
  virtual void SetLevelText();
  // Lifts the head so that a larger ball still rests on its body. A head off its head
  // point (thrown) keeps its place across and along the track.
  void SetOffsetY();
  // The camera pulls back as the head grows.
  void SetCameraOfValue();
  // The level value of `levelNum`: its share of 0 … 10000, held to 0 … 1.
  static float GetLevelPerChargeValue(int levelNum);
  // Destroys the head's object at the end of the frame; invokable by name.
  void DestroyHead();

  std::shared_ptr<Engine::Material> HeadMaterial() const;
  // Makes the copy HeadMaterial() hands out now, with the stage.
  void PrepareHeadMaterial();
  // The material the head is drawn with, shared or its own, without making a copy.
  std::shared_ptr<Engine::Material> SharedHeadMaterial() const;
  void SetHeadMaterial(std::shared_ptr<Engine::Material> material);
  Engine::Rigidbody* Rigid() const { return _rigid.Get(); }
  Engine::TextMesh* LevelText() const { return _levelText.Get(); }
  void SetLevelText(Engine::TextMesh* text) { _levelText = text; }
  int LevelNum() const { return _totalLevel; }
  Engine::Vector3 HeadMinScale() const { return _headMinScale; }
  Engine::Vector3 HeadMaxScale() const { return _headMaxScale; }
  Engine::SphereCollider* Collider() const { return _collider.Get(); }
  float Radius() const { return _radius; }
  // The stage interface the head reports to; null when it was made without one.
  UI::StageUI* StageInterface() const { return _ui.Get(); }

  // ---- inspection (state dump, tests) ----
  int BasicLevel() const { return _basicLevel; }
  int ChargeLevel() const { return _chargeLevel; }
  int TotalLevel() const { return _totalLevel; }
  float TotalValue() const { return _totalValue; }
  bool IsDestroy() const { return _isDestroy; }

 protected:
  // Total level, level value, ball scale and label, in that order.
  void UpdateHeadSize();
  // Sets the basic and charge levels, and the total from them.
  void SetLevels(const HeadLevels& levels);
  // The total level from the basic and charge levels: its only writer.
  void CountTotal();
  // False once the head has left its head point; enemies' heads never do.
  virtual bool OnHeadPoint() const { return true; }
  // Turns the label about the vertical axis to face the camera.
  void LimitTextLookCam();
  Engine::Ref<Engine::Rigidbody> _rigid;
  Engine::Ref<Engine::SphereCollider> _collider;
  Engine::Ref<UI::StageUI> _ui;
  Engine::Ref<Engine::MeshRenderer> _headMesh;
  Engine::Ref<InGame::FollowCam> _followCam;
  Engine::Vector3 _headMinScale{1, 1, 1};
  Engine::Vector3 _headMaxScale{0, 0, 0};
  Engine::Vector3 _textMinScale{1, 1, 1};
  Engine::Vector3 _textMaxScale{0, 0, 0};
  Engine::Ref<Engine::TextMesh> _levelText;
  float _scaleToPosYMultiplyValue = 0.3f;
  int _basicLevel = 0;
  int _chargeLevel = 0;
  int _totalLevel = 0;
  float _totalValue = 0;
  bool _isDestroy = false;
  float _radius = 0;
};

}  // namespace Zephlor::InGame::Head
