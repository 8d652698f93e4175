// The active mechanic type: made from its template on first use, living with its scene.

#include "game/common/merge_type_helper.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/assets/resources.h"
#include "engine/core/game_object.h"
#include "engine/core/paths.h"
#include "engine/core/scene_manager.h"
#include "framework/core/user.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/process.h"

namespace Zephlor::Common {
namespace {

using Type = MergeTypeHelper::MechanicType;

// Follows one static helper instance through its making, replacement and loss, and checks which
// mechanic type each new copy begins with. Instance() makes a copy when there is none; a scene
// load or Init ends the current copy, and a type set on it goes with it. The override is static
// and outlasts the copies, so it is cleared both before and after each test.
class MergeTypeHelperTest : public Testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Engine::Resources::Clear();
    MergeTypeHelper::SetTypeOverride(std::nullopt);
  }
  void TearDown() override {
    MergeTypeHelper::SetTypeOverride(std::nullopt);
    Engine::Paths::SetAssetRoot({});
    Engine::Resources::Clear();
    Engine::SceneManager::Reset();
    EngineTest::TearDown();
  }
};

TEST_F(MergeTypeHelperTest, TemplateStartsLimitedAndSynchronised) {
  MergeTypeHelper* helper = MergeTypeHelper::Instance();
  ASSERT_NE(helper, nullptr);
  EXPECT_EQ(helper->GameMechanicType(), Type::C_Limit);
  EXPECT_TRUE(helper->SyncronizedStage());
  EXPECT_EQ(MergeTypeHelper::Instance(), helper) << "made once";
}

TEST_F(MergeTypeHelperTest, TypeLastsAsLongAsTheCopyThatHoldsIt) {
  // Puts a scene at build index 0, so the same index can be loaded twice and the second load
  // discards the first scene's helper.
  Engine::SceneManager::SetBuildScenes({"LogoScene"});
  ASSERT_TRUE(Engine::SceneManager::LoadSceneNow(0));
  MergeTypeHelper::Instance()->SetGameMechanicType(Type::A_Speed);
  EXPECT_EQ(MergeTypeHelper::Instance()->GameMechanicType(), Type::A_Speed);

  // A reloaded scene takes the helper with it; the next one starts from the template.
  ASSERT_TRUE(Engine::SceneManager::LoadSceneNow(0));
  EXPECT_EQ(MergeTypeHelper::Instance()->GameMechanicType(), Type::C_Limit);

  // Init replaces the copy at once.
  MergeTypeHelper::Instance()->SetGameMechanicType(Type::B_Base);
  // Init ends this copy, so a raw pointer could dangle. The Ref can still be asked a frame later
  // whether its object is alive.
  const Engine::Ref<MergeTypeHelper> old = MergeTypeHelper::Instance();
  MergeTypeHelper::Init();
  EXPECT_NE(MergeTypeHelper::Instance(), old.Get());
  EXPECT_EQ(MergeTypeHelper::Instance()->GameMechanicType(), Type::C_Limit);
  // The replaced copy may last until the end of the frame, so its death is checked after one has
  // run.
  Frames(1);
  EXPECT_FALSE(old.IsAlive());
}

TEST_F(MergeTypeHelperTest, OverrideReplacesTheTemplatesTypeInEveryNewCopy) {
  for (const Type type : {Type::A_Speed, Type::B_Base, Type::C_Limit, Type::D_BodyShoot}) {
    SCOPED_TRACE(Engine::EnumName(type));
    // The override takes effect when a copy is made, so Init has to follow for the type to show.
    MergeTypeHelper::SetTypeOverride(type);
    MergeTypeHelper::Init();
    EXPECT_EQ(MergeTypeHelper::Instance()->GameMechanicType(), type);
  }
  MergeTypeHelper::SetTypeOverride(std::nullopt);
  MergeTypeHelper::Init();
  EXPECT_EQ(MergeTypeHelper::Instance()->GameMechanicType(), Type::C_Limit);
}

TEST_F(MergeTypeHelperTest, SwitchMovesTheStageNumberWhenSynchronised) {
  // Switching types writes the stage number into User, which therefore gets an empty folder and a
  // fresh start.
  Engine::Paths::SetPersistentDataPath(Testing::FreshFolder("merge-type"));
  Quillfen::Core::User::ResetForTests();
  Quillfen::Core::User::Init();

  MergeTypeHelper* helper = MergeTypeHelper::Instance();
  // The number is the type's place in this table: switching to C_Limit gives stage 3. The template
  // starts synchronised, so the test does not have to turn that on.
  const std::pair<Type, int> stages[] = {
      {Type::A_Speed, 1}, {Type::B_Base, 2}, {Type::C_Limit, 3}, {Type::D_BodyShoot, 4}};
  for (const auto& [type, stage] : stages) {
    helper->SwitchMechanicType(type);
    EXPECT_EQ(helper->GameMechanicType(), type);
    EXPECT_EQ(Quillfen::Core::User::Stage(), stage);
  }

  // Undone here because no other test in this fixture touches User.
  Quillfen::Core::User::ResetForTests();
  Engine::Paths::SetPersistentDataPath({});
}

TEST_F(MergeTypeHelperTest, MissingTemplateIsWarnedAbout) {
  // This root holds no template for the helper, so Instance() has nothing to copy and returns
  // null. TearDown restores the root.
  Engine::Paths::SetAssetRoot(RUNNER_ASSET_DIR "/../tests/data/assets");
  EXPECT_EQ(MergeTypeHelper::Instance(), nullptr);
  EXPECT_TRUE(Logged(Engine::LogType::Warning, "[MergeTypeHelper - Init] origin 로드 안됨."));
}

}  // namespace
}  // namespace Zephlor::Common
