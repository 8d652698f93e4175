/*
 * Describes the marker component to the engine's type registry, with its key string as the one
 * reflected field.
 */
#include "framework/util/tween/simple_transform_info.h"

#include "engine/core/type_registry.h"

namespace Quillfen::Util::SimpleTF {

void SimpleTransformInfo::Reflect(Engine::TypeBuilder<SimpleTransformInfo>& t) {
  t.Field("Key", &SimpleTransformInfo::Key);
}

}  // namespace Quillfen::Util::SimpleTF

ENGINE_REGISTER_COMPONENT(Quillfen::Util::SimpleTF::SimpleTransformInfo);
