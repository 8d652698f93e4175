#pragma once
// A named pose for SimpleTransformer2: the marker object's world position, world
// rotation and local scale, found by its Key.

#include <string>

#include "engine/core/component.h"

namespace Engine {
template <class T>
class TypeBuilder;
}

namespace Quillfen::Util::SimpleTF {

class SimpleTransformInfo : public Engine::Component {
 public:
  static void Reflect(Engine::TypeBuilder<SimpleTransformInfo>& t);

  std::string Key;
};

}  // namespace Quillfen::Util::SimpleTF
