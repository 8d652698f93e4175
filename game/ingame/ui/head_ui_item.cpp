/*
 * Registers the head gauge item as a component and binds its five private references by name, the
 * only place in this class where they are given values.
 */
#include "game/ingame/ui/head_ui_item.h"

#include "engine/core/game_object.h"
#include "engine/core/type_registry.h"

namespace Zephlor::InGame::UI {

void HeadUIItem::Reflect(Engine::TypeBuilder<HeadUIItem>& t) {
  t.Field("_hudObject", &HeadUIItem::_hudObject);
  t.Field("_fillRect", &HeadUIItem::_fillRect);
  t.Field("_fillImg", &HeadUIItem::_fillImg);
  t.Field("_levelUpEffector", &HeadUIItem::_levelUpEffector);
  t.Field("_levelText", &HeadUIItem::_levelText);
}
ENGINE_REGISTER_COMPONENT(HeadUIItem);

}  // namespace Zephlor::InGame::UI
