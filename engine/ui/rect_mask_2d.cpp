#include "engine/ui/rect_mask_2d.h"

namespace Engine {

ENGINE_REGISTER_COMPONENT(RectMask2D);

}  // namespace Engine
