#include "framework/core/menu.h"

namespace Quillfen::Core {

void Menu::Reflect(Engine::TypeBuilder<Menu>&) {}
ENGINE_REGISTER_COMPONENT(Menu);

}  // namespace Quillfen::Core
