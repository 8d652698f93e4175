#pragma once
// A developer tool: saves what a camera sees as a square PNG file.

#include <string>

namespace Engine {
class Camera;
}

namespace Quillfen::Util {

class ScreenShotUtil {
 public:
  // The largest picture saved, in pixels a side.
  static constexpr int MAX_OUTPUT_SIZE = 8192;

  // Renders `camera` (or reads the target it already renders into) and writes an
  // `outputSize` x `outputSize` PNG to folder/fileName (".png" added when missing). The
  // folder is made when missing; a file name with a folder part is refused. The camera
  // keeps its own render target.
  static void SaveScene(const std::string& folder, const std::string& fileName,
                        Engine::Camera* camera, int outputSize);
};

}  // namespace Quillfen::Util
