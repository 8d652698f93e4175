#pragma once
// Marks an object as a menu of the framework; it has no behaviour of its own.

#include "engine/core/component.h"
#include "engine/core/type_info.h"

namespace Quillfen::Core {

class Menu final : public Engine::Component {
 public:
  static void Reflect(Engine::TypeBuilder<Menu>& t);
};

}  // namespace Quillfen::Core
