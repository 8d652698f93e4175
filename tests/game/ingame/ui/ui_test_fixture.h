#pragma once
// The interface's tests: a UI fixture with the game's assets, a fresh data folder and
// player record, and helpers that build a document and find its parts.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/core/game_object.h"
#include "engine/core/paths.h"
#include "engine/core/scene_manager.h"
#include "framework/core/user.h"
#include "game/common/merge_type_helper.h"
#include "tests/engine/ui/ui_fixture.h"
#include "tests/support/process.h"

namespace Testing {

class GameUITest : public UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    Engine::Resources::Clear();
    dataDir = Testing::FreshFolder("hud");
    Engine::Paths::SetPersistentDataPath(dataDir);
    Quillfen::Core::User::ResetForTests();
    Zephlor::Common::MergeTypeHelper::SetTypeOverride(std::nullopt);
  }
  void TearDown() override {
    Engine::Runtime::Reset();
    Zephlor::Common::MergeTypeHelper::SetTypeOverride(std::nullopt);
    Quillfen::Core::User::ResetForTests();
    Engine::Paths::SetPersistentDataPath({});
    Engine::Paths::SetAssetRoot({});
    Engine::Resources::Clear();
    Engine::SceneManager::Reset();
    UITest::TearDown();
  }

  // A live copy of a document given as text; fails the test when it is refused.
  static Engine::GameObject* Build(const std::string& text) {
    const auto doc = Engine::Template::FromText("test document", text);
    Engine::GameObject* go = doc ? doc->Instantiate() : nullptr;
    EXPECT_NE(go, nullptr) << "the document is refused";
    return go;
  }
  // The component T on the object at `path` below `root` (empty: the root itself).
  template <class T>
  static T* Find(const Engine::GameObject* root, const std::string& path = "") {
    const Engine::Transform* t =
        path.empty() ? root->GetTransform() : root->GetTransform()->Find(path);
    EXPECT_NE(t, nullptr) << "no object at " << path;
    T* c = t ? t->GetGameObject()->template GetComponent<T>() : nullptr;
    EXPECT_NE(c, nullptr) << "no component of the wanted type at " << path;
    return c;
  }
  // The screen point at the centre of the element at `path`.
  static Engine::Vector2 CentreOf(const Engine::GameObject* root, const std::string& path) {
    Engine::Canvas::ForceUpdateCanvases();
    const auto* rect = Find<Engine::RectTransform>(root, path);
    return rect ? rect->ScreenRect().Center() : Engine::Vector2(-1, -1);
  }
  static bool Shown(const Engine::GameObject* root, const std::string& path) {
    const Engine::Transform* t = root->GetTransform()->Find(path);
    EXPECT_NE(t, nullptr) << "no object at " << path;
    return t && t->GetGameObject()->ActiveInHierarchy();
  }

  std::filesystem::path dataDir;
};

}  // namespace Testing
