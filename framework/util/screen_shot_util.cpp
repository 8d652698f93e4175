/*
 * Saves a camera's picture as a PNG in one synchronous call. The arguments are checked before
 * anything is touched; then the folder is ensured, the camera is rendered into a temporary target
 * unless it already has one, and the pixels are read back, encoded and written. The active render
 * target and the camera's own target are put back before encoding, so a failed write leaves both
 * as they were.
 */
#include "framework/util/screen_shot_util.h"

#include <memory>

#include "engine/assets/texture_2d.h"
#include "engine/core/file_util.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/render_texture.h"
#include "framework/util/texture_scale_util.h"

namespace Quillfen::Util {

void ScreenShotUtil::SaveScene(const std::string& folder, const std::string& fileName,
                               Engine::Camera* camera, int outputSize) {
  if (folder.empty()) {
    Engine::Debug::LogError("[ScreenShotUtil.SaveScene] 폴더 경로가 정상적이지 않습니다.");
    return;
  }
  if (fileName.empty()) {
    Engine::Debug::LogError("[ScreenShotUtil.SaveScene] 파일 이름이 지정되지 않았습니다.");
    return;
  }
  // Only `folder` may choose the directory: "a/b" and ".." are refused, "a.b" passes.
  if (fileName.find_first_of("/\\") != std::string::npos || fileName == "." || fileName == "..") {
    Engine::Debug::LogError("[ScreenShotUtil.SaveScene] the file name \"" + fileName +
                            "\" has a folder part; give the folder separately");
    return;
  }
  if (camera == nullptr) {
    Engine::Debug::LogError("[ScreenShotUtil.SaveScene] 카메라가 지정되지 않았습니다.");
    return;
  }
  if (outputSize < 1 || outputSize > MAX_OUTPUT_SIZE) {
    Engine::Debug::LogError("[ScreenShotUtil.SaveScene] the output size " +
                            std::to_string(outputSize) + " is not within 1 … " +
                            std::to_string(MAX_OUTPUT_SIZE));
    return;
  }
  std::string path = folder;
  // "shots/" becomes "shots", so the join below adds no second slash; a lone "/" is kept because
  // stripping it would leave an empty path.
  if (path.size() > 1 && path.back() == '/') path.pop_back();
  if (!Engine::Files::EnsureDirectory(path)) return;  // logged
  const std::string name = fileName.find(".png") == std::string::npos ? fileName + ".png" : fileName;

  // Null for a camera without a target; setting it back later then detaches the temporary one.
  const std::shared_ptr<Engine::RenderTexture> own = camera->TargetTexture();
  std::shared_ptr<Engine::RenderTexture> target = own;
  if (!target) {
    target = std::make_shared<Engine::RenderTexture>(outputSize, outputSize, 32);
    camera->SetTargetTexture(target);
    camera->Render();
  }
  // The pixels are read from the active target, which is shared state, so the former one is
  // remembered and restored.
  const std::shared_ptr<Engine::RenderTexture> previous = Engine::RenderTexture::Active();
  Engine::RenderTexture::SetActive(target);
  Engine::Texture2D picture(outputSize, outputSize);
  picture.ReadPixels({0, 0, static_cast<float>(outputSize), static_cast<float>(outputSize)}, 0, 0);
  picture.Apply();
  Engine::RenderTexture::SetActive(previous);
  camera->SetTargetTexture(own);

  if (outputSize < 1024) TextureScaleUtil::ChangeScale(picture, outputSize, outputSize, true);
  const std::vector<std::uint8_t> png = picture.EncodeToPNG();
  const std::string file = path + "/" + name;
  // An empty encoding counts as a failure and ends the test early, so no empty file is written.
  if (png.empty() ||
      !Engine::Files::WriteAtomic(
          file, std::span(reinterpret_cast<const std::byte*>(png.data()), png.size()))) {
    Engine::Debug::LogError("[ScreenShotUtil.SaveScene] " + file + ": the picture was not saved");
    return;
  }
  Engine::Debug::Log("<color=#00ff55>화면 저장을 완료했습니다.</color>\n" + path + "/" + name);
}

}  // namespace Quillfen::Util
