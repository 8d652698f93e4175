// ObjectUtil, PrefabLoader and CachedAsset over an asset folder of their own, written
// by the fixture: copies and their local poses, loading by path and by key, the cache
// and its release of what no one else holds.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>


#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/assets/texture_2d.h"
#include "engine/core/game_object.h"
#include "engine/core/paths.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "framework/util/cached_asset.h"
#include "framework/util/object_util.h"
#include "framework/util/prefab_loader.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/process.h"

namespace Quillfen::Util {
namespace {

using Engine::Vector3;

// Two marker components, registered so that a template's JSON can name them as text. The files
// written below carry coins alone, which makes the gem the type that is missing.
struct LoadedCoin : Engine::Component {};
ENGINE_REGISTER_COMPONENT(LoadedCoin);
struct LoadedGem : Engine::Component {};
ENGINE_REGISTER_COMPONENT(LoadedGem);

class AssetLoadingTest : public Testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    root = Testing::FreshFolder("asset-loading");
    std::filesystem::create_directories(root / "items");
    // A plain coin, a coin whose file name holds literal braces, and a file named for a gem that
    // carries a coin.
    Write("items/coin_7.json", Coin("Coin 7"));
    Write("items/{x}_7.json", Coin("Braced 7"));
    Write("items/gem_1.json", Coin("Not a gem"));
    Engine::Texture2D pixel(2, 2);
    const auto png = pixel.EncodeToPNG();
    std::ofstream(root / "pixel.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    // The files exist before the root points at them, and the store and the loader are emptied so
    // that nothing loaded by an earlier test answers.
    Engine::Paths::SetAssetRoot(root);
    Engine::Resources::Clear();
    PrefabLoader::ResetInstance();
    parent = Engine::GameObject::Create("Parent")->GetTransform();
    // Off the origin, so local and world positions of a copy differ.
    parent->SetPosition({100, 0, 0});
  }
  void TearDown() override {
    Engine::Resources::Clear();
    PrefabLoader::ResetInstance();
    Engine::Paths::SetAssetRoot({});
    EngineTest::TearDown();
  }
  // The path is below root and its folder has to exist, since an ofstream creates no folders.
  void Write(const std::string& path, const std::string& text) {
    std::ofstream(root / path) << text;
  }
  // The pose differs from the identity in position, rotation and scale, so a copy that kept any
  // part of it would show.
  static std::string Coin(const std::string& name) {
    return R"({"objects": [{"name": ")" + name +
           R"(", "position": [5, 6, 7], "rotation": [0, 45, 0], "scale": [2, 2, 2],
                 "components": [{"type": "LoadedCoin"}]}]})";
  }

  std::filesystem::path root;
  Engine::Transform* parent = nullptr;
};

TEST_F(AssetLoadingTest, CopiesTakeTheGivenLocalPoseWhateverTheTemplateSays) {
  const auto coin = Engine::Template::Load("items/coin_7");
  // No pose is passed, so the copy takes the defaults: position 0, scale 1 and no rotation, with w
  // first in the quaternion.
  Engine::GameObject* plain = ObjectUtil::Instantiate(coin.get(), parent);
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->GetTransform()->Parent(), parent);
  EXPECT_EQ(plain->GetTransform()->LocalPosition(), Vector3(0));
  EXPECT_EQ(plain->GetTransform()->LocalScale(), Vector3(1));
  EXPECT_EQ(plain->GetTransform()->LocalRotation(), Engine::Quaternion(1, 0, 0, 0));
  LoadedCoin* placed = ObjectUtil::Instantiate<LoadedCoin>(coin.get(), parent, {1, 2, 3}, {4, 4, 4});
  ASSERT_TRUE(placed);
  EXPECT_EQ(placed->GetTransform()->LocalPosition(), Vector3(1, 2, 3));
  // The world x is the parent's 100 plus the local 1.
  EXPECT_EQ(placed->GetTransform()->Position(), Vector3(101, 2, 3));
  EXPECT_EQ(placed->GetTransform()->LocalScale(), Vector3(4));
  EXPECT_TRUE(logs.empty());
}

