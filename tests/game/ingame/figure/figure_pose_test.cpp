// Figure poses: each state moves the joints its own way, the same state and time give
// the same pose, the figures' animators follow the parameters the game sets, and every
// figure, piece and effect template loads cleanly.

#include "game/ingame/figure/figure_pose.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/anim/particle_system.h"
#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/core/game_object.h"
#include "engine/math/euler.h"
#include "engine/render/mesh_renderer.h"
#include "tests/support/engine_fixture.h"

namespace Zephlor::InGame::Figure {
namespace {

using Engine::Vector3;

float Distance(const FigurePoseFrame& a, const FigurePoseFrame& b) {
  float d = 0;
  const auto add = [&d](Vector3 x, Vector3 y) { d += glm::length(x - y); };
  add(a.rootOffset * 100.0f, b.rootOffset * 100.0f);  // a unit of offset counts as 100 degrees
  add(a.root, b.root);
  add(a.body, b.body);
  add(a.bodyOffset * 100.0f, b.bodyOffset * 100.0f);
  add(a.leftArm, b.leftArm);
  add(a.rightArm, b.rightArm);
  add(a.leftLeg, b.leftLeg);
  add(a.rightLeg, b.rightLeg);
  return d;
}

TEST(FigurePoseEvaluate, EveryStateLooksDifferentFromEveryOtherAtTheSameTime) {
  const std::vector<std::string> states = {"Idle",  "Run",  "Charge",    "Throw",    "Miss",
                                           "Hit",   "Stop", "Finish",    "Guard",    "Butt",
                                           "Death", "Hang", "LeftSwing", "TopSwing", "RightSwing"};
  // A quarter into each state: one-shot poses are well under way, loops mid-stride.
  for (std::size_t i = 0; i < states.size(); ++i)
    for (std::size_t j = i + 1; j < states.size(); ++j) {
      const FigurePoseFrame a = FigurePose::Evaluate(states[i], 0.15f, 0.6f);
      const FigurePoseFrame b = FigurePose::Evaluate(states[j], 0.15f, 0.6f);
      EXPECT_GT(Distance(a, b), 5.0f) << states[i] << " vs " << states[j];
    }
}

TEST(FigurePoseEvaluate, TheThrowingArmsAreRaisedWhereTheRunningArmsSwingLow) {
  for (float t : {0.0f, 0.05f, 0.1f}) {
    const FigurePoseFrame run = FigurePose::Evaluate("Run", t, 0.55f);
    const FigurePoseFrame thr = FigurePose::Evaluate("Throw", t, 0.4f);
    EXPECT_LT(thr.rightArm.x, -90.0f) << t;  // above the shoulder
    EXPECT_GT(run.rightArm.x, -40.0f) << t;  // a swing of at most 35 degrees
    EXPECT_LT(thr.rightArm.x, run.rightArm.x - 50) << t;
  }
  // The throw ends with the arms forward and the body leaning after them.
  const FigurePoseFrame end = FigurePose::Evaluate("Throw", 0.4f, 0.4f);
  EXPECT_NEAR(end.rightArm.x, -50.0f, 1e-3f);
  EXPECT_GT(end.body.x, 20.0f);
}

TEST(FigurePoseEvaluate, PosesFollowTheirStatesTime) {
  // Running: the legs stride in opposition and come back after one cycle.
  const FigurePoseFrame q = FigurePose::Evaluate("Run", 0.55f / 4, 0.55f);
  EXPECT_NEAR(q.leftLeg.x, 40.0f, 1e-3f);
  EXPECT_NEAR(q.rightLeg.x, -40.0f, 1e-3f);
  EXPECT_LT(
      Distance(FigurePose::Evaluate("Run", 0.1f, 0.55f), FigurePose::Evaluate("Run", 0.65f, 0.55f)),
      1e-2f);
  // One-shot states hold their last pose past their length; a death stays down.
  EXPECT_LT(
      Distance(FigurePose::Evaluate("Death", 0.8f, 0.8f), FigurePose::Evaluate("Death", 5, 0.8f)),
      1e-4f);
  EXPECT_NEAR(FigurePose::Evaluate("Death", 0.8f, 0.8f).root.x, -90.0f, 1e-3f);
  // Swings go out and come back to hanging.
  EXPECT_LT(FigurePose::Evaluate("LeftSwing", 0.3f, 0.8f).root.z, -90.0f);
  EXPECT_GT(FigurePose::Evaluate("RightSwing", 0.3f, 0.8f).root.z, 90.0f);
  EXPECT_GT(FigurePose::Evaluate("TopSwing", 0.3f, 0.8f).root.x, 90.0f);
  EXPECT_NEAR(FigurePose::Evaluate("LeftSwing", 0.8f, 0.8f).root.z, 0.0f, 1e-3f);
  // A state the figure has no pose for is the rest pose.
  EXPECT_LT(Distance(FigurePose::Evaluate("NoSuchState", 0.3f, 1), FigurePoseFrame{}), 1e-6f);
}

class FigureTemplateTest : public Testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Engine::Resources::Clear();
  }
  Engine::GameObject* Make(const char* path) {
    const auto tpl = Engine::Template::Load(path);
    if (!tpl) return nullptr;
    return tpl->Instantiate();
  }
  static Engine::Transform* Joint(Engine::GameObject* figure, const char* path) {
    return figure->GetTransform()->Find(path);
  }
  bool AnyErrors() const {
    for (const auto& m : logs)
      if (m.type != Engine::LogType::Log) return true;
    return false;
  }
};

