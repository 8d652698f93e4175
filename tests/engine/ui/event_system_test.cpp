#include "engine/ui/event_system.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/state_dump.h"
#include "engine/core/time.h"
#include "engine/input/script_input.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"
#include "tests/engine/ui/ui_fixture.h"

namespace {

using Engine::PointerEventData;
using Engine::Vector2;

// Records every pointer event it receives, with the click counts of clicks.
class EventProbe final : public Engine::Component,
                         public Engine::IPointerDownHandler,
                         public Engine::IPointerUpHandler,
                         public Engine::IPointerClickHandler,
                         public Engine::IBeginDragHandler,
                         public Engine::IDragHandler,
                         public Engine::IEndDragHandler {
 public:
  void OnPointerDown(const PointerEventData&) override { events.push_back("down"); }
  void OnPointerUp(const PointerEventData&) override { events.push_back("up"); }
  void OnPointerClick(const PointerEventData& e) override {
    events.push_back("click");
    clickCounts.push_back(e.clickCount);
  }
  void OnBeginDrag(const PointerEventData&) override { events.push_back("begin"); }
  void OnDrag(const PointerEventData&) override { events.push_back("drag"); }
  void OnEndDrag(const PointerEventData&) override { events.push_back("end"); }
  // The game's own input reads the raw pointer, whatever the UI does with it.
  void Update() override {
    if (Engine::Input::GetMouseButtonDown(0)) ++rawPresses;
  }

  std::vector<std::string> events;
  std::vector<int> clickCounts;
  int rawPresses = 0;
};

class EventSystemTest : public Testing::UITest {
 protected:
  // A probe on an image of 200 x 200 centred at `centre`.
  EventProbe* MakeTarget(const std::string& name, Engine::Component* parent, Vector2 centre) {
    auto* image = MakeImage(name, parent, centre, {200, 200});
    return image->GetGameObject()->AddComponent<EventProbe>();
  }
  // A button of 200 x 200 centred at `centre` that counts its clicks.
  Engine::Button* MakeButton(const std::string& name, Engine::Component* parent, Vector2 centre,
                             int& clicks) {
    auto* image = MakeImage(name, parent, centre, {200, 200});
    auto* button = image->GetGameObject()->AddComponent<Engine::Button>();
    button->OnClick().AddListener([&clicks] { ++clicks; });
    return button;
  }
};

TEST_F(EventSystemTest, TheTopmostElementTakesTheClick) {
  Engine::Canvas* canvas = MakeCanvas();
  EventProbe* below = MakeTarget("Below", canvas, {500, 500});
  EventProbe* above = MakeTarget("Above", canvas, {550, 500});
  // A label over both that is no raycast target lets the pointer through.
  auto* label = MakeRect("Label", canvas, {500, 500}, {400, 400})
                    ->GetGameObject()
                    ->AddComponent<Engine::Text>();
  label->SetText("Title");
  label->SetRaycastTarget(false);

  Tap({520, 500});  // where the two overlap: the later sibling is on top
  Tap({420, 500});  // only the first one is there
  EXPECT_EQ(above->events, (std::vector<std::string>{"down", "up", "click"}));
  EXPECT_EQ(below->events, (std::vector<std::string>{"down", "up", "click"}));
  EXPECT_EQ(above->rawPresses, 2) << "raw input still sees every press";

  // A canvas with a higher sorting order covers the first one, though made later.
  Engine::Canvas* overlay = MakeCanvas("Overlay");
  overlay->SetSortingOrder(1);
  canvas->SetSortingOrder(0);
  EventProbe* cover = MakeTarget("Cover", overlay, {500, 500});
  canvas->GetTransform()->SetAsLastSibling();
  Tap({520, 500});
  EXPECT_EQ(cover->events.size(), 3u);
  EXPECT_EQ(above->events.size(), 3u);
  // A press on a child image goes up to the element that handles it.
  auto* child =
      MakeRect("Icon", cover, {100, 100}, {20, 20})->GetGameObject()->AddComponent<Engine::Image>();
  (void)child;
  Tap({500, 500});
  EXPECT_EQ(cover->events.size(), 6u);
}

TEST_F(EventSystemTest, ButtonsInInactiveOrTransparentPassThroughGroupsDoNotFire) {
  Engine::Canvas* canvas = MakeCanvas();
  int backClicks = 0, clicks = 0;
  MakeButton("Back", canvas, {500, 500}, backClicks);
  auto* panel = MakeRect("Panel", canvas, {500, 500}, {600, 600});
  auto* group = panel->GetGameObject()->AddComponent<Engine::CanvasGroup>();
  auto* inner = MakeRect("Inner", panel, {300, 300}, {600, 600});  // a nested branch
  Engine::Button* button = MakeButton("Front", inner, {300, 300}, clicks);

  Tap({500, 500});
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(backClicks, 0);

  // Hidden the way a faded-out panel is: invisible and letting the pointer through.
  group->SetAlpha(0);
  group->SetBlocksRaycasts(false);
  Tap({500, 500});
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(backClicks, 1) << "the click reaches the button below";

  // Blocking but not interactable: the front button takes the click and ignores it.
  group->SetAlpha(1);
  group->SetBlocksRaycasts(true);
  group->SetInteractable(false);
  Tap({500, 500});
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(backClicks, 1);
  group->SetInteractable(true);

  // An inactive branch is neither drawn nor hit.
  inner->GetGameObject()->SetActive(false);
  Tap({500, 500});
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(backClicks, 2);
  inner->GetGameObject()->SetActive(true);

  button->SetInteractable(false);
  Tap({500, 500});
  EXPECT_EQ(clicks, 1);
  button->SetInteractable(true);
  Tap({500, 500});
  EXPECT_EQ(clicks, 2);
}

TEST_F(EventSystemTest, ClickCountsTwoWithinTheDoubleClickTimeAndOneOtherwise) {
  Engine::Canvas* canvas = MakeCanvas();
  EventProbe* probe = MakeTarget("Target", canvas, {500, 500});
  EventProbe* other = MakeTarget("Other", canvas, {900, 500});
  const Vector2 at{500, 500};
  // Presses 0.1 s apart (6 frames), three in a row: 1, 2, 3.
  for (int i = 0; i < 3; ++i) {
    Tap(at);
    Frames(4);
  }
  EXPECT_EQ(probe->clickCounts, (std::vector<int>{1, 2, 3}));

  // Presses exactly the double-click time apart (18 frames) start again at 1.
  probe->clickCounts.clear();
  Frames(30);
  Tap(at);
  Frames(16);
  Tap(at);
  EXPECT_EQ(probe->clickCounts, (std::vector<int>{1, 1}));

  // A quick press on another element does not continue the count.
  probe->clickCounts.clear();
  Frames(30);
  Tap(at);
  Tap({900, 500});
  Tap(at);
  EXPECT_EQ(probe->clickCounts, (std::vector<int>{1, 1}));
  EXPECT_EQ(other->clickCounts, (std::vector<int>{1}));

  // Game time does not matter: the count follows unscaled time.
  probe->clickCounts.clear();
  Frames(30);
  Engine::Time::SetTimeScale(10);  // 0.1 s of real time is a second of game time
  Tap(at);
  Frames(4);
  Tap(at);
  Engine::Time::SetTimeScale(1);
  EXPECT_EQ(probe->clickCounts, (std::vector<int>{1, 2}));
}

TEST_F(EventSystemTest, DragSendsBeginDragAndEndInsteadOfAClick) {
  Engine::Canvas* canvas = MakeCanvas();
  EventProbe* probe = MakeTarget("Target", canvas, {500, 500});
  Down({500, 500});
  Frames(1);
  MoveTo({505, 500});  // under the drag threshold
  Frames(1);
  MoveTo({530, 500});
  Frames(1);
  MoveTo({560, 500});
  Frames(1);
  Frames(1);  // no movement, no drag event
  Up({560, 500});
  Frames(1);
  EXPECT_EQ(probe->events,
            (std::vector<std::string>{"down", "begin", "drag", "drag", "up", "end"}));

  // A release away from the pressed element ends the press without a click.
  probe->events.clear();
  Engine::EventSystem::SetDragThreshold(1000);
  Down({500, 500});
  Frames(1);
  Up({900, 900});
  Frames(1);
  Engine::EventSystem::SetDragThreshold(10);
  EXPECT_EQ(probe->events, (std::vector<std::string>{"down", "up"}));

  // Pressed and released within one frame: all three, in order.
  probe->events.clear();
  Down({500, 500});
  Up({500, 500});
  Frames(1);
  EXPECT_EQ(probe->events, (std::vector<std::string>{"down", "up", "click"}));
}

TEST_F(EventSystemTest, AHandlerThatDestroysItsObjectEndsThePressQuietly) {
  Engine::Canvas* canvas = MakeCanvas();
  int clicks = 0;
  Engine::Button* button = MakeButton("Once", canvas, {500, 500}, clicks);
  Engine::GameObject* go = button->GetGameObject();
  button->OnClick().AddListener([go] { Engine::Destroy(go); });
  Tap({500, 500});
  Tap({500, 500});
  EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, ScriptedInputPressesButtonsWithoutAWindow) {
  Engine::Canvas* canvas = MakeCanvas();
  int clicks = 0;
  MakeButton("Play", canvas, {540, 300}, clicks);
  std::string error;
  auto events = Engine::ScriptInput::Parse(
      "{\"frame\": 3, \"pointer\": \"down\", \"x\": 540, \"y\": 300}\n"
      "{\"frame\": 5, \"pointer\": \"up\", \"x\": 540, \"y\": 300}\n",
      "script", error);
  ASSERT_TRUE(events) << error;
  // The script is an input source like any other: it runs before the event system.
  Engine::ScriptInput script(std::move(*events));
  Engine::Runtime::RemoveSystem(&Engine::EventSystem::Current());
  Engine::Runtime::AddSystem(&script);
  Engine::Runtime::AddSystem(&Engine::EventSystem::Current());
  Frames(10);
  Engine::Runtime::RemoveSystem(&script);
  EXPECT_EQ(clicks, 1);
  // What a headless run's --dump-state reports of it.
  const auto ui = Engine::StateDump::Collect()["ui"];
  EXPECT_EQ(ui["clicks"], 1);
  EXPECT_EQ(ui["lastClick"], "Canvas/Play");
  EXPECT_EQ(ui["pressed"], false);
}

}  // namespace
