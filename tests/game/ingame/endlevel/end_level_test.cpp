// The close of a stage with a real runner: the finish line's pull and particles, and a
// head thrown at the row of end blocks breaking what it can pay for.

#include <gmock/gmock.h>

#include "engine/anim/particle_system.h"
#include "engine/core/game_object.h"
#include "engine/ui/text.h"
#include "game/ingame/endlevel/end_level_block.h"
#include "game/ingame/endlevel/end_level_controller.h"
#include "game/ingame/obstacle/finish_line.h"
#include "tests/game/ingame/track_fixture.h"

namespace Zephlor::InGame::EndLevel {
namespace {

using Testing::TrackTest;

// Both tests build the zone or line well ahead of the runner, initialise it there, and only then
// move it onto the runner, so that contact happens at a chosen moment.
class EndLevelTest : public TrackTest {
 protected:
  // The end zone with the first blocks costing `costs`, its trigger on the runner.
  EndLevelController* MakeZone(const std::vector<int>& costs) {
    // Costs {10, 20} give an array of two overrides, Blocks/Block1 with 10 and Blocks/Block2 with
    // 20. The index is shifted by one because block names start at 1. Level and label take the
    // same number, and an empty list gives "[]".
    std::string overrides = "[";
    for (std::size_t i = 0; i < costs.size(); ++i) {
      overrides += std::string(i ? "," : "") + R"({"path": "Blocks/Block)" + std::to_string(i + 1) +
                   R"(", "type": "EndLevelBlock", "fields": {"_levelNum": )" +
                   std::to_string(costs[i]) + R"(, "_textLevel": )" + std::to_string(costs[i]) +
                   "}}";
    }
    overrides += "]";
    Engine::GameObject* go = Place(Copy("prefabs/end_zone", overrides), {0, 0, 40});
    auto* zone = go ? go->GetComponent<EndLevelController>() : nullptr;
    // Init runs before the zone is returned, so a test gets blocks that are labelled but whose
    // colliders are still off. A failed placement returns null, which the caller has to assert on.
    if (zone) zone->Init();
    return zone;
  }
};

TEST_F(EndLevelTest, HeadOfFiftyBreaksTenAndTwentyAndStopsAtThirtyWithTwentyLeft) {
  ASSERT_NE(MakeRunner(Mechanic::B_Base, true), nullptr);
  SetHeadLevel(50);
  EndLevelController* zone = MakeZone({10, 20, 30});
  ASSERT_NE(zone, nullptr);
  const auto& blocks = zone->BlockList();
  ASSERT_GE(blocks.size(), 3u);
  EXPECT_EQ(blocks[0]
                ->GetTransform()
                ->Find("Label")
                ->GetGameObject()
                ->GetComponent<Engine::TextMesh>()
                ->GetText(),
            "10");
  EXPECT_FALSE(blocks[0]->GetComponent<Engine::Collider>()->Enabled()) << "not armed yet";

  // Held as a Ref because the head may be destroyed while frames run; IsAlive is asserted before
  // each later use.
  const Engine::Ref<Head::PlayerHead> head = Head();
  zone->GetTransform()->SetPosition({0, 0, player->GetTransform()->Position().z - 0.5f});
  Frames(3);
  EXPECT_FALSE(player->GetIsMove()) << "the runner stops at the zone";
  EXPECT_TRUE(blocks[0]->GetComponent<Engine::Collider>()->Enabled()) << "armed";
  ASSERT_TRUE(head.IsAlive());
  EXPECT_TRUE(head->IsThrow()) << "the head is thrown at the row";

  // Four seconds at 60 frames a second, enough for the throw, the breaks and the score label's
  // count-up to finish.
  Frames(240);
  ASSERT_TRUE(head.IsAlive());
  EXPECT_TRUE(blocks[0]->IsBroken());
  EXPECT_TRUE(blocks[1]->IsBroken());
  EXPECT_FALSE(blocks[2]->IsBroken());
  // 50 - 10 - 20 leaves 20, which cannot pay the third block's 30.
  EXPECT_EQ(head->TotalLevel(), 20);
  EXPECT_LT(head->GetTransform()->Position().z, blocks[2]->GetTransform()->Position().z)
      << "held in front of the third block";
  // The score counts the numbers of the broken blocks, not the one that held.
  ASSERT_TRUE(ui.IsAlive());
  // 10 + 20 = 30; had the third block counted too, the label would read 60.
  EXPECT_EQ(ui->GetTransform()
                ->Find("Canvas/Safe/Score")
                ->GetGameObject()
                ->GetComponent<Engine::Text>()
                ->GetText(),
            "30");
}

TEST_F(EndLevelTest, FinishLinePullsTheRunnerOntoTheFinishPointAndPlaysItsParticles) {
  ASSERT_NE(MakeRunner(Mechanic::C_Limit), nullptr);
  // Starting 1.5 to the side makes the sideways part of the pull measurable.
  player->GetTransform()->SetPosition({1.5f, 0, 0});
  Frames(10);
  // Read after the ten frames, so that any settling is over before this height becomes the
  // reference.
  const float height = player->GetTransform()->Position().y;
  Engine::GameObject* line = Place(Copy("prefabs/finish_line"), {0, 0, 50});
  ASSERT_NE(line, nullptr);
  line->GetComponent<Obstacle::FinishLine>()->Init_();
  line->GetTransform()->SetPosition({0, 0, 0});
  Frames(2);
  EXPECT_FALSE(player->GetIsMove());
  EXPECT_FALSE(player->IsFinish()) << "not before the pull ends";
  Frames(40);
  const Engine::Vector3 p = player->GetTransform()->Position();
  EXPECT_NEAR(p.x, 0, 0.1f);
  // The line stands at z 0, so the finish point lies 2 units past it.
  EXPECT_NEAR(p.z, 2, 0.1f);
  EXPECT_NEAR(p.y, height, 0.05f) << "the height is kept";
  EXPECT_TRUE(player->IsFinish());
  for (const char* name : {"ConfettiLeft", "ConfettiRight"})
    EXPECT_TRUE(line->GetTransform()
                    ->Find(name)
                    ->GetGameObject()
                    ->GetComponent<Engine::ParticleSystem>()
                    ->IsPlaying())
        << name;
}

}  // namespace
}  // namespace Zephlor::InGame::EndLevel
