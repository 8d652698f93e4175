#pragma once
// One rulebook per mechanic type: everything that the four rule variants do differently
// is answered here, once. The runner, its heads, the enemies, the track objects, the
// gauges and the built-in player's prediction all ask the rulebook of the active type
// instead of asking which type is active.
//
// Level arithmetic is saturating: a result beyond the range of int is held at its end,
// so no gate, reward or cost can wrap a large head into a small or negative one.

#include "game/common/mechanic_type.h"
#include "game/ingame/item/gate_type.h"

namespace Zephlor::InGame {

// A head's own levels; the total is always basic + charge.
struct HeadLevels {
  int basic = 0;
  int charge = 0;
  bool thrown = false;  // the head has left the runner

  // basic + charge, held to the range of int.
  int Total() const;
};

// What a level change leaves of a head.
struct HeadChange {
  HeadLevels levels;
  // The head is destroyed by the change (a thrown head emptied to exactly zero).
  bool destroyed = false;
  // B_Base: what the runner's base level changes by; the held head follows it.
  int basicLevelUp = 0;
};

class MechanicRules {
 public:
  // How a held head grows in each physics step of a charge.
  enum class Growth : int {
    None,         // it keeps the runner's base level
    ChargeSpeed,  // by the runner's charge speed, without limit
    TowardLimit,  // from 0 up to the level limit within the charge time
  };
  // Which of the runner's own levels something raises or lowers.
  enum class RunnerLevel : int { None, BasicLevel, LimitLevel, ChargeSpeed };
  // What a hurdle does when the runner's body runs into it.
  enum class HurdleOnBody : int {
    CostsRunner,     // the hurdle's cost, then a crash
    ActsOnHeldHead,  // as if the held head had met it
    Ignored,         // the body rides its head over it
  };

  // A beaten enemy raises the charge speed by this much per level of the enemy.
  static constexpr float CHARGE_SPEED_PER_ENEMY_LEVEL = 0.005f;

  // The rulebook of `type`; an unknown value reads as A_Speed.
  static const MechanicRules& Of(Common::MechanicType type);
  // The rulebook of the type `MergeTypeHelper` holds; A_Speed without its template
  // (already reported by the helper).
  static const MechanicRules& Active();

  // The level a gate leaves of `level`: + and − add and subtract, × multiplies, ÷ divides
  // truncating toward zero (÷0 gives 0); saturating.
  static int GateLevel(int level, Item::GateType op, int value);

  virtual ~MechanicRules() = default;
  virtual Common::MechanicType Type() const = 0;

  // ---- growth ----
  virtual Growth ChargeGrowth() const = 0;
  // The runner's base level at set-up, from the one it was given.
  virtual int StartBasicLevel(int basicLevel) const { return basicLevel; }
  // The camera follows the held head's size every frame once it has appeared, not only
  // while it charges.
  virtual bool CameraFollowsHeldHead() const { return false; }

  // ---- release ----
  // The release sends the body riding on the thrown head; no new head is made.
  virtual bool BodyRidesThrow() const { return false; }
  // Throw power by charge / limit instead of by the head's level value.
  virtual bool ThrowPowerByCharge() const { return false; }
  // A crash into an enemy drops the held head even when it is not charging.
  virtual bool CrashDropsHeadAlways() const { return false; }

  // ---- gauges ----
  // The circular head gauge fills with charge / limit.
  virtual bool FillsHeadGauge() const { return false; }
  // The head gauge shows when a charge starts and hides at the release.
  virtual bool GaugeShownWhileCharging() const { return false; }
  // The gauge point is at the height of the held head's gauge point, not the runner's.
  virtual bool GaugePointOnHead() const { return false; }

  // ---- level changes ----
  // A gate acts on the runner's base level (thrown heads are left alone) instead of on
  // the head's own levels.
  virtual bool GateActsOnBasicLevel() const { return false; }
  // What a gate does to a head: the one gate rule of the game and of the prediction.
  HeadChange Gate(HeadLevels head, Item::GateType op, int value) const;
  // Takes `num` levels off, the charge first.
  HeadChange MinusLevel(HeadLevels head, long long num) const;
  // What a pick-up raises.
  virtual RunnerLevel PickupRaises() const = 0;
  // What a beaten enemy raises, by the enemy's level.
  virtual RunnerLevel EnemyRaises() const = 0;
  // A beaten enemy takes the levels it needed off the head that beat it.
  virtual bool BeatenEnemySpendsHead() const { return false; }
  // The drops of a beaten enemy are flung out rather than left where it fell.
  virtual bool DropsScatter() const { return true; }
  // What a hurdle lowers.
  virtual RunnerLevel HurdleLowers() const = 0;
  virtual HurdleOnBody HurdleMeetsBody() const = 0;
  // A bar or a hurdle that a head meets ends the body's ride instead of knocking the
  // head off.
  virtual bool ObstacleEndsRide() const { return false; }

  // ---- end level ----
  // At the end level the released heads are cleared and the held head is thrown into
  // the end blocks; otherwise the runner just stops.
  virtual bool EndLevelThrowsHeldHead() const { return false; }

 protected:
  // A held head in the base type never drops below this base level.
  virtual int LowestHeldBasicLevel(int basicLevel) const { return basicLevel; }
  // A thrown head emptied to exactly zero is destroyed.
  virtual bool DestroysEmptiedHead() const { return true; }
};

}  // namespace Zephlor::InGame
