/*
 * Passes the target size and the filter choice straight on to the texture's own Resize.
 */
#include "framework/util/texture_scale_util.h"

#include "engine/assets/texture_2d.h"

namespace Quillfen::Util {

void TextureScaleUtil::ChangeScale(Engine::Texture2D& texture, int width, int height,
                                   bool useBilinear) {
  texture.Resize(width, height, useBilinear);
}

}  // namespace Quillfen::Util
