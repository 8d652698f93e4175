/*
 * Exposes the mask's padding, its only state, to reflection and registers the component.
 */
#include "engine/ui/rect_mask_2d.h"

#include "engine/core/type_registry.h"

namespace Engine {

void RectMask2D::Reflect(TypeBuilder<RectMask2D>& t) { t.Field("_padding", &RectMask2D::_padding); }

}  // namespace Engine

ENGINE_REGISTER_COMPONENT(Engine::RectMask2D);
