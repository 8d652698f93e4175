// The list of enabled renderers the renderer draws in order, against a plain model of
// it: enabling appends, disabling (by the component, its object or destruction) takes
// the renderer out and leaves the others in their order.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/render/mesh_renderer.h"
#include "tests/support/engine_fixture.h"

namespace {

using Engine::GameObject;
using Engine::MeshRenderer;

class EnabledListTest : public Testing::EngineTest {};

std::vector<const MeshRenderer*> Listed() {
  std::vector<const MeshRenderer*> out;
  for (const auto& ref : MeshRenderer::Enabled())
    if (const MeshRenderer* r = ref.Get()) out.push_back(r);
  return out;
}

TEST_F(EnabledListTest, RenderersStayInTheOrderTheyWereEnabledThroughManyChanges) {
  constexpr int kCount = 40;
  std::vector<MeshRenderer*> renderers;
  std::vector<const MeshRenderer*> model;
  for (int i = 0; i < kCount; ++i) {
    renderers.push_back(GameObject::Create("R")->AddComponent<MeshRenderer>());
    model.push_back(renderers.back());
  }
  ASSERT_EQ(Listed(), model);

  const auto off = [&](int i) {
    std::erase(model, renderers[static_cast<std::size_t>(i)]);
  };
  const auto on = [&](int i) { model.push_back(renderers[static_cast<std::size_t>(i)]); };
  // Three rounds over the renderers in a scattered order: the first takes most of them
  // out (the list closes up on the way), the second brings some back or turns their
  // objects off and on, the third destroys some and takes others out again.
  for (int round = 0; round < 3; ++round) {
    for (int k = 0; k < kCount; ++k) {
      const int i = (k * 7 + round) % kCount;
      MeshRenderer* r = renderers[static_cast<std::size_t>(i)];
      if (!r) continue;
      GameObject* go = r->GetGameObject();
      // (MeshRenderer::Enabled is the list; the component's own switch is the base's.)
      const bool listed = static_cast<const Engine::Component*>(r)->Enabled();
      if (round == 0 && k % 4 != 3) {
        off(i);
        if (k % 2 == 0)
          r->SetEnabled(false);
        else
          go->SetActive(false);
      } else if (round == 1 && k % 3 == 0) {
        if (!listed) {
          on(i);
          r->SetEnabled(true);
        } else if (!go->ActiveSelf()) {
          on(i);
          go->SetActive(true);
        } else {
          off(i);
          go->SetActive(false);
          go->SetActive(true);
          on(i);
        }
      } else if (round == 2 && k % 2 == 0) {
        if (listed && go->ActiveSelf()) off(i);
        if (k % 4 == 0) {
          Engine::DestroyImmediate(go);
          renderers[static_cast<std::size_t>(i)] = nullptr;
        } else if (listed) {
          r->SetEnabled(false);
        }
      } else {
        continue;
      }
      ASSERT_EQ(Listed(), model) << "round " << round << ", renderer " << i;
      // Emptied entries are dropped once they are half the list.
      EXPECT_LE(MeshRenderer::Enabled().size(), 2 * model.size() + 1)
          << "round " << round << ", renderer " << i;
    }
  }
  EXPECT_LT(model.size(), static_cast<std::size_t>(kCount) / 2);
}

}  // namespace
