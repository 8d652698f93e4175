/*
 * Registers TouchArea as a component with Text's reflected members and none of its own.
 */
#include "game/ingame/ui/touch_area.h"

#include "engine/core/game_object.h"
#include "engine/core/type_registry.h"

namespace Zephlor::InGame::UI {

void TouchArea::Reflect(Engine::TypeBuilder<TouchArea>& t) {
  t.Base<Engine::Text>();
}
ENGINE_REGISTER_COMPONENT(TouchArea);

}  // namespace Zephlor::InGame::UI