// The copy is made before the component is looked for; when that fails the caller gets null, yet
// the copy remains as the parent's one child.
TEST_F(AssetLoadingTest, AMissingComponentIsLoggedAndTheCopyStays) {
  const auto coin = Engine::Template::Load("items/coin_7");
  EXPECT_EQ(ObjectUtil::Instantiate<LoadedGem>(coin.get(), parent), nullptr);
  EXPECT_TRUE(Logged(Engine::LogType::Error,
                     "[ObjectUtil.Instantiate] 해당 컴포넌트를 찾을 수 없습니다. type: LoadedGem"));
  EXPECT_EQ(parent->ChildCount(), 1);
  EXPECT_EQ(ObjectUtil::Instantiate(nullptr, parent), nullptr);
  EXPECT_TRUE(Logged(Engine::LogType::Error, "[ObjectUtil.Instantiate] 프리팹을 찾을 수 없습니다."));
}

// A missing path gives null without a log, unlike a key that PrefabLoader cannot load, which is an
// error.
TEST_F(AssetLoadingTest, LoadingByPathIsSilentWhenNothingIsThere) {
  EXPECT_TRUE(ObjectUtil::LoadAndInstantiate<LoadedCoin>("items/coin_7", parent));
  EXPECT_EQ(ObjectUtil::LoadAndInstantiate<LoadedCoin>("items/nothing", parent), nullptr);
  EXPECT_TRUE(logs.empty());
}

TEST_F(AssetLoadingTest, PrefabsLoadByKeyThroughTheirPatternOnce) {
  PrefabLoader& loader = PrefabLoader::Instance();
  // Types and patterns pair up by position, and the key replaces {0}: the coin with 7 gives
  // items/coin_7.
  loader.AddResourcePathes({typeid(LoadedCoin), typeid(LoadedGem)},
                           {"items/coin_{0}", "items/gem_{0}"});
  const auto first = loader.GetPrefab<LoadedCoin>(7);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->Path(), "items/coin_7");
  std::filesystem::remove(root / "items/coin_7.json");  // kept: no second load
  EXPECT_EQ(loader.GetPrefab<LoadedCoin>(7), first);
  LoadedCoin* copy = ObjectUtil::LoadAndInstantiate<LoadedCoin>(7, parent, {0, 1, 0});
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->GetGameObject()->Name(), "Coin 7");
  // Both the loader and the store are emptied, so the next call has to go to the file, which is
  // gone.
  loader.ClearAllPrefabs<LoadedCoin>();
  Engine::Resources::Clear();
  EXPECT_EQ(loader.GetPrefab<LoadedCoin>(7), nullptr);
  EXPECT_TRUE(Logged(Engine::LogType::Error,
                     "[PrefabLoader.GetPrefab] 프리팹 로드에 실패했습니다. type: LoadedCoin,  path: "
                     "items/coin_7"));
  // The gem pattern finds a template whose root carries no gem.
  EXPECT_EQ(loader.GetPrefab<LoadedGem>(1), nullptr);
  EXPECT_TRUE(Logged(Engine::LogType::Error, "type: LoadedGem,  path: items/gem_1"));
}

