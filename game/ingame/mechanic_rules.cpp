/*
 * Answers rule questions for the mechanic types through one constant object per type, and works
 * out level changes in shared code. Gate turns an operation into a HeadChange by way of GateLevel,
 * and outside the base-level rule lowering gates go on to MinusLevel; both consult protected hooks
 * that a type may override. They change no head themselves: the caller receives the new levels.
 */
#include "game/ingame/mechanic_rules.h"

#include <algorithm>
#include <climits>

#include "game/common/merge_type_helper.h"
#include "game/ingame/player/player_controller.h"

namespace Zephlor::InGame {
namespace {

using Common::MechanicType;
using Item::GateType;

// The argument is long long so that a sum or product of two ints arrives unwrapped: INT_MAX + 1
// comes in as 2147483648 and leaves as 2147483647.
int Saturate(long long value) {
  return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

class SpeedRules final : public MechanicRules {
 public:
  MechanicType Type() const override { return MechanicType::A_Speed; }
  Growth ChargeGrowth() const override { return Growth::ChargeSpeed; }
  bool GaugePointOnHead() const override { return true; }
  RunnerLevel PickupRaises() const override { return RunnerLevel::None; }
  RunnerLevel EnemyRaises() const override { return RunnerLevel::ChargeSpeed; }
  RunnerLevel HurdleLowers() const override { return RunnerLevel::ChargeSpeed; }
  HurdleOnBody HurdleMeetsBody() const override { return HurdleOnBody::CostsRunner; }
};

// Gates, pick-ups, enemies and hurdles all act on the runner's base level, which the held head
// keeps because a charge adds no growth here.
class BaseRules final : public MechanicRules {
 public:
  MechanicType Type() const override { return MechanicType::B_Base; }
  Growth ChargeGrowth() const override { return Growth::None; }
  // Only 0 counts as not given; another value is kept even when it is below the default.
  int StartBasicLevel(int basicLevel) const override {
    return basicLevel == 0 ? Player::PlayerController::BASETYPE_DEFAULT_HEAD_LEVELNUM : basicLevel;
  }
  bool CameraFollowsHeldHead() const override { return true; }
  bool GaugePointOnHead() const override { return true; }
  bool GateActsOnBasicLevel() const override { return true; }
  RunnerLevel PickupRaises() const override { return RunnerLevel::BasicLevel; }
  RunnerLevel EnemyRaises() const override { return RunnerLevel::BasicLevel; }
  RunnerLevel HurdleLowers() const override { return RunnerLevel::BasicLevel; }
  HurdleOnBody HurdleMeetsBody() const override { return HurdleOnBody::ActsOnHeldHead; }
  bool EndLevelThrowsHeldHead() const override { return true; }

 protected:
  // Floors held heads only: MinusLevel skips it for a thrown head, and Gate returns before
  // reaching it.
  int LowestHeldBasicLevel(int basicLevel) const override {
    return std::max(basicLevel, Player::PlayerController::BASETYPE_DEFAULT_HEAD_LEVELNUM);
  }
};

// Charge grows toward the limit, and the limit is what pick-ups, enemies and hurdles move.
class LimitRules final : public MechanicRules {
 public:
  MechanicType Type() const override { return MechanicType::C_Limit; }
  Growth ChargeGrowth() const override { return Growth::TowardLimit; }
  bool FillsHeadGauge() const override { return true; }
  RunnerLevel PickupRaises() const override { return RunnerLevel::LimitLevel; }
  RunnerLevel EnemyRaises() const override { return RunnerLevel::LimitLevel; }
  bool DropsScatter() const override { return false; }
  RunnerLevel HurdleLowers() const override { return RunnerLevel::LimitLevel; }
  HurdleOnBody HurdleMeetsBody() const override { return HurdleOnBody::ActsOnHeldHead; }
};

// Grows toward the limit as LimitRules does, but pick-ups leave that limit alone, and a beaten
// enemy both raises it and spends the head.
class BodyShootRules final : public MechanicRules {
 public:
  MechanicType Type() const override { return MechanicType::D_BodyShoot; }
  Growth ChargeGrowth() const override { return Growth::TowardLimit; }
  bool BodyRidesThrow() const override { return true; }
  bool ThrowPowerByCharge() const override { return true; }
  bool CrashDropsHeadAlways() const override { return true; }
  bool FillsHeadGauge() const override { return true; }
  bool GaugeShownWhileCharging() const override { return true; }
  RunnerLevel PickupRaises() const override { return RunnerLevel::None; }
  RunnerLevel EnemyRaises() const override { return RunnerLevel::LimitLevel; }
  bool BeatenEnemySpendsHead() const override { return true; }
  RunnerLevel HurdleLowers() const override { return RunnerLevel::LimitLevel; }
  HurdleOnBody HurdleMeetsBody() const override { return HurdleOnBody::Ignored; }
  bool ObstacleEndsRide() const override { return true; }

 protected:
  // The ridden head carries the body on, whatever is left of it.
  bool DestroysEmptiedHead() const override { return false; }
};

}  // namespace

int HeadLevels::Total() const {
  return Saturate(static_cast<long long>(basic) + charge);
}

const MechanicRules& MechanicRules::Of(MechanicType type) {
  static const SpeedRules speed;
  static const BaseRules base;
  static const LimitRules limit;
  static const BodyShootRules bodyShoot;
  switch (type) {
    case MechanicType::B_Base:
      return base;
    case MechanicType::C_Limit:
      return limit;
    case MechanicType::D_BodyShoot:
      return bodyShoot;
    case MechanicType::A_Speed:
      break;
  }
  return speed;
}

const MechanicRules& MechanicRules::Active() {
  const Common::MergeTypeHelper* helper = Common::MergeTypeHelper::Instance();
  return Of(helper ? helper->GameMechanicType() : MechanicType::A_Speed);
}

int MechanicRules::GateLevel(int level, GateType op, int value) {
  const long long l = level, v = value;
  switch (op) {
    case GateType::Plus:
      return Saturate(l + v);
    case GateType::Minus:
      return Saturate(l - v);
    case GateType::Multiply:
      return Saturate(l * v);
    case GateType::Divide:
      // Zero is tested before dividing; 7 / 2 gives 3 and -7 / 2 gives -3.
      return v != 0 ? Saturate(l / v) : 0;
  }
  return level;
}

HeadChange MechanicRules::Gate(HeadLevels head, GateType op, int value) const {
  const int total = head.Total();
  const int after = GateLevel(total, op, value);
  if (GateActsOnBasicLevel()) {
    // The runner's base level moves, and the held head's with it; a thrown head carries
    // none of the runner's levels.
    HeadChange change{head};
    if (head.thrown) return change;
    // x3 on basic 4, charge 0: after is 12, basicLevelUp 8 and basic 12. basicLevelUp is taken
    // before the floor, so it can be a larger drop than the held head shows.
    change.basicLevelUp = Saturate(static_cast<long long>(after) - total);
    change.levels.basic =
        LowestHeldBasicLevel(Saturate(static_cast<long long>(head.basic) + change.basicLevelUp));
    return change;
  }
  switch (op) {
    case GateType::Plus:
    case GateType::Multiply: {
      // Raised levels are charge: the base level stays the runner's.
      HeadChange change{head};
      // Basic 2 and charge 3 through x2: the total of 5 becomes 10, and less basic 2 that leaves
      // charge 8.
      change.levels.charge = Saturate(static_cast<long long>(after) - head.basic);
      return change;
    }
    case GateType::Minus:
    case GateType::Divide:
      break;
  }
  // The operation becomes a count of levels to take off: ÷2 on a total of 5 leaves 2, so 3 come
  // off.
  return MinusLevel(head, static_cast<long long>(total) - after);
}

HeadChange MechanicRules::MinusLevel(HeadLevels head, long long num) const {
  HeadChange change{head};
  const long long charge = head.charge - num;
  // Basic 2, charge 3, num 4: charge comes to -1, which is carried into basic, leaving basic 1 and
  // charge 0.
  if (charge < 0) {
    change.levels.basic = Saturate(head.basic + charge);
    change.levels.charge = 0;
    if (!head.thrown) change.levels.basic = LowestHeldBasicLevel(change.levels.basic);
  } else {
    change.levels.charge = Saturate(charge);
  }
  // A held head is never marked, nor a thrown one in a type whose hook refuses it.
  change.destroyed = head.thrown && change.levels.Total() == 0 && DestroysEmptiedHead();
  return change;
}

}  // namespace Zephlor::InGame
