/*
 * Checks three services for UI screens: the record of the one mounted screen, the lookup of
 * objects and components by path, and the settings read from the asset folder. The mounted screen,
 * the settings instance, the asset root and the resource store are shared by the whole process, so
 * the fixture puts them back after each test. Failures are recognised by a null or false result
 * together with the logged text.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/assets/resources.h"
#include "engine/core/game_object.h"
#include "engine/core/paths.h"
#include "engine/core/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "framework/ui/uiv2/assign_helper.h"
#include "framework/ui/uiv2/ui_base.h"
#include "framework/ui/uiv2/ui_component_util.h"
#include "framework/ui/uiv2/ui_generator_settings.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/process.h"

namespace {

using Quillfen::UIv2::AssignHelper;
using Quillfen::UIv2::UIComponentUtil;

class Screen final : public Quillfen::UIv2::UIBase {
 public:
  void OnButtonEvent(Engine::Button* /*button*/) override { ++buttons; }
  int buttons = 0;
};

class AssignKitTest : public Testing::EngineTest {
 protected:
  // Runs before the base teardown, while a mounted screen can still exist. UnmountUI may be handed
  // null here, since some tests leave nothing mounted.
  void TearDown() override {
    AssignHelper::UnmountUI(AssignHelper::MountedUI());
    Engine::Paths::SetAssetRoot({});
    Engine::Resources::Clear();
    Quillfen::UIv2::UIGeneratorSettings::ResetInstance();
    EngineTest::TearDown();
  }
};

TEST_F(AssignKitTest, OnlyTheMountedScreenIsUnmountedAndADestroyedOneReadsAsNone) {
  auto* a = Engine::GameObject::Create("A")->AddComponent<Screen>();
  auto* b = Engine::GameObject::Create("B")->AddComponent<Screen>();
  ASSERT_TRUE(AssignHelper::MountUI(a));
  AssignHelper::UnmountUI(b);
  EXPECT_EQ(AssignHelper::MountedUI(), a);
  AssignHelper::UnmountUI(a);
  EXPECT_EQ(AssignHelper::MountedUI(), nullptr);

  EXPECT_FALSE(AssignHelper::MountUI(nullptr));
  EXPECT_TRUE(Logged(Engine::LogType::Error,
                     "[Quillfen.UIv2.AssignHelper.MountUI] UI 가 null 이거나 gameobject 가 null "
                     "입니다."));

  ASSERT_TRUE(AssignHelper::MountUI(b));
  // b is not unmounted first: after the frame that carries out the destruction, MountedUI must
  // answer null and not a stale pointer.
  Engine::Runtime::Destroy(b->GetGameObject());
  Frames(1);
  EXPECT_EQ(AssignHelper::MountedUI(), nullptr);
}

TEST_F(AssignKitTest, ComponentsAreFoundByTheirPathBelowTheScreen) {
  auto* root = Engine::GameObject::Create("Root");
  auto* panel = Engine::GameObject::Create("Panel", root->GetTransform());
  auto* ok = Engine::GameObject::Create("Ok", panel->GetTransform());
  auto* button = ok->AddComponent<Engine::Button>();

  // The path starts below the object that is passed in, so Root itself is not part of it.
  EXPECT_EQ(UIComponentUtil::FindChild(root->GetTransform(), "Panel/Ok"), ok->GetTransform());
  EXPECT_EQ(UIComponentUtil::FindComponent<Engine::Button>(root, "Panel/Ok"), button);
  EXPECT_EQ(UIComponentUtil::FindComponent<Engine::Button>(root->GetTransform(), "Panel/Ok"),
            button);
  // Missing paths and missing components are quiet; a missing self is not.
  EXPECT_EQ(UIComponentUtil::FindChild(root->GetTransform(), "Panel/Cancel"), nullptr);
  EXPECT_EQ(UIComponentUtil::FindComponent<Engine::Image>(root, "Panel/Ok"), nullptr);
  // Checked before the null cases below, which do log.
  EXPECT_TRUE(logs.empty());

  EXPECT_EQ(UIComponentUtil::FindChild(nullptr, "Panel"), nullptr);
  EXPECT_TRUE(Logged(Engine::LogType::Error,
                     "[UIv2.UIComponentUtil.FindChild] self 파라메터가 null 입니다."));
  // The cast picks the GameObject overload; a bare nullptr would fit the Transform one as well.
  EXPECT_EQ(UIComponentUtil::FindComponent<Engine::Button>(
                static_cast<Engine::GameObject*>(nullptr), "Panel/Ok"),
            nullptr);
  EXPECT_TRUE(Logged(Engine::LogType::Error,
                     "[UIv2.UIComponentUtil.FindComponent<Button>] 오브젝트를 찾지 못했습니다. "
                     "path: Panel/Ok"));
}

TEST_F(AssignKitTest, GeneratorSettingsLoadTheirTokensAndRetryAfterAFailure) {
  // Drops an instance that an earlier test may have loaded, so that this one reads the default
  // asset folder.
  Quillfen::UIv2::UIGeneratorSettings::ResetInstance();
  const Quillfen::UIv2::UIGeneratorSettings* settings =
      Quillfen::UIv2::UIGeneratorSettings::Instance();
  ASSERT_NE(settings, nullptr);
  ASSERT_FALSE(settings->TokenDataList().empty());
  EXPECT_EQ(settings->TokenDataList().front().Key, "btn");
  EXPECT_EQ(settings->TokenDataList().front().ClassName, "Button");

  const std::filesystem::path scratch = Testing::FreshFolder("uiv2-settings");
  std::filesystem::create_directories(scratch / "UIv2");
  { std::ofstream(scratch / "UIv2" / "UIGeneratorSettings.json") << R"({"_tokenDataList": 3})"; }
  // All three steps come before Instance: the new root, then the store and the instance emptied,
  // so that neither answers with the earlier settings.
  Engine::Paths::SetAssetRoot(scratch);
  Engine::Resources::Clear();
  Quillfen::UIv2::UIGeneratorSettings::ResetInstance();
  EXPECT_EQ(Quillfen::UIv2::UIGeneratorSettings::Instance(), nullptr);
  EXPECT_TRUE(Logged(Engine::LogType::Error, "[SkinSettings] ."));
  EXPECT_TRUE(Logged(Engine::LogType::Error, "$._tokenDataList: expected an array"));
  {
    // The stream is a temporary and closes at the end of the statement, so the file is complete
    // before it is read.
    std::ofstream(scratch / "UIv2" / "UIGeneratorSettings.json")
        << R"({"_tokenDataList": [{"Key": "tgl", "ClassName": "Toggle"}]})";
  }
  // No reset in between: a failed load must not be remembered, and the next call has to read the
  // mended file.
  const auto* mended = Quillfen::UIv2::UIGeneratorSettings::Instance();
  ASSERT_NE(mended, nullptr);
  EXPECT_EQ(mended->TokenDataList().front().Key, "tgl");
}

}  // namespace