// The pattern error is logged for each call, not once per type; the exact comparison counts whole
// messages.
TEST_F(AssetLoadingTest, PrefabRefusalsAreLoggedEveryTime) {
  PrefabLoader& loader = PrefabLoader::Instance();
  for (int i = 0; i < 2; ++i) EXPECT_EQ(loader.GetPrefab<LoadedCoin>(7), nullptr);
  int unpatterned = 0;
  for (const auto& m : logs)
    unpatterned += m.text ==
                   "[PrefabLoader.GetPrefab] pathFormat 이 지정되지 않은 리소스를 로드하려 합니다. "
                   "type: LoadedCoin";
  EXPECT_EQ(unpatterned, 2);
  // Two types against three patterns, then nothing at all: each call is refused as a whole.
  loader.AddResourcePathes({typeid(LoadedCoin), typeid(LoadedGem)}, {"a", "b", "c"});
  loader.AddResourcePathes({}, {});
  int refused = 0;
  for (const auto& m : logs)
    refused += m.text == "[PrefabLoader.AddResourcePathes] 매개변수가 정상적이지 않습니다.";
  EXPECT_EQ(refused, 2);
  EXPECT_EQ(loader.GetPrefab<LoadedCoin>(7), nullptr);  // nothing was registered
}

TEST_F(AssetLoadingTest, OnlyTheLiteralPlaceholderIsReplaced) {
  EXPECT_EQ(PrefabLoader::FormatPath("items/{x}_{0}", 7), "items/{x}_7");
  // Each {0} is replaced, with the sign of a negative key kept; {1} and the lone brace pass
  // through, where a general formatter would reject them.
  EXPECT_EQ(PrefabLoader::FormatPath("{0}/{0}{1}{", -3), "-3/-3{1}{");
  PrefabLoader::Instance().AddResourcePathes({typeid(LoadedCoin)}, {"items/{x}_{0}"});
  const auto braced = PrefabLoader::Instance().GetPrefab<LoadedCoin>(7);
  ASSERT_TRUE(braced);
  EXPECT_EQ(braced->Path(), "items/{x}_7");
}

TEST_F(AssetLoadingTest, TheCacheLoadsOnceAndRetriesWhatWasMissing) {
  CachedAsset<Engine::Texture2D> cache;
  EXPECT_EQ(cache.Get(""), nullptr);
  EXPECT_TRUE(Logged(Engine::LogType::Error, "Get : 가 Empty 입니다."));
  // Asking twice shows that a miss is not remembered: it is logged both times, and once the file
  // is there the same name loads.
  for (int i = 0; i < 2; ++i) EXPECT_EQ(cache.Get("later"), nullptr);
  int missing = 0;
  for (const auto& m : logs) missing += m.text == "Get : later는 존재하지 않는 Asset 입니다.";
  EXPECT_EQ(missing, 2);
  std::filesystem::copy_file(root / "pixel.png", root / "later.png");
  EXPECT_TRUE(cache.Get("later"));
  EXPECT_TRUE(cache.IsCached("later"));
  cache.Remove("");
  EXPECT_TRUE(Logged(Engine::LogType::Warning, "Remove : path가 Empty 입니다."));
}

TEST_F(AssetLoadingTest, ReleasingDropsTheCachesHoldButNotAnAssetInUse) {
  CachedAsset<Engine::Texture2D> cache;
  const std::string names[] = {"pixel"};
  cache.Caching(names);
  std::shared_ptr<const Engine::Texture2D> held = cache.Get("pixel");
  // A weak pointer sees whether the texture is still alive without keeping it so.
  std::weak_ptr<const Engine::Texture2D> watch = held;
  cache.Clear();
  EXPECT_FALSE(cache.IsCached("pixel"));
  EXPECT_FALSE(watch.expired());  // still in use here
  EXPECT_EQ(held->Width(), 2);
  held.reset();
  EXPECT_TRUE(watch.expired());  // the store let go as well

  // Templates are forgotten by the cache but stay in the store until no one needs them.
  CachedAsset<Engine::Template> templates;
  // The returned pointer is not kept, so from Remove on the store alone holds the template, until
  // UnloadUnusedAssets drops what nothing else uses.
  std::weak_ptr<const Engine::Template> coin = templates.Get("items/coin_7");
  templates.Remove("items/coin_7");
  EXPECT_FALSE(coin.expired());
  Engine::Resources::UnloadUnusedAssets();
  EXPECT_TRUE(coin.expired());
}

}  // namespace
}  // namespace Quillfen::Util
