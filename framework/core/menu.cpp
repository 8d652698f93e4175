/*
 * Registers Menu as a component type with no reflected fields.
 */
#include "framework/core/menu.h"

#include "engine/core/type_registry.h"

namespace Quillfen::Core {

void Menu::Reflect(Engine::TypeBuilder<Menu>&) {}
ENGINE_REGISTER_COMPONENT(Menu);

}  // namespace Quillfen::Core