TEST_F(FigureTemplateTest, EveryFigurePieceEffectAndTheDemoStageLoadWithoutComplaint) {
  for (const char* path :
       {"figures/runner", "figures/enemy", "figures/bar", "pieces/track_piece", "effects/dust",
        "effects/level_sparkle", "effects/hit_burst", "effects/confetti", "stages/look_demo"}) {
    SCOPED_TRACE(path);
    EXPECT_NE(Make(path), nullptr);
  }
  Frames(3);
  EXPECT_FALSE(AnyErrors());
  // Effects wait for the game to play them.
  Engine::GameObject* confetti = Make("effects/confetti");
  ASSERT_NE(confetti, nullptr);
  Frames(1);
  EXPECT_FALSE(confetti->GetComponent<Engine::ParticleSystem>()->IsPlaying());
}

TEST_F(FigureTemplateTest, TheRunnerFollowsThePlayersParameters) {
  Engine::GameObject* runner = Make("figures/runner");
  ASSERT_NE(runner, nullptr);
  auto* anim = runner->GetComponent<Engine::Animator>();
  ASSERT_NE(anim, nullptr);
  ASSERT_NE(Joint(runner, "Pivot/Body/HeadPoint"), nullptr);
  // The effects the controller plays ride with the figure.
  for (const char* effect : {"Dust", "LevelUp"})
    EXPECT_NE(Joint(runner, effect)->GetGameObject()->GetComponent<Engine::ParticleSystem>(),
              nullptr)
        << effect;
  Frames(1);
  EXPECT_EQ(anim->CurrentState().name, "Idle");
  struct Step {
    const char* parameter;  // triggers ("DoHit+DoMiss": both in one frame), or "IsStop" / "!IsStop"
    int frames;
    const char* state;
  };
  // What the runner does from its first touch to the finish line.
  const Step steps[] = {
      {"DoStart", 1, "Run"},     {"DoCharge", 1, "Charge"}, {"DoThrow", 1, "Throw"},
      {nullptr, 30, "Run"},      {"DoCharge", 1, "Charge"}, {"DoHit", 1, "Hit"},
      {"DoMiss", 1, "Miss"},     {nullptr, 40, "Run"},      {"DoHit+DoMiss", 1, "Hit"},
      {nullptr, 40, "Run"},      {"IsStop", 1, "Stop"},     {"DoThrow", 1, "Throw"},
      {nullptr, 30, "Stop"},     {"!IsStop", 1, "Run"},     {"DoFinish", 1, "Finish"},
      {"DoCharge", 5, "Finish"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.parameter ? step.parameter : "(time)");
    if (step.parameter) {
      const std::string p = step.parameter;
      if (p == "IsStop" || p == "!IsStop")
        anim->SetBool("IsStop", p == "IsStop");
      else
        for (std::size_t at = 0; at <= p.size();) {
          const std::size_t end = std::min(p.find('+', at), p.size());
          anim->SetTrigger(p.substr(at, end - at));
          at = end + 1;
        }
    }
    Frames(step.frames);
    EXPECT_EQ(anim->CurrentState().name, step.state);
  }
}

TEST_F(FigureTemplateTest, AnOwnerTemplateReachesTheNestedFiguresAnimatorAndHeadPoint) {
  // How a runner or enemy template plugs a figure in: the figure nested under the owner,
  // the owner's fields naming "<Owner>/Figure" (the Animator) and its joints by path. A
  // second pose component stands in for the owner's controller here.
  const auto owner = Engine::Template::FromText("owner", R"({"objects": [{"name": "Runner",
      "components": [{"type": "FigurePose", "fields": {
        "_animator": {"ref": "Runner/Figure"},
        "_pivot": {"ref": "Runner/Figure/Pivot/Body/HeadPoint"}}}],
      "children": [{"template": "figures/runner", "name": "Figure", "position": [0, 0, 0]}]}]})");
  ASSERT_NE(owner, nullptr);
  Engine::GameObject* runner = owner->Instantiate();
  ASSERT_NE(runner, nullptr);
  auto* anim = Joint(runner, "Figure")->GetGameObject()->GetComponent<Engine::Animator>();
  Engine::Transform* headPoint = Joint(runner, "Figure/Pivot/Body/HeadPoint");
  ASSERT_TRUE(anim && headPoint);
  Frames(1);
  const Vector3 rest = headPoint->LocalPosition();
  anim->SetTrigger("DoStart");
  Frames(8);  // mid-stride: the run lifts the figure
  EXPECT_GT(headPoint->LocalPosition().y, rest.y + 0.01f);
  EXPECT_FALSE(AnyErrors());
}

