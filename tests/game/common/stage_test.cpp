// A stage: the order in which it sets up, starts and tears down its parts, where a
// missing part stops it, and the developer key.

#include "game/common/stage.h"

#include <gmock/gmock.h>

#include "engine/assets/template.h"
#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/test_stage_part.h"

namespace Zephlor::Common {
namespace {

using ::testing::ElementsAre;
using Testing::TestStagePart;

// A stage document whose parts are the named children; `missing` leaves one field unset.
std::string StageDocument(const std::string& missing = "") {
  // Each pair joins a field of Stage to the child it refers to. The child's name is also its
  // part's label, which is how "Runner.Init(stage)" gets its first word.
  const std::pair<const char*, const char*> parts[] = {
      {"_backgroundSet", "Scenery"},
      {"_bgChangeHelper", "Background"},
      {"_input", "Input"},
      {"_player", "Runner"},
      {"_ui", "UI"},
  };
  std::string fields, children;
  for (const auto& [field, child] : parts) {
    // Leaves out just the reference. The child is still built with its part, so a missing field is
    // tested apart from a missing object.
    if (field != missing)
      fields += std::string("\"") + field + "\": {\"ref\": \"S/" + child + "\"},";
  }
  // The null entry checks that set-up passes over a gap in the list and still reaches Enemy2.
  fields += R"("_enemiesList": [{"ref": "S/Enemy1"}, null, {"ref": "S/Enemy2"}],)";
  fields += R"("_itemList": [{"ref": "S/Gate"}],)";
  // This field is written last and without a comma, which closes the list after the trailing
  // commas of the fields before it.
  fields += R"("_endLevelController": {"ref": "S/EndZone"})";
  for (const char* child : {"Scenery", "Background", "Input", "Runner", "UI", "Enemy1", "Enemy2",
                            "Gate", "EndZone"}) {
    // The comma goes in front of each child but the first, so the array needs no trimming at its
    // end.
    children += std::string(children.empty() ? "" : ",") + R"({"name": ")" + child +
                R"(", "components": [{"type": "TestStagePart", "fields": {"label": ")" + child +
                R"("}}]})";
  }
  return R"({"objects": [{"name": "S", "components": [{"type": "Stage", "fields": {)" + fields +
         R"(}}], "children": [)" + children + "]}]}";
}

class StageTest : public Testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The recorded calls and the input state are static and shared between tests, so both are
    // reset before and after each one.
    TestStagePart::Clear();
    Engine::Input::Reset();
  }
  void TearDown() override {
    TestStagePart::Clear();
    Engine::Input::Reset();
    EngineTest::TearDown();
  }

  // Gives null if the document does not load or its root has no Stage. The caller does not own the
  // result: the stage goes through its own Release.
  static Stage* MakeStage(const std::string& missing = "") {
    const auto doc = Engine::Template::FromText("stage", StageDocument(missing));
    Engine::GameObject* go = doc ? doc->Instantiate() : nullptr;
    return go ? go->GetComponent<Stage>() : nullptr;
  }
  // The main camera, carrying the follow camera.
  static void MakeMainCamera() {
    Engine::GameObject* go = Engine::GameObject::Create("Main Camera");
    go->AddComponent<Engine::Camera>()->SetIsMain(true);
    // No field of the stage document refers to this part, so the stage has to reach it through the
    // main camera.
    go->AddComponent<TestStagePart>()->label = "FollowCam";
  }
  static void PressFour() {
    // Beginning a new frame before the key goes down makes each call a fresh press, although no
    // key-up is sent in between.
    Engine::Input::BeginFrame();
    Engine::Input::KeyDown(Engine::KeyCode::Alpha4);
  }
};

TEST_F(StageTest, SetsUpStartsAndReleasesItsPartsInOrder) {
  MakeMainCamera();
  Stage* stage = MakeStage();
  ASSERT_NE(stage, nullptr);
  // Taken while the stage is alive, because the raw pointer cannot tell whether the object has
  // been destroyed.
  const Engine::Ref<Engine::GameObject> object = stage->GetGameObject();

  stage->Init(true);
  // The order is part of the contract: scenery first, the runner before the UI, and the follow
  // camera placed last, once the track's parts are set up.
  EXPECT_THAT(TestStagePart::Calls(), ElementsAre("Scenery.Init(true)", "Background.Init",
                                                  "Input.Init", "Runner.Init(stage)", "UI.Init",
                                                  "Enemy1.Init", "Enemy2.Init", "Gate.Init_",
                                                  "EndZone.Init", "FollowCam.PlaceAtStart"));
  const auto* runner =
      stage->GetTransform()->Find("Runner")->GetGameObject()->GetComponent<TestStagePart>();
  // The recorded text does not show which stage was passed, so the reference itself is compared.
  EXPECT_EQ(runner->initStage.Get(), stage);

  // Emptied before each step so that the next expectation sees that step's calls alone.
  TestStagePart::Calls().clear();
  stage->Play([](bool) {});
  EXPECT_TRUE(TestStagePart::Calls().empty()) << "Play starts nothing";
  stage->OnStart();
  EXPECT_THAT(TestStagePart::Calls(),
              ElementsAre("FollowCam.OnStart", "UI.OnStart", "Runner.OnStart"));

  TestStagePart::Calls().clear();
  stage->Release();
  // Enemies, gate and end zone record no release call here; they are children of the stage object
  // and go with it.
  EXPECT_THAT(TestStagePart::Calls(),
              ElementsAre("Runner.Release", "Background.Release", "FollowCam.Release"));
  EXPECT_TRUE(object.IsAlive()) << "destroyed at the end of the frame";
  Frames(1);
  EXPECT_FALSE(object.IsAlive());
}

