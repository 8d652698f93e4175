#pragma once
// --autoplay: the built-in player as an input source. Each frame it asks AutoplayBrain
// what to do and feeds Input's pointer the way a finger would (down, drag, up), so a
// recording of an autoplayed run replays like any other.

#include "engine/core/runtime.h"
#include "engine/math/math_types.h"
#include "game/common/autoplay_brain.h"

namespace App {

class AutoplayInput final : public Engine::RuntimeSystem {
 public:
  // Where the finger first touches, and how many pixels of drag it gives per unit the
  // runner is off its chosen x in a frame.
  static constexpr float PRESS_X = 270, PRESS_Y = 300, DRAG_GAIN = 8, SCREEN_WIDTH = 540;

  // Registers the state-dump section "autoplay" (the stage list's length, the held
  // head's level, the throws made) for as long as it lives.
  AutoplayInput();
  ~AutoplayInput() override;
  void PollInput() override;

 private:
  Zephlor::Common::AutoplayBrain _brain;
  Zephlor::Common::AutoplayBrain::View _view;
  const void* _stage = nullptr;  // the stage being played, compared only
  bool _down = false;
  int _throws = 0;
  Engine::Vector2 _pointer{PRESS_X, PRESS_Y};
};

}  // namespace App
