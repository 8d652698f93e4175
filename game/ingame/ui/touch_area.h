#pragma once
// An invisible touch-catching area: a text element with no content draws nothing but
// still receives pointer events.

#include "engine/ui/text.h"

namespace Zephlor::InGame::UI {

class TouchArea : public Engine::Text {
 public:
  static void Reflect(Engine::TypeBuilder<TouchArea>& t);
};

}  // namespace Zephlor::InGame::UI
