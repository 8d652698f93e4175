/*
 * Checks that a camera's view is saved as a square PNG of the requested size, and that bad
 * requests are logged as errors and leave no file behind. The fixture gives each test a fresh
 * folder and a camera. Saved reads a picture back from disk and decodes it, giving null when the
 * file is absent, so a test judges the result by the file itself.
 */
#include "framework/util/screen_shot_util.h"

#include <gtest/gtest.h>

#include "engine/assets/texture_2d.h"
#include "engine/core/file_util.h"
#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/render_texture.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/process.h"

namespace Quillfen::Util {
namespace {

class ScreenShotUtilTest : public Testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    folder = Testing::FreshFolder("runner-screenshot");
    camera = Engine::GameObject::Create("Camera")->AddComponent<Engine::Camera>();
  }
  std::shared_ptr<Engine::Texture2D> Saved(const std::string& file) const {
    const auto bytes = Engine::Files::ReadAll(folder + "/" + file);
    if (!bytes) return nullptr;
    return Engine::Texture2D::Decode(reinterpret_cast<const std::uint8_t*>(bytes->data()),
                                     bytes->size());
  }
  std::string folder;
  Engine::Camera* camera = nullptr;
};

TEST_F(ScreenShotUtilTest, SavesASquarePngAndLeavesTheCameraAsItWas) {
  // The folder ends in a slash and the name has no extension, yet the file must turn up as
  // shots/title.png. The call further down passes own.png with the extension and must not get a
  // second one.
  ScreenShotUtil::SaveScene(folder + "/shots/", "title", camera, 512);
  const auto picture = Saved("shots/title.png");
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->Width(), 512);
  EXPECT_EQ(picture->Height(), 512);
  EXPECT_EQ(camera->TargetTexture(), nullptr);
  EXPECT_TRUE(Logged(Engine::LogType::Log, "화면 저장을 완료했습니다."));

  // A camera with a target of its own keeps it.
  auto own = std::make_shared<Engine::RenderTexture>(256, 256);
  camera->SetTargetTexture(own);
  ScreenShotUtil::SaveScene(folder, "own.png", camera, 256);
  EXPECT_TRUE(Saved("own.png"));
  EXPECT_EQ(camera->TargetTexture(), own);
  EXPECT_EQ(Engine::RenderTexture::Active(), nullptr);
}

TEST_F(ScreenShotUtilTest, RefusesWhatItCannotSave) {
  struct Case {
    std::string folder, file;
    bool camera;
    int size;
    const char* message;
  } cases[] = {
      {"", "a", true, 64, "폴더 경로가 정상적이지 않습니다."},
      {folder, "", true, 64, "파일 이름이 지정되지 않았습니다."},
      {folder, "../escape", true, 64, "has a folder part"},
      {folder, "a", false, 64, "카메라가 지정되지 않았습니다."},
      {folder, "a", true, 0, "is not within"},
      {folder, "a", true, ScreenShotUtil::MAX_OUTPUT_SIZE + 1, "is not within"},
  };
  for (const Case& c : cases) {
    // Clearing the log for each row makes the message found below belong to that row's call, as
    // two rows expect the same text.
    logs.clear();
    ScreenShotUtil::SaveScene(c.folder, c.file, c.camera ? camera : nullptr, c.size);
    EXPECT_TRUE(Logged(Engine::LogType::Error, c.message)) << c.message;
  }
  EXPECT_FALSE(Saved("a.png"));
  EXPECT_FALSE(std::filesystem::exists(folder + "/../escape.png"));
}

}  // namespace
}  // namespace Quillfen::Util
