/*
 * Runs a number count as a coroutine that adds up frame time, turns it into a clamped fraction of
 * the duration and writes the interpolated integer between two strings. Counts keep no shared
 * state but the label, which shows whatever was written last.
 */
#include "game/ingame/ui/num_text_lerp_helper.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"

namespace Zephlor::InGame::UI {

void NumTextLerpHelper::Reflect(Engine::TypeBuilder<NumTextLerpHelper>& t) {
  t.Field("_text", &NumTextLerpHelper::_text);
  t.Field("_postFormatString", &NumTextLerpHelper::_postFormatString);
  t.Field("_backFormatString", &NumTextLerpHelper::_backFormatString);
}
ENGINE_REGISTER_COMPONENT(NumTextLerpHelper);

void NumTextLerpHelper::NumLerp(int num1, int num2, float durationTime) {
  StartCoroutine(Co_NumLerp(num1, num2, durationTime));
}

Engine::Routine NumTextLerpHelper::Co_NumLerp(int num1, int num2, float durationTime) {
  float elapsed = 0;
  // Tested before time is added, so the pass that goes beyond the duration still writes, with the
  // fraction held at 1. A negative duration writes nothing.
  while (!(elapsed > durationTime)) {
    elapsed += static_cast<float>(Engine::Time::DeltaTime());
    float fraction = elapsed / durationTime;
    // 0 / 0 (no time passed, no duration) has not started; x / 0 is over.
    if (std::isnan(fraction)) fraction = 0;
    fraction = fraction < 0 ? 0 : (fraction > 1 ? 1 : fraction);
    const float value =
        static_cast<float>(num1) + (static_cast<float>(num2) - static_cast<float>(num1)) * fraction;
    // The cast cuts towards zero: halfway from 10 to 15 is 12.5, shown as 12.
    Write(static_cast<int>(value));
    co_await Engine::NextFrame{};
  }
}

void NumTextLerpHelper::Write(int value) {
  if (Engine::Text* text = _text.Get())
    text->SetText(_postFormatString + std::to_string(value) + _backFormatString);
}

}  // namespace Zephlor::InGame::UI
