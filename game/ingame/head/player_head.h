#pragma once
// The runner's head. It is made on the runner's shoulders with the runner's base level
// (counted up over HEAD_CREATE_DURATION), grows while the player holds the screen, is
// thrown forward when the player lets go and then rolls on by itself, and reacts to
// gates, items, bars, hurdles and end blocks. How it grows, how hard it is thrown and
// what a gate does to it depend on the active mechanic type.

#include <memory>

#include "engine/core/enum_names.h"
#include "engine/core/routine.h"
#include "game/ingame/head/base_head.h"
#include "game/ingame/item/gate_type.h"
#include "game/ingame/obstacle/head_out_type.h"

namespace Zephlor::InGame::Player {
class PlayerController;
}

namespace Zephlor::InGame::Head {

class PlayerHead : public BaseHead {
 public:
  enum class ThrowType : int { Throw = 0, Miss = 1, EndThrow = 2 };

  static constexpr float HEAD_CREATE_DURATION = 0.1f;
  static inline const float HEAD_OUT_POWER = 25;
  static inline const float HEAD_OUT_DESTROY_DELAYTIME = 2;

  static void Reflect(Engine::TypeBuilder<PlayerHead>& t);

  // Keeps the owner, switches the ball's collider off until the base level has counted
  // up, and hides the label unless the type is B_Base.
  void Init(int basicLevel, UI::StageUI* ui, Player::PlayerController* owner);
  void SetScaleUpTime(float min, float max);
  // The base label, with the level limit on a second line while held, if so set.
  void SetLevelText() override;

  // ---- growth ----
  // A charge starts from zero and reaches the limit in a time set by the limit's value.
  void StartHeadSizeUp();
  void HeadSizeUp();
  // Speed type: the charge level is the accumulated speed, truncated.
  void HeadSizeUpForSpeed(float speed);
  // Limit types: one physics step of growth towards the limit.
  void HeadSizeUp_LimitType();

  // ---- release ----
  void OnThrow();
  void OnMiss();
  void OnEndThrow();
  // Releases the head as `type`; the runner calls this for every release.
  void OnThrowAction(ThrowType type);

  // ---- level changes ----
  // The base level becomes `basicLevel` once the head has finished appearing.
  void AddBasicLevel(int basicLevel);
  // A gate's effect.
  void OnScaleMultiply(int value, Item::GateType type);
  // Takes levels off, the charge level first.
  void MinusLevel(int num);
  // Body shot: the head returns to the runner's head point and is held again.
  void BodyShootToHead(Player::PlayerController* player);
  // No more collisions, the disabled look, destroyed HEAD_OUT_DESTROY_DELAYTIME later.
  void ChangeDisable();
  // A short flash of the level-up material.
  void OnLimitLevelUp();
  // A bar or a hurdle knocks the head off.
  void OnHeadOut(Obstacle::HeadOutType type);

  float RotSpeed() const { return _rotSpeed; }
  bool IsGrow() const { return _isGrow; }
  void EndBreak(bool endBreak) { _endBreak = endBreak; }
  bool IsThrow() const { return _isThrow; }
  int LimitLevel() const { return _limitLevel; }
  void SetLimitLevel(int limitLevel) { _limitLevel = limitLevel; }
  Engine::Transform* GaugeHUDPoint() const { return _headUIPoint.Get(); }
  Player::PlayerController* Owner() const;
  // The visible ball that rolls (the body-shot runner rides it).
  Engine::Transform* BallTrans() const { return _objectTrans.Get(); }

  // ---- inspection (tests) ----
  float MoveSpeedLimit() const { return _moveSpeedLimit; }
  float SizeUpTime() const { return _sizeUPTime; }
  // The impulse the last release gave the head's body.
  Engine::Vector3 LastThrowImpulse() const { return _lastThrowImpulse; }

  void Update() override;

 protected:
  bool OnHeadPoint() const override;

 private:
  using BaseHead::Init;

  Engine::Routine Co_CreateHead(int playerBasicLevel);
  Engine::Routine Co_AddMovePower();
  Engine::Routine Co_EndLevelAction();
  Engine::Routine Co_AddBasicLevel(int basicLevel);
  // The ball in `material` for a tenth of a second.
  void Flash(std::shared_ptr<Engine::Material> material);
  Engine::Routine Co_Flash(std::shared_ptr<Engine::Material> material);
  Engine::Routine Co_BodyShootToHead(Engine::Ref<Player::PlayerController> player);
  // Rolls the visible ball about its own x axis for this frame.
  void Roll();
  void ApplyImpulse(Engine::Vector3 impulse);
  HeadLevels Levels() const;
  // Charge over limit, with a limit of zero read as an empty gauge.
  float ChargeFraction() const;

  float _minThrowPower = 15;
  float _maxThrowPower = 20;
  Engine::Ref<Engine::Transform> _headUIPoint;
  bool _showLimitLevelText = false;
  Engine::Ref<Player::PlayerController> _owner;
  float _minSizeUpTime = 0;
  float _maxSizeUpTime = 0;
  bool _isGrow = false;
  bool _isThrow = false;
  bool _endBreak = false;
  float _sizeUPelapsed = 0;
  float _sizeUPTime = 0;
  int _limitLevel = 0;
  float _rotSpeed = 0;
  float _totalLevelPerSpeed = 0;
  float _minSpeedLimit = 20;
  float _maxSpeedLimit = 60;
  Engine::Ref<Engine::Transform> _objectTrans;
  float _addMoveSpeed = 10;
  float _moveSpeedLimit = 20;
  float _minRotSpeed = 600;
  float _maxRotSpeed = 200;
  std::shared_ptr<Engine::Material> _disableMat;
  std::shared_ptr<Engine::Material> _levelUpMat;
  std::shared_ptr<Engine::Material> _levelDownMat;  // the flash of a gate that lowers
  std::shared_ptr<Engine::Material> _restMaterial;  // the colour under the flashes
  int _flashes = 0;                                 // flashes still showing
  Engine::Vector3 _lastThrowImpulse{0, 0, 0};
};

}  // namespace Zephlor::InGame::Head

ENGINE_ENUM_NAMES(Zephlor::InGame::Head::PlayerHead::ThrowType, "Throw", "Miss", "EndThrow");
