#pragma once
// The built-in player's decisions, from a plain picture of the track ahead: when to
// hold the finger down (charge), where to steer and when to lift it (throw). It knows
// nothing of the engine, so every choice can be checked on its own.

#include <optional>
#include <vector>

namespace Zephlor::Common {

class AutoplayBrain {
 public:
  // In the order of the gates' own operation type.
  enum class GateOp : int { Plus = 0, Minus = 1, Multiply = 2, Divide = 3 };
  struct Gate {
    float x = 0, z = 0;  // world position; the track runs toward +z
    GateOp op = GateOp::Plus;
    int value = 0;
  };
  struct Enemy {
    float x = 0, z = 0;
    int level = 0;
  };
  // Something on the track that costs the head or the runner (a hurdle, a bar).
  struct Obstacle {
    float x = 0, z = 0, halfWidth = 0;
  };
  struct View {
    bool started = false;  // the runner has had its first touch
    bool charging = false;  // the runner is charging its held head
    float runnerX = 0, runnerZ = 0;
    int headLevel = 0;  // the held head's total level, 0 when none is held
    float trackHalfWidth = 3;
    std::vector<Gate> gates;
    std::vector<Enemy> enemies;
    std::vector<Obstacle> obstacles;
  };
  struct Decision {
    bool hold = false;  // the finger is on the screen
    float steerX = 0;   // the runner's x to steer toward
    bool throwing = false;  // this frame's lift throws the charged head
  };

  // How far ahead gates and enemies are looked at, and how near an enemy must be to
  // be thrown at.
  static constexpr float LOOK_AHEAD = 25;
  static constexpr float THROW_RANGE = 12;
  static constexpr float LANE_HALF_WIDTH = 1.2f;
  // A head flies straight ahead, so it is thrown once the runner is this close to the
  // enemy's line.
  static constexpr float THROW_ALIGN = 0.35f;

  // The level a gate leaves; dividing by zero or less leaves the level as it is.
  static int ApplyGate(int level, GateOp op, int value);
  // Of the nearest row of gates ahead, the one that leaves the higher level (the nearer
  // to the runner on a tie); none when no gate is ahead.
  static std::optional<Gate> BetterGate(const View& view);
  // A head knocks an enemy down when its level reaches the enemy's.
  static bool CanBeat(int headLevel, int enemyLevel) {
    return headLevel > 0 && headLevel >= enemyLevel;
  }
  // The nearest enemy ahead in throwing range that the held head can beat, if any.
  static std::optional<Enemy> ThrowTarget(const View& view);

  // This frame's decision; a lift is a frame with hold false after one with hold true.
  Decision Decide(const View& view);

 private:
  bool _threwLastFrame = false;
  bool _heldLastFrame = false;
};

}  // namespace Zephlor::Common
