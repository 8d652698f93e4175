#pragma once
// --autoplay: the built-in player as an input source. Each frame it asks AutoplayBrain
// what to do and feeds Input's pointer the way a finger would (down, drag, up), so a
// recording of an autoplayed run replays like any other.

#include "engine/core/json.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/math/math_types.h"
#include "game/autoplay/autoplay_brain.h"

namespace Zephlor::Common {
class Stage;
}

namespace Zephlor::Autoplay {

class AutoplayInput final : public Engine::RuntimeSystem {
 public:
  // How many pixels of drag the finger gives per unit the runner is off its chosen x
  // in a frame, and the least and most it drags in one frame (a finger held still
  // sends no moves).
  static constexpr int START_DELAY_FRAMES = 30;
  static constexpr float DRAG_GAIN = 8, MIN_DRAG = 0.5f, MAX_DRAG = 40;

  // Registers the state-dump section "autoplay" (the stage list's length, the held
  // head's level, the throws made, the stages lost, and the stage being played and the
  // one before it: number, seconds on it, enemies and enemies beaten, the held head's
  // last level) for as long as it lives.
  AutoplayInput();
  ~AutoplayInput() override;
  void PollInput() override;

 private:
  // One attempt at a stage, as it stands or as it ended.
  struct StageRecord {
    int number = 0;
    double startTime = 0, seconds = 0;
    int enemies = 0, enemiesBeaten = 0, headLevel = 0;
    int blocks = 0, blocksBroken = 0;
  };
  static Engine::Json ToJson(const StageRecord& record);

  Zephlor::Autoplay::AutoplayBrain _brain;
  Zephlor::Autoplay::AutoplayBrain::View _view;
  Engine::Ref<Zephlor::Common::Stage> _stage;  // the stage being played
  bool _down = false;
  bool _tapping = false;  // a tap on the success panel's button is down
  int _throws = 0;
  int _framesOnStage = 0;
  int _stageNumber = 0;  // the saved stage number when the stage appeared
  int _losses = 0;
  StageRecord _current, _last;
  Engine::Vector2 _pointer{0, 0};
};

}  // namespace Zephlor::Autoplay
