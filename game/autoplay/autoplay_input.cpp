#include "game/autoplay/autoplay_input.h"

#include <algorithm>
#include <cmath>

#include "engine/core/state_dump.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/render/screen.h"
#include "framework/core/user.h"
#include "game/autoplay/autoplay_world.h"
#include "game/common/stage.h"

namespace Zephlor::Autoplay {

AutoplayInput::AutoplayInput() {
  Engine::StateDump::Register("autoplay", [this] {
    return Engine::Json{{"stageCount", Zephlor::Autoplay::AutoplayWorld::StageCount()},
                          {"headLevel", _view.headLevel},
                          {"throws", _throws},
                          {"losses", _losses},
                          {"stage", ToJson(_current)},
                          {"lastStage", ToJson(_last)}};
  });
}

Engine::Json AutoplayInput::ToJson(const StageRecord& record) {
  if (!record.number) return nullptr;
  return {{"number", record.number},
          {"seconds", record.seconds},
          {"enemies", record.enemies},
          {"enemiesBeaten", record.enemiesBeaten},
          {"blocks", record.blocks},
          {"blocksBroken", record.blocksBroken},
          {"headLevel", record.headLevel}};
}

AutoplayInput::~AutoplayInput() {
  Engine::StateDump::Unregister("autoplay");
}

void AutoplayInput::PollInput() {
  using Engine::Input;
  Input::BeginFrame();
  Zephlor::Common::Stage* stage = Zephlor::Autoplay::AutoplayWorld::LiveStage();
  if (stage != _stage.Get()) {
    // A stage replaced by one of the same saved number was lost.
    const int number = Quillfen::Core::User::IsInitialize() ? Quillfen::Core::User::Stage() : 0;
    if (stage && _stageNumber && number == _stageNumber) ++_losses;
    if (stage) _stageNumber = number;
    if (_current.number) _last = _current;
    _current = StageRecord{};
    if (stage) _current = {number, Engine::Time::GetTime()};
    // A new stage waits for its own first touch: lift the finger of the last one.
    _stage = stage;
    _view.started = false;
    _framesOnStage = 0;
    if (_down) {
      Input::PointerUp(_pointer);
      Input::SetTouchCount(0);
      _down = false;
      return;
    }
  }
  if (!stage) return;
  // The stage as it stands, kept for the dump after the stage has gone.
  _current.seconds = Engine::Time::GetTime() - _current.startTime;
  _current.enemies = Zephlor::Autoplay::AutoplayWorld::EnemyCount();
  _current.enemiesBeaten = Zephlor::Autoplay::AutoplayWorld::EnemiesBeaten();
  const auto blocks = Zephlor::Autoplay::AutoplayWorld::EndBlocks();
  _current.blocks = blocks.blocks;
  _current.blocksBroken = blocks.broken;
  // A won stage is reported by its success panel's button: lift any finger, then tap it.
  if (_tapping) {
    Input::PointerUp(_pointer);
    Input::SetTouchCount(0);
    _tapping = false;
    return;
  }
  Engine::Vector2 button;
  if (Zephlor::Autoplay::AutoplayWorld::SuccessButton(button)) {
    if (_down) {
      Input::PointerUp(_pointer);
      Input::SetTouchCount(0);
      _down = false;
      return;
    }
    _pointer = button;
    Input::SetTouchCount(1);
    Input::PointerDown(_pointer);
    _tapping = true;
    return;
  }
  // The stage takes its first touch once it is set up and playing, as a player waits
  // for it to appear.
  if (!_view.started && ++_framesOnStage <= START_DELAY_FRAMES) return;

  Zephlor::Autoplay::AutoplayWorld::Read(_view);
  _current.headLevel = _view.headLevel;
  const auto decision = _brain.Decide(_view);
  if (decision.hold && !_down) {
    // The finger lands in the lower middle of the screen, where a thumb would.
    _pointer = {Engine::Screen::Width() * 0.5f, Engine::Screen::Height() * 0.25f};
    Input::SetTouchCount(1);
    Input::PointerDown(_pointer);
    _down = true;
    _view.started = true;
  } else if (decision.hold) {
    const float drag =
        std::clamp((decision.steerX - _view.runnerX) * DRAG_GAIN, -MAX_DRAG, MAX_DRAG);
    if (std::fabs(drag) >= MIN_DRAG) {
      _pointer.x = std::clamp(_pointer.x + drag, 0.0f, static_cast<float>(Engine::Screen::Width()));
      Input::PointerMove(_pointer);
    }
  } else if (_down) {
    if (decision.throwing) ++_throws;
    Input::PointerUp(_pointer);
    Input::SetTouchCount(0);
    _down = false;
  }
}

}  // namespace Zephlor::Autoplay
