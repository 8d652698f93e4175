#pragma once
// Resamples a texture in place.

namespace Engine {
class Texture2D;
}

namespace Quillfen::Util {

class TextureScaleUtil {
 public:
  // Resamples `texture` to `width` x `height` (at least 1 x 1), bilinear or nearest.
  static void ChangeScale(Engine::Texture2D& texture, int width, int height, bool useBilinear);
};

}  // namespace Quillfen::Util
