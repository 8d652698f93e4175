// Immediate-mode label callbacks: when they run and what they leave for drawing.

#include "engine/render/gui.h"

#include <gmock/gmock.h>

#include "engine/core/game_object.h"
#include "engine/render/light.h"
#include "tests/support/engine_fixture.h"

namespace {

using Engine::GUI;

class GuiTest : public Testing::EngineTest {
 protected:
  // The callbacks hold references to a test body's locals, which are gone by now, so they are
  // dropped before anything else is torn down.
  void TearDown() override {
    GUI::Reset();
    EngineTest::TearDown();
  }
};

TEST_F(GuiTest, CallbacksRunWhileTheirOwnerIsEnabledAndLabelsLastOneFrame) {
  auto* owner = Engine::GameObject::Create("Monitor")->AddComponent<Engine::Light>();
  int runs = 0;
  GUI::AddOnGUI(*owner, [&runs] {
    ++runs;
    GUI::Label({15, 15, 100, 40}, "60.0 FPS");
  });
  auto labels = GUI::RunCallbacks();
  ASSERT_EQ(labels.size(), 1u);
  EXPECT_EQ(labels[0].text, "60.0 FPS");
  EXPECT_EQ(labels[0].position, (Engine::Rect{15, 15, 100, 40}));
  EXPECT_EQ(GUI::RunCallbacks().size(), 1u) << "one frame's labels, not an accumulation";

  owner->SetEnabled(false);
  EXPECT_TRUE(GUI::RunCallbacks().empty());
  owner->SetEnabled(true);
  owner->GetGameObject()->SetActive(false);
  EXPECT_TRUE(GUI::RunCallbacks().empty());
  owner->GetGameObject()->SetActive(true);
  EXPECT_EQ(GUI::RunCallbacks().size(), 1u);
  // Two runs before the owner was switched off and one after it came back; the disabled and the
  // inactive call added none.
  EXPECT_EQ(runs, 3);

  // Destroying the owner ends its callback without a call to RemoveOnGUI.
  Engine::DestroyImmediate(owner->GetGameObject());
  EXPECT_TRUE(GUI::RunCallbacks().empty());
  EXPECT_EQ(runs, 3);
}

TEST_F(GuiTest, ACallbackMayRemoveItselfOrAddAnother) {
  auto* owner = Engine::GameObject::Create("Panel")->AddComponent<Engine::Light>();
  int self = 0, added = 0, id = 0;
  // Captured by reference because `id` gets its value only once AddOnGUI returns; a copy would
  // still hold 0 when the callback removes itself.
  id = GUI::AddOnGUI(*owner, [&] {
    ++self;
    GUI::RemoveOnGUI(id);
    GUI::AddOnGUI(*owner, [&added] { ++added; });
  });
  // The first run takes `self` to 1 and swaps the callbacks; the second reaches only the new one.
  GUI::RunCallbacks();
  GUI::RunCallbacks();
  EXPECT_EQ(self, 1);
  EXPECT_EQ(added, 1) << "added during a run: runs from the next one";
}

}  // namespace
