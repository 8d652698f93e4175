// Pools of scene components copied from a template document.

#include "framework/util/object_pool.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/assets/template.h"
#include "engine/core/game_object.h"
#include "engine/core/type_registry.h"
#include "tests/support/engine_fixture.h"

namespace Quillfen::Util {
namespace {

struct PooledCoin : Engine::Component, IPoolObject {
  int gets = 0;
  int initialised = 0;
  void OnGet() override { ++gets; }
};
// Registration lets the type name in kCoin's text be resolved to this component.
ENGINE_REGISTER_COMPONENT(PooledCoin);

constexpr const char* kCoin = R"({"objects": [{"name": "Coin", "position": [5, 0, 0],
                                  "components": [{"type": "PooledCoin"}]}]})";
// It lists no components, so a copy of it has no PooledCoin for a pool to hold.
constexpr const char* kPlain = R"({"objects": [{"name": "Plain"}]})";

class ObjectPoolTest : public Testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    holder = Engine::GameObject::Create("Holder");
  }
  std::shared_ptr<const Engine::Template> coin = Engine::Template::FromText("coin", kCoin);
  Engine::GameObject* holder = nullptr;
};

TEST_F(ObjectPoolTest, CopiesUnderTheParentAndKeepsReturnedItemsDeactivated) {
  // The initialiser runs once for each copy made, while gets rises with each Get; the last
  // argument makes two copies up front.
  ObjectPool<PooledCoin> pool(coin, holder->GetTransform(),
                              [](PooledCoin& c) { ++c.initialised; }, 2);
  EXPECT_EQ(holder->GetTransform()->ChildCount(), 2);
  const Engine::Ref<PooledCoin> item = pool.Get();
  ASSERT_TRUE(item);
  EXPECT_EQ(item->GetGameObject()->Name(), "Coin");
  EXPECT_EQ(item->initialised, 1);
  EXPECT_EQ(item->gets, 1);
  EXPECT_EQ(item->OwnPool().Get(), &pool);
  // Made at construction and returned: deactivated, and Get leaves it so.
  EXPECT_FALSE(item->GetGameObject()->ActiveSelf());
  item->GetGameObject()->SetActive(true);
  pool.Return(item);
  EXPECT_FALSE(item->GetGameObject()->ActiveSelf());

  // With InactiveObject off, Return leaves the active state alone. The item is switched on by hand
  // first, since it comes out of the pool deactivated and the check could not tell the difference
  // otherwise.
  pool.InactiveObject = false;
  const Engine::Ref<PooledCoin> again = pool.Get();
  again->GetGameObject()->SetActive(true);
  pool.Return(again);
  EXPECT_TRUE(again->GetGameObject()->ActiveSelf());
}

TEST_F(ObjectPoolTest, TerminatedItemsAreDestroyedAtTheEndOfTheFrame) {
  ObjectPool<PooledCoin> pool(coin, holder->GetTransform(), 1);
  const Engine::Ref<PooledCoin> item = pool.Get();
  // Destruction waits for the end of the frame: the reference still holds right after Terminate
  // and reads as empty one frame later.
  pool.Terminate(item);
  EXPECT_TRUE(item);
  Frames(1);
  EXPECT_FALSE(item);
  EXPECT_EQ(pool.Count(), 0);
}

TEST_F(ObjectPoolTest, AnItemDestroyedWhileInactiveIsDroppedNotHandedOut) {
  ObjectPool<PooledCoin> pool(coin, holder->GetTransform(), 2);
  // Get takes from the back of the inactive list, so this is the item it would hand out next.
  const Engine::Ref<PooledCoin> last = pool.GetInactives().back();
  Engine::Destroy(last->GetGameObject());
  Frames(1);
  const Engine::Ref<PooledCoin> item = pool.Get();
  ASSERT_TRUE(item);
  EXPECT_FALSE(item == last);
  // The destroyed item leaves the count as well: of two, one remains and it is active.
  EXPECT_EQ(pool.Count(), 1);
  EXPECT_EQ(pool.InactiveCount(), 0);
}

TEST_F(ObjectPoolTest, ATemplateWithoutTheComponentMakesNoItems) {
  ObjectPool<PooledCoin> pool(Engine::Template::FromText("plain", kPlain), holder->GetTransform(),
                              2);
  // The error names the template, and a later Get cannot make an item on demand either.
  EXPECT_EQ(pool.Count(), 0);
  EXPECT_TRUE(Logged(Engine::LogType::Error, "plain"));
  EXPECT_FALSE(pool.Get());
}

}  // namespace
}  // namespace Quillfen::Util
