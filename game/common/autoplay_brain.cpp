#include "game/common/autoplay_brain.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace Zephlor::Common {
namespace {

// Gates this close in z stand side by side as one choice.
constexpr float kRowDepth = 1.5f;

bool Ahead(float z, const AutoplayBrain::View& view) {
  return z > view.runnerZ && z - view.runnerZ <= AutoplayBrain::LOOK_AHEAD;
}

}  // namespace

int AutoplayBrain::ApplyGate(int level, GateOp op, int value) {
  // Worked in 64 bits and held to int, so a large multiply cannot wrap into a loss.
  const long long l = level, v = value;
  long long result = l;
  switch (op) {
    case GateOp::Plus:
      result = l + v;
      break;
    case GateOp::Minus:
      result = l - v;
      break;
    case GateOp::Multiply:
      result = l * v;
      break;
    case GateOp::Divide:
      result = v > 0 ? l / v : l;
      break;
  }
  return static_cast<int>(std::clamp<long long>(result, INT_MIN, INT_MAX));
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
    const int level = ApplyGate(view.headLevel, g.op, g.value);
    const bool nearer = best && std::fabs(g.x - view.runnerX) < std::fabs(best->x - view.runnerX);
    if (!best || level > bestLevel || (level == bestLevel && nearer)) best = g, bestLevel = level;
  }
  return best;
}

std::optional<AutoplayBrain::Enemy> AutoplayBrain::ThrowTarget(const View& view) {
  std::optional<Enemy> target;
  for (const Enemy& e : view.enemies) {
    if (e.z <= view.runnerZ || e.z - view.runnerZ > THROW_RANGE) continue;
    if (std::fabs(e.x - view.runnerX) > THROW_ALIGN || !CanBeat(view.headLevel, e.level))
      continue;
    if (!target || e.z < target->z) target = e;
  }
  return target;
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

  // Steering: the better gate first, then an enemy to throw at, away from the
  // stronger enemies and obstacles in the lane, else the middle of the track.
  const std::optional<Gate> gate = BetterGate(view);
  std::optional<Enemy> weak;
  for (const Enemy& e : view.enemies)
    if (Ahead(e.z, view) && CanBeat(view.headLevel, e.level) && (!weak || e.z < weak->z)) weak = e;
  if (gate && (!weak || gate->z <= weak->z)) {
    d.steerX = gate->x;
  } else if (weak) {
    d.steerX = weak->x;
  } else {
    d.steerX = 0;
  }
  // Keep clear of whatever in the chosen lane would cost a head.
  auto blocked = [&](float x) {
    for (const Enemy& e : view.enemies)
      if (Ahead(e.z, view) && e.z - view.runnerZ < THROW_RANGE &&
          !CanBeat(view.headLevel, e.level) && std::fabs(e.x - x) < LANE_HALF_WIDTH)
        return true;
    for (const Obstacle& o : view.obstacles)
      if (Ahead(o.z, view) && o.z - view.runnerZ < THROW_RANGE &&
          std::fabs(o.x - x) < o.halfWidth + LANE_HALF_WIDTH * 0.5f)
        return true;
    return false;
  };
  if (!gate && blocked(d.steerX)) {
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

  // Throwing: lift for one frame when a beatable enemy is in range; press again at once
  // for the next head.
  // A press that found no head ready (a new head is still growing) charges nothing:
  // lift and press again.
  const bool throwNow = !_threwLastFrame && view.charging && ThrowTarget(view).has_value();
  const bool pressAgain = _heldLastFrame && !view.charging;
  d.hold = !throwNow && !pressAgain;
  d.throwing = throwNow;
  _threwLastFrame = throwNow;
  _heldLastFrame = d.hold;
  return d;
}

}  // namespace Zephlor::Common