TEST_F(StageTest, MissingPartStopsSetUpWithItsWarning) {
  MakeMainCamera();
  struct Case {
    std::string field, warning;
    std::vector<std::string> calls;
  };
  // Rows follow the order of set-up, so each expects the calls of the row above plus one more.
  // With _input unset, scenery and background are set up, then the warning comes and the runner is
  // not reached.
  const Case cases[] = {
      {"_backgroundSet", "[Stage - Init] backgroundSet 이 널입니다.", {}},
      {"_bgChangeHelper", "[Stage - Init] bgChangeHelper 이 널입니다.", {"Scenery.Init(true)"}},
      {"_input",
       "[Stage - Init] inputManager 이 널입니다.",
       {"Scenery.Init(true)", "Background.Init"}},
      {"_player",
       "[Stage - Init] player 이 널입니다.",
       {"Scenery.Init(true)", "Background.Init", "Input.Init"}},
      {"_ui",
       "[Stage - Init] ui 이 널입니다.",
       {"Scenery.Init(true)", "Background.Init", "Input.Init", "Runner.Init(stage)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    TestStagePart::Clear();
    logs.clear();
    Stage* stage = MakeStage(c.field);
    ASSERT_NE(stage, nullptr);
    stage->Init(true);
    EXPECT_EQ(TestStagePart::Calls(), c.calls);
    // An ASSERT, because the lines below read the first entry. Exactly one also shows that set-up
    // stopped at the first gap without warning about later parts.
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0].text, c.warning);
    EXPECT_EQ(logs[0].type, Engine::LogType::Warning);

    // The follow camera was never looked up, and the stage still goes when released.
    TestStagePart::Calls().clear();
    // Starting after a set-up that stopped early must get by without a follow camera. Calls to
    // other parts are allowed, so the loop rules out just this one.
    stage->OnStart();
    for (const std::string& call : TestStagePart::Calls())
      EXPECT_NE(call, "FollowCam.OnStart");
    const Engine::Ref<Engine::GameObject> object = stage->GetGameObject();
    stage->Release();
    Frames(1);
    EXPECT_FALSE(object.IsAlive());
  }
}

TEST_F(StageTest, FourKeyReportsAWinOncePerPress) {
  Stage* stage = MakeStage();
  Frames(1);
  PressFour();
  stage->Update();
  // Init has not run in this test, so an empty record means the key press on its own called no
  // part.
  EXPECT_TRUE(TestStagePart::Calls().empty()) << "without a callback the report goes nowhere";

  std::vector<bool> reports;
  stage->Play([&reports](bool won) { reports.push_back(won); });
  PressFour();
  stage->Update();
  Engine::Input::BeginFrame();  // the key is held, not pressed again
  stage->Update();
  EXPECT_EQ(reports, std::vector<bool>{true});
  PressFour();
  stage->Update();
  // The callback is not used up by a report: the second press reaches it, and so does the direct
  // call below with false.
  EXPECT_EQ(reports, (std::vector<bool>{true, true}));

  stage->FinishStage(false);
  EXPECT_EQ(reports, (std::vector<bool>{true, true, false}));
}

TEST_F(StageTest, ReleasedStageReportsNothingMore) {
  Stage* stage = MakeStage();
  int reports = 0;
  stage->Play([&reports](bool) { ++reports; });
  // Release must drop the callback at once. The object itself lasts until the end of the frame,
  // which is why the pointer can still be used for the call below.
  stage->Release();
  // Its runner may still fall before the end of the frame.
  stage->FinishStage(false);
  EXPECT_EQ(reports, 0);
}

TEST_F(StageTest, ReportThatReleasesTheStageFinishesSafely) {
  Stage* stage = MakeStage();
  int reports = 0;
  // Release drops the stored callback while that same callback is running. FinishStage therefore
  // has to keep the callable alive until it returns, or its captures would be destroyed in the
  // middle of the call.
  stage->Play([stage, &reports](bool) {
    ++reports;
    stage->Release();  // what the stage manager does within the report
  });
  stage->FinishStage(true);
  // No frame has run since the release, so the stage object still exists while FinishStage returns
  // through it.
  EXPECT_EQ(reports, 1);
}

}  // namespace
}  // namespace Zephlor::Common
