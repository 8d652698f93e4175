#pragma once
// Counts a label's number from one value to another over a short time, between a
// prefix and a suffix. Several counts may run at once; the one started last ends last.

#include <string>

#include "engine/core/routine.h"
#include "engine/core/type_info.h"
#include "engine/ui/text.h"
#include "game/common/behaviour_base.h"

namespace Zephlor::InGame::UI {

class NumTextLerpHelper : public Common::BehaviourBase {
 public:
  static void Reflect(Engine::TypeBuilder<NumTextLerpHelper>& t);

  // Starts Co_NumLerp on this component.
  void NumLerp(int num1, int num2, float durationTime);
  // Writes the label every frame until `durationTime` has passed, ending on num2.
  Engine::Routine Co_NumLerp(int num1, int num2, float durationTime);
  // What is written before and after the number.
  void SetFormat(std::string before, std::string after) {
    _postFormatString = std::move(before);
    _backFormatString = std::move(after);
  }

 private:
  void Write(int value);

  Engine::Ref<Engine::Text> _text;
  std::string _postFormatString;  // written before the number
  std::string _backFormatString;  // written after it
};

}  // namespace Zephlor::InGame::UI
