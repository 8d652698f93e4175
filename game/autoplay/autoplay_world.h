#pragma once

#include "engine/math/math_types.h"
// What the built-in player sees: the live stage and, through the game's components,
// the runner, its held head and what stands on the track ahead, as an AutoplayBrain
// view. Parts of the game that are not in the scene simply leave their part of the
// view empty. Which things the stage holds is taken stock of every quarter of a second
// from the lists those kinds keep of themselves, in the order a walk of the stage would
// find them; what they show (places, levels) is read each frame.

#include "game/autoplay/autoplay_brain.h"

namespace Zephlor::Common {
class Stage;
}

namespace Zephlor::Autoplay {

class AutoplayWorld {
 public:
  // The live stage of the running stage manager, or null.
  static Common::Stage* LiveStage();
  // The length of the running stage manager's stage list, 0 when none runs.
  static int StageCount();
  // The live stage's enemies, and how many of them have been knocked down.
  static int EnemyCount();
  static int EnemiesBeaten();
  // The live stage's end blocks: how many, how many are broken, and whether the end
  // level has armed them.
  struct EndBlockCount {
    int blocks = 0, broken = 0;
    bool armed = false;
  };
  static EndBlockCount EndBlocks();
  // Fills everything but `started`, which only the player knows.
  static void Read(AutoplayBrain::View& view);
  // The centre, in screen pixels, of the success panel's button while the live stage
  // shows the panel; false while it does not.
  static bool SuccessButton(Engine::Vector2& screenPoint);
};

}  // namespace Zephlor::Autoplay
