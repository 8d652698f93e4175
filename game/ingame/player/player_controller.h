#pragma once
// The runner: it runs forward by itself, steers sideways under the player's drag,
// carries the held head, charges it while the player holds the screen and throws it
// when the player lets go. It keeps the runner's own levels (the base level every new
// head starts with, the level limit and the charge speed), and handles crashes,
// bridges, the end level, the finish sequence and the fall that loses a stage.

#include <memory>
#include <string>

#include "engine/anim/animator.h"
#include "engine/anim/particle_system.h"
#include "engine/core/instance_list.h"
#include "engine/core/routine.h"
#include "engine/core/type_info.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/rigidbody.h"
#include "game/common/behaviour_base.h"
#include "game/common/stage_parts.h"
#include "game/ingame/bg_change_helper.h"
#include "game/ingame/follow_cam.h"
#include "game/ingame/head/player_head.h"
#include "game/ingame/heads_container.h"
#include "game/ingame/mechanic_rules.h"
#include "game/ingame/ui/stage_ui.h"

namespace Zephlor::Common {
class Stage;
}

namespace Quillfen::Util {
template <class T>
class ObjectPool;
}

namespace Zephlor::InGame::Player {

class PlayerController : public Common::BehaviourBase,
                         public Common::IStagePlayer,
                         public Common::ITouchPlayer {
 public:
  static constexpr int BASETYPE_DEFAULT_HEAD_LEVELNUM = 10;
  static constexpr float SPEEDTYPE_DEFAULT_CHARGE_SPEED = 0.05f;
  static constexpr float STAGE_FAIL_POS_Y = -20;
  // Below this the runner has left the track for good: the camera stops and watches the
  // fall and the fail banner shows until the loss at STAGE_FAIL_POS_Y.
  static constexpr float FALL_WATCH_POS_Y = -1.5f;
  static inline const float MAX_SWERVE_DIST = 3;
  // Heads made with the stage: more than the built-in player throws in any stage.
  static constexpr int HEADS_MADE_AT_INIT = 12;
  static inline const int ANIM_START = Engine::Animator::StringToHash("DoStart");
  static inline const int ANIM_CHARGE = Engine::Animator::StringToHash("DoCharge");
  static inline const int ANIM_THROW = Engine::Animator::StringToHash("DoThrow");
  static inline const int ANIM_MISS = Engine::Animator::StringToHash("DoMiss");
  static inline const int ANIM_HIT = Engine::Animator::StringToHash("DoHit");
  static inline const int ANIM_STOP = Engine::Animator::StringToHash("IsStop");
  static inline const int ANIM_FINISH = Engine::Animator::StringToHash("DoFinish");

  static void Reflect(Engine::TypeBuilder<PlayerController>& t);
  // Listed, so that what watches the stage finds it without walking the stage.
  PlayerController();
  ~PlayerController() override;

  // ---- stage ----
  // Set-up: the camera follows the runner, the heads for the stage's throws are made and
  // the first one is held.
  void Init(Common::Stage* stage) override;
  // The first touch: running, and a charge.
  void OnStart() override;
  // Ends the finish sequence and gives the camera its chase back.
  void Release() override;

  // ---- touch ----
  void OnTabEnter() override;
  void OnTabExit() override;
  // `mouseDir`: the previous pointer position minus the current one, in pixels.
  void SwervePlayer(Engine::Vector3 mouseDir) override;

  // ---- levels ----
  void BasicLevelUp(int addNum);
  void LimitLevelUp(int addNum);
  void ChargeSpeedUp(int levelNum);
  void ChargeSpeedDown(int levelNum);
  // Raises or lowers the runner's level that a rulebook names by `levelNum`.
  void RaiseLevel(MechanicRules::RunnerLevel what, int levelNum);
  void LowerLevel(MechanicRules::RunnerLevel what, int levelNum);

  // ---- crashes ----
  // False (and nothing happens) while still protected from the last crash.
  bool OnCrashObstacle();
  void OnCrashEnemy();

  // ---- bridges, end level, finish ----
  void OnBridgeActionStart();
  void OnBridgeActionEnd();
  void OnStartEndLevel();
  void OnFinishStage();

  Head::PlayerHead* CurrHead() const { return _currentHead.Get(); }
  Engine::Transform* HeadInitPoint() const { return _headInitPoint.Get(); }
  Engine::Rigidbody* Rigid() const { return _rigid.Get(); }
  void MoveSpeed(float speed) { _moveSpeed = speed; }
  float GetMoveSpeed() const { return _moveSpeed; }
  void IsMove(bool isMove) { _isMove = isMove; }
  void IsRolling(bool isRolling) { _isRolling = isRolling; }

  // ---- inspection (state dump, tests) ----
  int BasicLevel() const { return _basicLevel; }
  int LimitLevel() const { return _limitLevel; }
  float ChargeSpeed() const { return _chargeSpeed; }
  float MinSizeUpTime() const { return _minSizeUpTime; }
  float MaxSizeUpTime() const { return _maxSizeUpTime; }
  bool GetIsMove() const { return _isMove; }
  bool IsCharge() const { return _isCharge; }
  bool IsFinish() const { return _isFinish; }
  bool IsMooJeok() const { return _isMooJeok; }
  bool GetIsRolling() const { return _isRolling; }
  // How far along the track the runner is: its own z, or while it rides its head the
  // head's, since the body rolls round the ball and is ahead of it half the time.
  float TrackZ() const;
  bool IsBridgePlaying() const { return _isBridgePlaying; }
  HeadsContainer* Heads() const { return _headsContainer.Get(); }

  void Update() override;
  void FixedUpdate() override;
  void OnTriggerEnter(Engine::Collider& other) override;

 private:
  // The held head: the one there is, else a new one (from the heads made at Init while
  // there are), set up with the runner's levels.
  void CreateHead();
  void StartChargeHead();
  void OnThrowHead();
  void OnMissHead();
  void OnEndThrow();
  // Every release: the head leaves as `type`, goes to the container, and a new one is
  // made after a throw (not a body shot's) or a miss.
  void ReleaseHead(Head::PlayerHead::ThrowType type);
  void OnStop();
  void CheckBGChange();
  // The developer keys of the frame.
  void DeveloperKeys();
  // The head's label goes back under the head it belongs to.
  static void ReturnLabel(Head::PlayerHead& head);
  UI::LevelUpEffector* Effector() const;
  // Shows or hides the head gauge's object.
  void ShowHeadGauge(bool show) const;
  // The level-change texts and effect shared by the base level and the limit.
  void ShowLevelChange(int addNum);
  // Stops, is pushed back and is protected for a while; the sound for obstacles only.
  void Crash(bool withSound);

  Engine::Routine Co_CrashAction();
  Engine::Routine Co_WaitBridgeAction();
  Engine::Routine Co_ShootBody();
  Engine::Routine Co_FinishAction();

  Engine::Ref<Engine::Animator> _anim;
  Engine::Ref<Engine::Rigidbody> _rigid;
  Engine::Ref<Engine::CapsuleCollider> _collider;
  std::shared_ptr<const Engine::Template> _headOrigin;
  Engine::Ref<Head::PlayerHead> _currentHead;
  Engine::Ref<Engine::Transform> _headInitPoint;
  Engine::Ref<HeadsContainer> _headsContainer;
  // Heads made at Init for the stage's throws, put away under the head point.
  std::unique_ptr<Quillfen::Util::ObjectPool<Head::PlayerHead>> _madeHeads;
  Engine::Ref<Engine::ParticleSystem> _walkSmokeFX;
  Engine::Ref<Engine::ParticleSystem> _levelUpEffect;
  float _moveSpeed = 5;
  Engine::Ref<Common::Stage> _stage;
  Engine::Ref<UI::StageUI> _ui;
  Engine::Ref<InGame::FollowCam> _followCam;
  int _limitLevel = 30;
  Engine::Ref<Engine::Transform> _gaugeHUDPoint;
  Engine::Ref<InGame::BGChangeHelper> _bgChangeHelper;
  int _bgChangeLevel = 3000;
  float _chargeSpeed = SPEEDTYPE_DEFAULT_CHARGE_SPEED;
  int _basicLevel = 0;
  float _minSizeUpTime = 0.5f;
  float _maxSizeUpTime = 2;
  int _enemyLayer = -1;
  bool _isCharge = false;
  bool _isMove = false;
  bool _isRolling = false;
  bool _isFinish = false;
  std::string _fallSound = "sounds/fall";
  bool _isFalling = false;
  float _swerveValue = 1;
  float _swerveSpeed = 1;
  bool _isMooJeok = false;
  bool _isBridgePlaying = false;
  Engine::RoutineHandle _finishRoutine;
};

}  // namespace Zephlor::InGame::Player
