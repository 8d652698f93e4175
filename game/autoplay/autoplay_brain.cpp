#include "game/autoplay/autoplay_brain.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "game/ingame/mechanic_rules.h"

namespace Zephlor::Autoplay {
namespace {

using Brain = AutoplayBrain;
using InGame::MechanicRules;
using Growth = MechanicRules::Growth;

const MechanicRules& Rules(const Brain::RunnerState& view) {
  return MechanicRules::Of(view.mechanic);
}

// Gates this close in z stand side by side as one choice.
constexpr float kRowDepth = 1.5f;
// A head is about this wide, so it meets what stands this much beyond an object's edge.
constexpr float kHeadHalfWidth = 0.5f;
// The runner stands still this long after a crash.
constexpr float kCrashPause = 0.2f;

bool Ahead(float z, const Brain::View& view) {
  return z > view.runnerZ && z - view.runnerZ <= Brain::LOOK_AHEAD;
}

bool InLane(float objectX, float halfWidth, float x) {
  return std::fabs(objectX - x) < halfWidth;
}

// The gate of the row at `rowZ` that a head rolling along `x` passes, if any: the
// panel nearest its line, since taking one gate removes its mate.
const Brain::Gate* GateOfRow(const Brain::View& view, float rowZ, float x) {
  const Brain::Gate* best = nullptr;
  for (const Brain::Gate& g : view.gates)
    if (std::fabs(g.z - rowZ) <= kRowDepth && InLane(g.x, Brain::GATE_HALF_WIDTH, x) &&
        (!best || std::fabs(g.x - x) < std::fabs(best->x - x)))
      best = &g;
  return best;
}

// A list kept on the stack up to N items (the player decides every frame and a stage
// holds far fewer), on the heap beyond.
template <class T, std::size_t N>
class SmallList {
 public:
  void push_back(const T& value) {
    if (_heap.empty() && _count < N) {
      _inline[_count++] = value;
      return;
    }
    if (_heap.empty()) _heap.assign(_inline.begin(), _inline.begin() + _count);
    _heap.push_back(value);
  }
  T* begin() { return _heap.empty() ? _inline.data() : _heap.data(); }
  T* end() { return begin() + size(); }
  std::size_t size() const { return _heap.empty() ? _count : _heap.size(); }
  bool empty() const { return size() == 0; }
  T& back() { return *(end() - 1); }

