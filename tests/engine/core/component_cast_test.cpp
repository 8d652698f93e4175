// Component lookups by type: what each concrete type is learnt once, so the answers must
// stay those of dynamic_cast for every type asked about, however often and in whatever
// order the types are asked.

#include "engine/core/component_cast.h"

#include <gmock/gmock.h>

#include <vector>

#include "engine/core/game_object.h"
#include "tests/support/engine_fixture.h"

namespace {

using Engine::Component;
using Engine::ComponentCast;
using Engine::GameObject;

struct Listener {
  virtual ~Listener() = default;
  virtual int Heard() const = 0;
};
struct Shape : Component {};
struct Ball final : Shape, Listener {
  int Heard() const override { return 1; }
};
struct Box final : Shape {};
struct Horn final : Component, Listener {
  int Heard() const override { return 2; }
};
struct Plain final : Component {};

class ComponentCastTest : public Testing::EngineTest {};

TEST_F(ComponentCastTest, AnswersAsDynamicCastForEveryPairAskedTwice) {
  GameObject* go = GameObject::Create("Things");
  Component* ball = go->AddComponent<Ball>();
  Component* box = go->AddComponent<Box>();
  Component* horn = go->AddComponent<Horn>();
  Component* plain = go->AddComponent<Plain>();
  Component* transform = go->GetTransform();
  const std::vector<Component*> all{ball, box, horn, plain, transform};
  // The second round is answered from what the first one learnt.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    for (Component* c : all) {
      EXPECT_EQ(ComponentCast<Shape>(c), dynamic_cast<Shape*>(c));
      EXPECT_EQ(ComponentCast<Ball>(c), dynamic_cast<Ball*>(c));
      EXPECT_EQ(ComponentCast<Box>(c), dynamic_cast<Box*>(c));
      EXPECT_EQ(ComponentCast<Listener>(c), dynamic_cast<Listener*>(c));
      EXPECT_EQ(ComponentCast<Engine::Transform>(c), dynamic_cast<Engine::Transform*>(c));
    }
  }
  // The interface sits beside Component, at another address inside the object.
  EXPECT_EQ(ComponentCast<Listener>(ball)->Heard(), 1);
  EXPECT_EQ(ComponentCast<Listener>(horn)->Heard(), 2);
  EXPECT_EQ(ComponentCast<Listener>(static_cast<Component*>(nullptr)), nullptr);
}

TEST_F(ComponentCastTest, SearchesFindEachTypeAmongOthersInTheTree) {
  GameObject* root = GameObject::Create("Root");
  GameObject* a = GameObject::Create("A", root->GetTransform());
  GameObject* b = GameObject::Create("B", a->GetTransform());
  auto* box = a->AddComponent<Box>();
  a->AddComponent<Plain>();
  auto* ball = b->AddComponent<Ball>();
  auto* horn = b->AddComponent<Horn>();

  std::vector<Shape*> shapes;
  root->GetComponentsInChildren(shapes);
  EXPECT_THAT(shapes, ::testing::ElementsAre(box, ball));
  std::vector<Listener*> listeners;
  root->GetComponentsInChildren(listeners);
  EXPECT_THAT(listeners,
              ::testing::ElementsAre(static_cast<Listener*>(ball), static_cast<Listener*>(horn)));
  EXPECT_EQ(root->GetComponentInChildren<Horn>(), horn);
  EXPECT_EQ(a->GetComponent<Ball>(), nullptr);
  EXPECT_EQ(b->GetComponentInParent<Box>(), box);
}

}  // namespace
