#pragma once
// The built-in player's decisions, from a plain picture of the track ahead: when to
// hold the finger down (charge), where to steer and when to lift it (throw). It knows
// nothing of the engine, so every choice can be checked on its own; what a gate, an
// enemy or a charge does it asks the mechanic type's rulebook, as the game does.

#include <optional>
#include <vector>

#include "game/common/mechanic_type.h"
#include "game/ingame/item/gate_type.h"

namespace Zephlor::Autoplay {

class AutoplayBrain {
 public:
  using Mechanic = Common::MechanicType;
  using GateOp = InGame::Item::GateType;
  struct Gate {
    float x = 0, z = 0;  // world position; the track runs toward +z
    GateOp op = GateOp::Plus;
    int value = 0;
  };
  struct Enemy {
    float x = 0, z = 0;
    int level = 0;        // the level a thrown head needs to knock it down
    bool strong = false;  // a beaten strong enemy spends the head that beat it
    int reward = 0;       // the level it rewards the runner with; 0: `level`
  };
  // Something on the track that stops a thrown head (and the body's ride) and costs the
  // runner when its body meets it.
  enum class ObstacleKind : int { Bar = 0, Hurdle = 1 };
  struct Obstacle {
    float x = 0, z = 0, halfWidth = 0;
    ObstacleKind kind = ObstacleKind::Bar;
    int cost = 0;  // a hurdle's levels (or charge speed); a bar costs the head only
  };
  // A gap crossed only by a runner whose held head has at least `level`.
  struct Bridge {
    float x = 0, z = 0;
    int level = 0;
  };
  // A pick-up lying on the track, taken by the body.
  struct Pickup {
    float x = 0, z = 0;
    int value = 0;
  };
  // The runner and the moment; a View adds what stands on the track.
  struct RunnerState {
    bool started = false;   // the runner has had its first touch
    bool charging = false;  // the runner is charging its held head
    bool riding = false;    // the body rides its thrown head
    bool onBridge = false;  // the runner is crossing a bridge
    bool atEndLevel = false;  // the runner has reached the end zone: its blocks are armed
    Mechanic mechanic = Mechanic::C_Limit;
    float runnerX = 0, runnerZ = 0;
    float runSpeed = 5;                  // units per second along the track
    int headLevel = 0;                   // the held head's total level, 0 when none is held
    int basicLevel = 0, limitLevel = 0;  // the runner's own levels
    float chargePerSecond = 0;           // speed type: levels a charge adds each second
    float chargeSeconds = 0.5f;          // limit types: how long a charge up to the limit takes
    float trackHalfWidth = 3;
    double time = 0;            // seconds of game time
    float stepsPerSecond = 50;  // physics steps: a speed-type reward is per step
  };
  struct View : RunnerState {
    std::vector<Gate> gates;
    std::vector<Enemy> enemies;  // only the living ones
    std::vector<Obstacle> obstacles;
    std::vector<Bridge> bridges;
    std::vector<Pickup> pickups;
  };
  struct Decision {
    bool hold = false;      // the finger is on the screen
    float steerX = 0;       // the runner's x to steer toward
    bool throwing = false;  // this frame's lift throws the charged head
  };

  // How far ahead the track is looked at, and how far a head is thrown at an enemy.
  static constexpr float LOOK_AHEAD = 25;
  static constexpr float THROW_RANGE = 25;
  static constexpr float LANE_HALF_WIDTH = 1.2f;
  // A head flies straight ahead, so it is thrown once the runner is this close to the
  // enemy's line.
  static constexpr float THROW_ALIGN = 0.35f;
  // A head rolling along a line meets a gate whose panel is this close, and an enemy
  // standing this close.
  static constexpr float GATE_HALF_WIDTH = 1.9f;
  static constexpr float ENEMY_HIT_HALF_WIDTH = 0.9f;
  // The runner lines up with a bridge from this far; its rails only meet a centred head.
  static constexpr float BRIDGE_APPROACH = 12;
  // Seconds a new head takes to appear and be pressed again, and the spare time kept
  // before a bridge.
  static constexpr float REGROW_DELAY = 0.25f;
  static constexpr float BRIDGE_MARGIN = 0.5f;

  // The level `gate` leaves of a head of `level`: the held head (whose base level is the
  // runner's) or a thrown one, by the rulebook of the view's type.
  static int LevelAfterGate(const View& view, int level, const Gate& gate, bool thrown);
  // Of the nearest row of gates ahead, the one that leaves the higher level (the nearer
  // to the runner on a tie); none when no gate is ahead.
  static std::optional<Gate> BetterGate(const View& view);
  // A head knocks an enemy down when its level reaches the enemy's.
  static bool CanBeat(int headLevel, int enemyLevel) {
    return headLevel > 0 && headLevel >= enemyLevel;
  }
  // The level a head thrown now along `x` has when it reaches `z` (gates on the way
  // change it, except in the base type), or none when something on the way stops it
  // first: a bar, a hurdle, a bridge's gap or another enemy.
  static std::optional<int> ThrownLevelAt(const View& view, float x, float z, int level);
  // The nearest enemy ahead that a head of `level` thrown along the enemy's line knocks
  // down, if any.
  static std::optional<Enemy> BeatableEnemy(const View& view, int level);
  // The nearest enemy ahead in throwing range and on the head's line that the held head
  // knocks down, if any.
  static std::optional<Enemy> ThrowTarget(const View& view);
  // The highest level the held head can reach by charging now.
  static int PotentialLevel(const View& view);
  // Seconds from a throw until the next head has `level`; negative when it never does.
  static float RegrowSeconds(const RunnerState& runner, int level);
  // The nearest bridge ahead, if any.
  static std::optional<Bridge> NextBridge(const View& view);
  // The runner's levels once `enemy` is knocked down, by the mechanic type's reward.
  static RunnerState AfterBeating(const RunnerState& runner, const Enemy& enemy);
  // True when throwing now (at `target`, whose reward counts for the next head) would
  // leave no head big enough for the bridge ahead that the held head can cross.
  static bool BridgeForbidsThrow(const View& view, const Enemy* target = nullptr);
  // Body shot: the ride on a head thrown now along the runner's line ends on something
  // that stops it (an enemy it cannot beat, a bar, a hurdle) in time for the next bridge.
  static bool RideEndsSafely(const View& view);

  // At the end zone, in a type whose runner throws nothing there by itself, the charged
  // head is lifted at the blocks: only a head released there can break them.
  static bool ThrowsAtEndBlocks(const View& view);

  // This frame's decision; a lift is a frame with hold false after one with hold true.
  Decision Decide(const View& view);

 private:
  // The enemy thrown at last and when the head should have reached it: no second head
  // goes after it before then.
  struct Pending {
    float x = 0, z = 0;
    double until = -1;
  };
  bool IsPending(const Enemy& enemy, double time) const;

  Pending _pending;
  bool _threwLastFrame = false;
  bool _heldLastFrame = false;
};

}  // namespace Zephlor::Autoplay
