/*
 * Turns a decision about the stage into one finger's touch, drag and lift. PollInput compares the
 * decision's hold with _down, so a press or a release is sent once, when the two differ. In
 * between, only a steering difference moves the pointer.
 */
#include "app/autoplay_input.h"

#include <algorithm>

#include "engine/core/state_dump.h"
#include "engine/input/input.h"
#include "game/common/autoplay_world.h"

namespace App {

AutoplayInput::AutoplayInput() {
  Engine::StateDump::Register("autoplay", [this] {
    return nlohmann::json{{"stageCount", Zephlor::Common::AutoplayWorld::StageCount()},
                          {"headLevel", _view.headLevel},
                          {"throws", _throws}};
  });
}

AutoplayInput::~AutoplayInput() {
  Engine::StateDump::Unregister("autoplay");
}

void AutoplayInput::PollInput() {
  using Engine::Input;
  Input::BeginFrame();
  const void* stage = Zephlor::Common::AutoplayWorld::LiveStage();
  if (stage != _stage) {
    // A new stage waits for its own first touch: lift the finger of the last one.
    _stage = stage;
    _view.started = false;
    if (_down) {
      Input::PointerUp(_pointer);
      Input::SetTouchCount(0);
      _down = false;
      // The lift gets a poll of its own, so the new stage's first press comes at the next poll at
      // the earliest.
      return;
    }
  }
  if (!stage) return;

  Zephlor::Common::AutoplayWorld::Read(_view);
  const auto decision = _brain.Decide(_view);
  if (decision.hold && !_down) {
    _pointer = {PRESS_X, PRESS_Y};
    Input::SetTouchCount(1);
    Input::PointerDown(_pointer);
    _down = true;
    _view.started = true;
  } else if (decision.hold) {
    // A target 0.5 units to the right gives 0.5 * 8 = 4 pixels of drag.
    const float drag = (decision.steerX - _view.runnerX) * DRAG_GAIN;
    if (drag != 0) {
      _pointer.x = std::clamp(_pointer.x + drag, 0.0f, SCREEN_WIDTH);
      Input::PointerMove(_pointer);
    }
  } else if (_down) {
    // The lift at a stage change is not counted as a throw.
    ++_throws;
    Input::PointerUp(_pointer);
    Input::SetTouchCount(0);
    _down = false;
  }
}

}  // namespace App
