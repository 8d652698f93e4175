// Components found through the lists their types keep, against a walk of the tree.

#include "engine/core/instance_list.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "tests/support/engine_fixture.h"

namespace {

using Engine::GameObject;

// The constructor enters each probe in the list for Probe, so a subclass is listed there too,
// through its base, without code of its own.
struct Probe : Engine::Component {
  Probe() { Engine::InstanceList<Probe>::Add(this); }
};
struct LateProbe final : Probe {};

class InstanceListTest : public Testing::EngineTest {};

TEST_F(InstanceListTest, FindBelowGivesWhatAWalkGivesInItsOrder) {
  // root ─ a ─ a1
  //      ├ b (two probes) ─ b1 (inactive)
  //      └ c
  // and a probe in another tree, which is never below root.
  GameObject* root = GameObject::Create("root");
  GameObject* a = GameObject::Create("a", root->GetTransform());
  GameObject* a1 = GameObject::Create("a1", a->GetTransform());
  GameObject* b = GameObject::Create("b", root->GetTransform());
  GameObject* b1 = GameObject::Create("b1", b->GetTransform());
  GameObject* c = GameObject::Create("c", root->GetTransform());
  GameObject::Create("elsewhere")->AddComponent<Probe>();
  // Made in an order unlike the walk's: children before parents, later siblings first.
  c->AddComponent<Probe>();
  a1->AddComponent<Probe>();
  b->AddComponent<Probe>();
  b1->AddComponent<Probe>();
  b1->SetActive(false);
  Probe* bSecond = b->AddComponent<Probe>();
  a->AddComponent<Probe>();

  // The steps build on each other: each changes the tree as the earlier ones left it. Once `a` has
  // moved under b1, for example, showing b1 or hiding b also decides whether the probes of `a` and
  // a1 count as active.
  struct Step {
    const char* what;
    std::function<void()> change;
  } steps[] = {
      {"as built", [] {}},
      {"siblings reordered", [&] { c->GetTransform()->SetSiblingIndex(0); }},
      {"moved under another parent", [&] { a->GetTransform()->SetParent(b1->GetTransform()); }},
      {"a branch shown", [&] { b1->SetActive(true); }},
      {"a branch hidden", [&] { b->SetActive(false); }},
      {"shown again", [&] { b->SetActive(true); }},
      {"a component destroyed", [&] { Engine::Destroy(bSecond); }},
      {"gone at the end of the frame", [] { Frames(1); }},
      {"a subclass made early in the walk",
       [&] { GameObject::Create("late", c->GetTransform())->AddComponent<LateProbe>(); }},
      {"an object destroyed", [&] {
         Engine::Destroy(b1);
         Frames(1);
       }},
  };
  std::vector<Probe*> found, walked;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    // `found` still holds the previous step's result here, so FindBelow has to replace the content
    // and not append to it; `walked` is cleared by hand.
    Engine::InstanceList<Probe>::FindBelow(*root, found);
    walked.clear();
    root->GetComponentsInChildren(walked, false);
    EXPECT_EQ(found, walked);
    // Without this, two searches that both found nothing would pass as agreeing.
    EXPECT_FALSE(found.empty());
  }
}

TEST_F(InstanceListTest, ADestroyedComponentLeavesTheList) {
  GameObject* go = GameObject::Create("go");
  Probe* probe = go->AddComponent<Probe>();
  // The pointer is only compared, never followed, so the check can still be run after the probe is
  // destroyed.
  const auto listed = [probe] {
    for (const auto& ref : Engine::InstanceList<Probe>::Live())
      if (ref.Get() == probe) return true;
    return false;
  };
  // Shows that the probe was listed at first, which gives the later absence its meaning.
  EXPECT_TRUE(listed());
  Engine::Destroy(go);
  Frames(1);
  EXPECT_FALSE(listed());
  // Beyond losing this probe, the list must show no emptied entries to those who loop over it.
  for (const auto& ref : Engine::InstanceList<Probe>::Live()) EXPECT_TRUE(ref);
}

}  // namespace