 private:
  std::array<T, N> _inline{};
  std::size_t _count = 0;
  std::vector<T> _heap;
};

using Rows = SmallList<float, 64>;

// The rows of gates between `fromZ` and `toZ`, each by the z of its nearest gate.
Rows GateRows(const Brain::View& view, float fromZ, float toZ) {
  SmallList<float, 64> zs;
  for (const Brain::Gate& g : view.gates)
    if (g.z > fromZ && g.z < toZ) zs.push_back(g.z);
  std::sort(zs.begin(), zs.end());
  Rows rows;
  for (float z : zs)
    if (rows.empty() || z - rows.back() > kRowDepth) rows.push_back(z);
  return rows;
}

// The nearest bridge beyond `z`, if any.
std::optional<Brain::Bridge> NextBridgeAfter(const Brain::View& view, float z) {
  std::optional<Brain::Bridge> next;
  for (const Brain::Bridge& b : view.bridges)
    if (b.z > z && (!next || b.z < next->z)) next = b;
  return next;
}

}  // namespace

int AutoplayBrain::LevelAfterGate(const View& view, int level, const Gate& gate, bool thrown) {
  // A thrown head's split into base and charge levels is not seen: all of it is charge.
  const InGame::HeadLevels head =
      thrown ? InGame::HeadLevels{0, level, true}
             : InGame::HeadLevels{view.basicLevel, level - view.basicLevel, false};
  return Rules(view).Gate(head, gate.op, gate.value).levels.Total();
}

std::optional<AutoplayBrain::Gate> AutoplayBrain::BetterGate(const View& view) {
  float nearest = 0;
  bool any = false;
  for (const Gate& g : view.gates)
    if (Ahead(g.z, view) && (!any || g.z < nearest)) nearest = g.z, any = true;
  if (!any) return std::nullopt;
  std::optional<Gate> best;
  int bestLevel = 0;
  for (const Gate& g : view.gates) {
    if (!Ahead(g.z, view) || g.z - nearest > kRowDepth) continue;
    const int level = LevelAfterGate(view, view.headLevel, g, false);
    const bool nearer = best && std::fabs(g.x - view.runnerX) < std::fabs(best->x - view.runnerX);
    if (!best || level > bestLevel || (level == bestLevel && nearer)) best = g, bestLevel = level;
  }
  return best;
}

std::optional<int> AutoplayBrain::ThrownLevelAt(const View& view, float x, float z, int level) {
  const float from = view.runnerZ;
  auto between = [&](float oz) { return oz > from && oz < z; };
  for (const Obstacle& o : view.obstacles)
    if (between(o.z) && InLane(o.x, o.halfWidth + kHeadHalfWidth, x)) return std::nullopt;
  for (const Bridge& b : view.bridges)
    if (between(b.z)) return std::nullopt;
  for (const Enemy& e : view.enemies)
    if (between(e.z) && InLane(e.x, ENEMY_HIT_HALF_WIDTH, x)) return std::nullopt;
  for (float row : GateRows(view, from, z))
    if (const Gate* g = GateOfRow(view, row, x)) level = LevelAfterGate(view, level, *g, true);
  return level;
}

std::optional<AutoplayBrain::Enemy> AutoplayBrain::BeatableEnemy(const View& view, int level) {
  std::optional<Enemy> best;
  for (const Enemy& e : view.enemies) {
    if (!Ahead(e.z, view) || (best && e.z >= best->z)) continue;
    const std::optional<int> reached = ThrownLevelAt(view, e.x, e.z, level);
    if (reached && CanBeat(*reached, e.level)) best = e;
  }
  return best;
}

std::optional<AutoplayBrain::Enemy> AutoplayBrain::ThrowTarget(const View& view) {
  std::optional<Enemy> target;
  for (const Enemy& e : view.enemies) {
    if (e.z <= view.runnerZ || e.z - view.runnerZ > THROW_RANGE) continue;
    if (std::fabs(e.x - view.runnerX) > THROW_ALIGN || (target && e.z >= target->z)) continue;
    const std::optional<int> reached = ThrownLevelAt(view, view.runnerX, e.z, view.headLevel);
    if (reached && CanBeat(*reached, e.level)) target = e;
  }
  return target;
}

int AutoplayBrain::PotentialLevel(const View& view) {
  switch (Rules(view).ChargeGrowth()) {
    case Growth::None:
      return std::max(view.headLevel, view.basicLevel);
    case Growth::TowardLimit:
      return std::max(view.headLevel, view.basicLevel + view.limitLevel);
    case Growth::ChargeSpeed:
      break;
  }
  return view.headLevel;
}

float AutoplayBrain::RegrowSeconds(const RunnerState& view, int level) {
  // A new head starts at the runner's base level with nothing charged.
  const int need = level - view.basicLevel;
  if (need <= 0) return REGROW_DELAY;
  switch (Rules(view).ChargeGrowth()) {
    case Growth::ChargeSpeed:
      return view.chargePerSecond > 0 ? REGROW_DELAY + need / view.chargePerSecond : -1;
    case Growth::None:
      return -1;
    case Growth::TowardLimit:
      if (need > view.limitLevel || view.limitLevel <= 0) return -1;
      return REGROW_DELAY + view.chargeSeconds * static_cast<float>(need) / view.limitLevel;
  }
  return -1;
}

std::optional<AutoplayBrain::Bridge> AutoplayBrain::NextBridge(const View& view) {
  return NextBridgeAfter(view, view.runnerZ);
}

AutoplayBrain::RunnerState AutoplayBrain::AfterBeating(const RunnerState& view,
                                                       const Enemy& enemy) {
  RunnerState after = view;
  const int reward = enemy.reward > 0 ? enemy.reward : enemy.level;
  switch (Rules(view).EnemyRaises()) {
    case MechanicRules::RunnerLevel::ChargeSpeed:
      // Each level of the enemy adds to every physics step's growth.
      after.chargePerSecond += MechanicRules::CHARGE_SPEED_PER_ENEMY_LEVEL *
                               static_cast<float>(reward) * view.stepsPerSecond;
      break;
    case MechanicRules::RunnerLevel::BasicLevel:
      after.basicLevel += reward;
      break;
    case MechanicRules::RunnerLevel::LimitLevel:
      after.limitLevel += reward;
      break;
    case MechanicRules::RunnerLevel::None:
      break;
  }
  return after;
}

bool AutoplayBrain::BridgeForbidsThrow(const View& view, const Enemy* target) {
  const std::optional<Bridge> bridge = NextBridge(view);
  if (!bridge) return false;
  // The runner crashes into a bar, or a hurdle that meets its body, on the way and
  // drops the head it charges: there is no keeping it for the bridge.
  const bool hurdlesMeetBody =
      Rules(view).HurdleMeetsBody() != MechanicRules::HurdleOnBody::Ignored;
  for (const Obstacle& o : view.obstacles)
    if (o.z > view.runnerZ && o.z < bridge->z && InLane(o.x, o.halfWidth, view.runnerX) &&
        (o.kind == ObstacleKind::Bar || hurdlesMeetBody))
      return false;
  const float seconds = (bridge->z - view.runnerZ) / std::max(view.runSpeed, 0.1f);
  // The held head's level when it reaches the bridge; a speed-type head grows on.
  int arriving = PotentialLevel(view);
  if (Rules(view).ChargeGrowth() == Growth::ChargeSpeed && view.charging)
    arriving += static_cast<int>(view.chargePerSecond * seconds);
  // A head that cannot cross anyway may as well knock enemies down: that raises levels.
  if (arriving < bridge->level) return false;
  const float regrow =
      RegrowSeconds(target ? AfterBeating(view, *target) : RunnerState(view), bridge->level);
  return regrow < 0 || seconds < regrow + BRIDGE_MARGIN;
}

bool AutoplayBrain::RideEndsSafely(const View& view) {
  // Walk the head's line in z order: gates change it, beaten enemies take what they
  // need (and raise the limit), and the first thing that stops it ends the ride.
  enum Kind { kGate, kEnemy, kStop, kGap };
  struct Event {
    float z;
    Kind kind;
    const void* what;
  };
  const float x = view.runnerX;
  SmallList<Event, 128> events;
  for (float row : GateRows(view, view.runnerZ, 1e30f))
    if (const Gate* g = GateOfRow(view, row, x)) events.push_back({row, kGate, g});
  for (const Enemy& e : view.enemies)
    if (e.z > view.runnerZ && InLane(e.x, ENEMY_HIT_HALF_WIDTH, x))
      events.push_back({e.z, kEnemy, &e});
  for (const Obstacle& o : view.obstacles)
    if (o.z > view.runnerZ && InLane(o.x, o.halfWidth + kHeadHalfWidth, x))
      events.push_back({o.z, kStop, nullptr});
  for (const Bridge& b : view.bridges)
    if (b.z > view.runnerZ) events.push_back({b.z, kGap, nullptr});
  std::stable_sort(events.begin(), events.end(),
                   [](const Event& a, const Event& b) { return a.z < b.z; });

  int level = view.headLevel;
  RunnerState after = view;
  for (const Event& ev : events) {
    if (ev.kind == kGate) {
      const Gate* g = static_cast<const Gate*>(ev.what);
      level = LevelAfterGate(view, level, *g, true);
      continue;
    }
    if (ev.kind == kGap) return false;
    if (ev.kind == kEnemy) {
      const Enemy* e = static_cast<const Enemy*>(ev.what);
      if (level >= e->level && level >= 0) {
        after = AfterBeating(after, *e);
        if (!e->strong) {
          if (Rules(view).BeatenEnemySpendsHead()) level -= e->level;
          continue;
        }
      }
    }
    // The ride ends here; the next head must still be ready for the bridge after it.
    after.runnerZ = ev.z;
    after.headLevel = 0;
    after.charging = false;
    const std::optional<Bridge> bridge = NextBridgeAfter(view, ev.z);
    if (!bridge) return true;
    const float regrow = RegrowSeconds(after, bridge->level);
    if (regrow < 0) return PotentialLevel(view) < bridge->level;
    const float seconds = (bridge->z - ev.z) / std::max(view.runSpeed, 0.1f) - kCrashPause;
    return seconds >= regrow + BRIDGE_MARGIN;
  }
  // Nothing stops the head: the body would ride it off the end of the track.
  return false;
}

bool AutoplayBrain::ThrowsAtEndBlocks(const View& view) {
  const MechanicRules& rules = Rules(view);
  // A body shot would send the runner riding into the row.
  return view.atEndLevel && view.charging && view.headLevel > 0 &&
         !rules.EndLevelThrowsHeldHead() && !rules.BodyRidesThrow();
}

bool AutoplayBrain::IsPending(const Enemy& enemy, double time) const {
  return time < _pending.until && std::fabs(enemy.x - _pending.x) < 0.5f &&
         std::fabs(enemy.z - _pending.z) < 0.5f;
}

AutoplayBrain::Decision AutoplayBrain::Decide(const View& view) {
  Decision d;
  d.steerX = view.runnerX;
  if (!view.started) {
    // The first touch starts the stage and the charge.
    d.hold = true;
    d.steerX = 0;
    _heldLastFrame = true;
    return d;
  }

  // Steering: a bridge close ahead first (its rails only meet a centred head); then the
  // better gate, unless an enemy is only beaten by throwing through a gate; then an
  // enemy to throw at; then a pick-up that raises a level; else the middle, away from
  // stronger enemies and obstacles.
  const int potential = PotentialLevel(view);
  const std::optional<Bridge> bridge = NextBridge(view);
  const std::optional<Gate> gate = BetterGate(view);
  std::optional<Enemy> target = BeatableEnemy(view, potential);
  // An enemy the runner may not throw at (the head is kept for a bridge, a body shot
  // would ride into a gap) is passed by like a stronger one: running into it would
  // cost the head.
  auto mayThrowAt = [&](const Enemy& e, float fromX) {
    if (BridgeForbidsThrow(view, &e)) return false;
    if (!Rules(view).BodyRidesThrow()) return true;
    View from = view;
    from.runnerX = fromX;
    return RideEndsSafely(from);
  };
  const bool keepHead = target && !mayThrowAt(*target, target->x);
  if (keepHead) target.reset();
  const bool targetNeedsGate = target && !CanBeat(potential, target->level);
  bool free = false;
  if (bridge && bridge->z - view.runnerZ <= BRIDGE_APPROACH) {
    d.steerX = bridge->x;
  } else if (gate && (!target || gate->z <= target->z) && !targetNeedsGate) {
    d.steerX = gate->x;
  } else if (target) {
    d.steerX = target->x;
  } else {
    free = true;
    d.steerX = 0;
    const bool pickupsCount = Rules(view).PickupRaises() != MechanicRules::RunnerLevel::None;
    std::optional<Pickup> pickup;
    for (const Pickup& p : view.pickups)
      if (pickupsCount && p.value > 0 && Ahead(p.z, view) && (!pickup || p.z < pickup->z))
        pickup = p;
    if (pickup) d.steerX = pickup->x;
  }
  // Keep clear of whatever in the chosen lane would cost a head: with no enemy to throw
  // at, running into any of them is a crash.
  auto blocked = [&](float x) {
    for (const Enemy& e : view.enemies)
      if (Ahead(e.z, view) && e.z - view.runnerZ < LOOK_AHEAD * 0.5f &&
          std::fabs(e.x - x) < LANE_HALF_WIDTH)
        return true;
    for (const Obstacle& o : view.obstacles)
      if (Ahead(o.z, view) && o.z - view.runnerZ < LOOK_AHEAD * 0.5f &&
          std::fabs(o.x - x) < o.halfWidth + LANE_HALF_WIDTH * 0.5f)
        return true;
    return false;
  };
  if (free && blocked(d.steerX)) {
    // The first free lane out of a few across the track, nearest first.
    const float w = view.trackHalfWidth;
    for (float step : {1.0f, -1.0f, 2.0f, -2.0f, 3.0f, -3.0f}) {
      const float x = std::clamp(d.steerX + step * LANE_HALF_WIDTH, -w, w);
      if (!blocked(x)) {
        d.steerX = x;
        break;
      }
    }
  }
  d.steerX = std::clamp(d.steerX, -view.trackHalfWidth, view.trackHalfWidth);

  // Throwing: lift for one frame when an enemy the head beats is in range and the throw
  // costs nothing later (a bridge needing this head, a body shot riding into a gap), or
  // at the armed end blocks; press again at once for the next head. A press that found no head ready (a new
  // head is still growing, the body still rides) charges nothing: lift and press again.
  const std::optional<Enemy> aim = ThrowTarget(view);
  const bool atEnemy = view.charging && !view.riding && !view.onBridge && aim &&
                       !IsPending(*aim, view.time) && mayThrowAt(*aim, view.runnerX);
  const bool throwNow = !_threwLastFrame && (atEnemy || ThrowsAtEndBlocks(view));
  if (throwNow && atEnemy) {
    // A thrown head rolls at 20 units a second or more.
    _pending = {aim->x, aim->z, view.time + (aim->z - view.runnerZ) / 20 + 0.5};
  }
  const bool pressAgain = _heldLastFrame && !view.charging;
  d.hold = !throwNow && !pressAgain;
  d.throwing = throwNow;
  _threwLastFrame = throwNow;
  _heldLastFrame = d.hold;
  return d;
}

}  // namespace Zephlor::Autoplay