TEST_F(FigureTemplateTest, TheEnemyButtsAgainAndStaysDeadInGrey) {
  Engine::GameObject* enemy = Make("figures/enemy");
  ASSERT_NE(enemy, nullptr);
  auto* anim = enemy->GetComponent<Engine::Animator>();
  Frames(1);
  EXPECT_EQ(anim->CurrentState().name, "Guard");
  anim->SetTrigger("DoButt");
  Frames(10);
  const auto entered = anim->CurrentState().entered;
  anim->SetTrigger("DoButt");  // a second butt restarts the lunge
  Frames(1);
  EXPECT_EQ(anim->CurrentState().name, "Butt");
  EXPECT_GT(anim->CurrentState().entered, entered);
  Frames(40);
  EXPECT_EQ(anim->CurrentState().name, "Guard");
  anim->SetTrigger("DoDeath");
  Frames(120);
  EXPECT_EQ(anim->CurrentState().name, "Death");
  // Flat on its back, body and limbs grey, eyes as they were.
  const Vector3 up = Joint(enemy, "Pivot")->Up();
  EXPECT_LT(std::abs(up.y), 0.05f);
  const auto material = [enemy](const char* path) {
    return Joint(enemy, path)
        ->GetGameObject()
        ->GetComponent<Engine::MeshRenderer>()
        ->SharedMaterial();
  };
  const auto dead = Engine::Material::Load("materials/enemy_dead");
  const auto base = Engine::Material::Load("materials/enemy_base");
  EXPECT_EQ(material("Pivot/Body/Torso"), dead);
  EXPECT_EQ(material("Pivot/LeftLeg/Mesh"), dead);
  EXPECT_EQ(material("Pivot/Body/LeftEye"), Engine::Material::Load("materials/figure_eye"));
  // Brought back (a pooled enemy set up again), it wears its colours again.
  anim->Play("Guard");
  Frames(1);
  EXPECT_EQ(material("Pivot/Body/Torso"), base);
  EXPECT_EQ(material("Pivot/LeftLeg/Mesh"), base);
}

TEST_F(FigureTemplateTest, AFigureHeldStillWritesNoJoint) {
  // Dead and down, an enemy's pose holds: its joints (and what hangs below them) are not
  // moved again, frame after frame.
  Engine::GameObject* enemy = Make("figures/enemy");
  ASSERT_NE(enemy, nullptr);
  Frames(1);
  enemy->GetComponent<Engine::Animator>()->SetTrigger("DoDeath");
  Frames(120);
  const char* const joints[] = {"Pivot", "Pivot/Body", "Pivot/Body/LeftArm",
                                "Pivot/Body/RightArm", "Pivot/LeftLeg", "Pivot/RightLeg"};
  std::vector<std::uint64_t> stamps;
  for (const char* joint : joints)
    stamps.push_back(Joint(enemy, joint)->HierarchyStamp());
  Frames(5);
  for (std::size_t i = 0; i < stamps.size(); ++i)
    EXPECT_EQ(Joint(enemy, joints[i])->HierarchyStamp(), stamps[i]) << joints[i];
}

TEST_F(FigureTemplateTest, PosesMoveTheJointsTheSameWayOnEveryRun) {
  // Two runners, same parameters at the same times: the same joint rotations; a third
  // that throws instead of running holds its arms elsewhere.
  Engine::GameObject* a = Make("figures/runner");
  Engine::GameObject* b = Make("figures/runner");
  Engine::GameObject* c = Make("figures/runner");
  ASSERT_TRUE(a && b && c);
  Frames(1);
  const Engine::Quaternion rest = Joint(a, "Pivot/Body/RightArm")->LocalRotation();
  for (auto* r : {a, b, c})
    r->GetComponent<Engine::Animator>()->SetTrigger("DoStart");
  Frames(2);
  c->GetComponent<Engine::Animator>()->SetTrigger("DoThrow");
  Frames(7);
  for (const char* joint : {"Pivot", "Pivot/Body", "Pivot/Body/LeftArm", "Pivot/Body/RightArm",
                            "Pivot/LeftLeg", "Pivot/RightLeg"}) {
    SCOPED_TRACE(joint);
    const Engine::Quaternion qa = Joint(a, joint)->LocalRotation();
    const Engine::Quaternion qb = Joint(b, joint)->LocalRotation();
    EXPECT_NEAR(std::abs(glm::dot(qa, qb)), 1.0f, 1e-6f);
  }
  const auto angle = [](Engine::Quaternion x, Engine::Quaternion y) {
    return glm::degrees(2 * std::acos(std::min(1.0f, std::abs(glm::dot(x, y)))));
  };
  const Engine::Quaternion runArm = Joint(a, "Pivot/Body/RightArm")->LocalRotation();
  const Engine::Quaternion throwArm = Joint(c, "Pivot/Body/RightArm")->LocalRotation();
  EXPECT_GT(angle(rest, runArm), 1.0f);  // the run moved it off its rest
  EXPECT_GT(angle(runArm, throwArm), 60.0f);
}

}  // namespace
}  // namespace Zephlor::InGame::Figure
