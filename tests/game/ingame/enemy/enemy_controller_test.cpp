// The enemy's hit rule, its reactions and rewards by mechanic type, the pass-by fade and
// the developer kick of its ragdoll.

#include "game/ingame/enemy/enemy_controller.h"

#include <gtest/gtest.h>

#include "engine/anim/particle_system.h"
#include "engine/core/layers.h"
#include "engine/core/runtime.h"
#include "engine/core/state_dump.h"
#include "engine/input/input.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/text_mesh.h"
#include "engine/ui/text.h"
#include "game/dump/enemy_state_dump.h"
#include "game/ingame/enemy/ragdoll_physics.h"
#include "tests/game/ingame/enemy/enemy_test_fixture.h"

namespace Zephlor::InGame::Enemy {
namespace {

using Engine::Vector3;

// Beside and behind the enemy: the enemy lies ahead (+z) and to the left (−x) of it.
constexpr Vector3 kHeadBeside{0.5f, 1.6f, Testing::EnemyTest::kEnemyZ - 2};

class EnemyControllerTest : public Testing::EnemyTest {
 protected:
  Engine::ParticleSystem* HitEffect() const {
    std::vector<Engine::ParticleSystem*> effects;
    enemy->GetGameObject()->GetTransform()->Parent()->GetGameObject()->GetComponentsInChildren(
        effects, true);
    return effects.empty() ? nullptr : effects.front();
  }
  Engine::Animator* Anim() const {
    return enemy->GetTransform()->Find("Figure")->GetGameObject()->GetComponent<Engine::Animator>();
  }
  Engine::MeshRenderer* Mesh() const {
    return enemy->GetTransform()
        ->Find("Figure/Pivot/Body/Torso")
        ->GetGameObject()
        ->GetComponent<Engine::MeshRenderer>();
  }
};

struct RewardCase {
  Testing::EnemyTest::Mechanic type;
  int headLevel, enemyLevel, decrease;
  float chargeSpeed;
  int basicLevel, limitLevel, headAfter;
};

TEST_F(EnemyControllerTest, HeadReachingTheNeededLevelBeatsTheEnemyAndRewardsByType) {
  // The runner starts with charge speed 0.05, base level 0 and level limit 30.
  const RewardCase cases[] = {
      {Mechanic::A_Speed, 20, 20, 0, 0.15f, 0, 30, 20},
      {Mechanic::B_Base, 20, 20, 0, 0.05f, 20, 30, 20},
      {Mechanic::C_Limit, 20, 20, 0, 0.05f, 0, 50, 20},
      {Mechanic::D_BodyShoot, 20, 20, 0, 0.05f, 0, 50, 0},
      // Needed is 25 − 6 = 19; the reward still counts the enemy's full 25, while the
      // body shot spends only what was needed.
      {Mechanic::C_Limit, 19, 25, 6, 0.05f, 0, 55, 19},
      {Mechanic::D_BodyShoot, 25, 25, 6, 0.05f, 0, 55, 6},
  };
  for (const RewardCase& c : cases) {
    SCOPED_TRACE(std::string(Engine::EnumName(c.type)) + " head " + std::to_string(c.headLevel) +
                 " enemy " + std::to_string(c.enemyLevel));
    Engine::Runtime::Reset();
    UseMechanic(c.type);
    Build({{"_levelNum", c.enemyLevel}, {"_decreaseNum", c.decrease}});
    PlayerHead* head = MakeHead(c.headLevel, kHeadBeside);
    ASSERT_EQ(head->LevelNum(), c.headLevel);

    enemy->OnHeadCollision(head);
    EXPECT_TRUE(enemy->IsDead());
    EXPECT_TRUE(Anim()->IsTriggerSet(EnemyController::ANIM_DEATH));
    EXPECT_NEAR(runner->ChargeSpeed(), c.chargeSpeed, 1e-5f);
    EXPECT_EQ(runner->BasicLevel(), c.basicLevel);
    EXPECT_EQ(runner->LimitLevel(), c.limitLevel);
    EXPECT_EQ(head->LevelNum(), c.headAfter);
    const Engine::Color dead = Engine::Material::Load("materials/enemy_dead")->GetColor();
    EXPECT_EQ(enemy->CurrentHead()->HeadMaterial()->GetColor(), dead);
    EXPECT_EQ(Mesh()->SharedMaterial()->GetColor(), dead);

    // The enemy flies away from the head: up, and to the side the head was not on.
    Frames(1);
    const Vector3 v = enemy->GetComponent<Engine::Rigidbody>()->Velocity();
    EXPECT_LT(v.x, 0);
    EXPECT_GT(v.y, 0);
    // Tumbling head over heels about the axis across its flight, not upright.
    const Vector3 spin = enemy->GetComponent<Engine::Rigidbody>()->AngularVelocity();
    const Vector3 flat = glm::normalize(Vector3(v.x, 0, v.z));
    EXPECT_GT(glm::length(spin), 5.0f);
    EXPECT_LT(std::fabs(glm::dot(glm::normalize(Vector3(spin.x, 0, spin.z)), flat)), 0.2f);
    ASSERT_NE(HitEffect(), nullptr);
    EXPECT_TRUE(HitEffect()->IsPlaying());
    EXPECT_EQ(HitEffect()->GetTransform()->Parent(), enemy->DropsTrans());
    // The head that won rolls on.
    EXPECT_TRUE(head->Collider()->Enabled());
  }
}

TEST_F(EnemyControllerTest, WeakerHeadIsButtedAwayAndSpent) {
  UseMechanic(Mechanic::C_Limit);
  Build({{"_levelNum", 20}});
  PlayerHead* head = MakeHead(19, kHeadBeside);
  const Engine::Ref<PlayerHead> headRef = head;

  enemy->OnHeadCollision(head);
  EXPECT_FALSE(enemy->IsDead());
  EXPECT_TRUE(Anim()->IsTriggerSet(EnemyController::ANIM_BUTT));
  EXPECT_EQ(runner->LimitLevel(), 30) << "no reward";
  EXPECT_FALSE(head->Collider()->Enabled());
  Frames(1);
  // Knocked up and away along the side it came from (the enemy is at its −x).
  const Vector3 v = head->Rigid()->Velocity();
  EXPECT_LT(v.x, 0);
  EXPECT_GT(v.y, 0);
  EXPECT_TRUE(HitEffect()->IsPlaying());

  Frames(2 * 60 + 5);
  EXPECT_FALSE(headRef.IsAlive()) << "a spent head removes itself";
  EXPECT_FALSE(enemy->IsDead()) << "the enemy stays, ready for the next head";
}

TEST_F(EnemyControllerTest, WeakerHeadInBodyShotEndsTheRideWithoutKnockOrEffect) {
  UseMechanic(Mechanic::D_BodyShoot);
  Build({{"_levelNum", 20}});
  runner->IsRolling(true);
  PlayerHead* head = MakeHead(19, kHeadBeside);

  enemy->OnHeadCollision(head);
  EXPECT_FALSE(runner->GetIsRolling());
  EXPECT_FALSE(head->Collider()->Enabled());
  Frames(1);
  const Vector3 v = head->Rigid()->Velocity();
  EXPECT_NEAR(v.x, 0, 1e-3f);
  EXPECT_LE(v.y, 0) << "only gravity";
  EXPECT_FALSE(HitEffect()->IsPlaying());
}

TEST_F(EnemyControllerTest, StrongEnemyAlsoKnocksTheWinningHeadBackAndSpendsIt) {
  UseMechanic(Mechanic::C_Limit);
  Build({{"_levelNum", 20}, {"_isStrongEnemy", true}});
  PlayerHead* head = MakeHead(30, kHeadBeside);

  enemy->OnHeadCollision(head);
  EXPECT_TRUE(enemy->IsDead());
  EXPECT_EQ(runner->LimitLevel(), 50);
  EXPECT_FALSE(head->Collider()->Enabled());
  Frames(1);
  EXPECT_GT(head->Rigid()->Velocity().x, 0) << "back the other way from the enemy";
  EXPECT_GT(head->Rigid()->Velocity().y, 0);
}

TEST_F(EnemyControllerTest, OnlyABeatenFinishEnemySpeedsTheRunnerUpForTheFinish) {
  struct Case {
    bool finishEnemy;
    int headLevel;
    float speedAfter;
  };
  for (const Case& c : {Case{true, 30, 60}, Case{true, 10, 5}, Case{false, 30, 5}}) {
    SCOPED_TRACE("finish enemy " + std::to_string(c.finishEnemy) + " head " +
                 std::to_string(c.headLevel));
    Engine::Runtime::Reset();
    UseMechanic(Mechanic::C_Limit);
    Build({{"_levelNum", 20}, {"_finishEnemy", c.finishEnemy}});
    ASSERT_EQ(runner->GetMoveSpeed(), 5);
    enemy->OnHeadCollision(MakeHead(c.headLevel, kHeadBeside));
    EXPECT_EQ(runner->GetMoveSpeed(), c.speedAfter);
  }
}

TEST_F(EnemyControllerTest, HeadTouchingBodyAndHeadInOneStepIsDecidedOnce) {
  // Where the thrown head overlaps the body's trigger and the enemy head's in the same
  // physics step; both report it.
  const auto place = [this] {
    const Vector3 headPoint = enemy->CurrentHead()->GetTransform()->Position();
    return Vector3(headPoint.x, headPoint.y - 0.4f, headPoint.z);
  };
  {
    SCOPED_TRACE("winning head");
    UseMechanic(Mechanic::B_Base);
    Build({{"_levelNum", 20}});
    MakeHead(30, place());
    Frames(1);
    EXPECT_TRUE(enemy->IsDead());
    EXPECT_EQ(runner->BasicLevel(), 20) << "rewarded once";
  }
  {
    SCOPED_TRACE("weaker head");
    Engine::Runtime::Reset();
    UseMechanic(Mechanic::C_Limit);
    Build({{"_levelNum", 20}});
    PlayerHead* head = MakeHead(19, place());
    Frames(1);
    EXPECT_FALSE(head->Collider()->Enabled()) << "the hit was decided";
    // One knock of power 20.56 (level 20) upward, less at most a frame of gravity.
    const float power = 20 + 280 * 0.002f;
    EXPECT_NEAR(head->Rigid()->Velocity().y, power / head->Rigid()->Mass(), 0.5f);
  }
}

TEST_F(EnemyControllerTest, SameHeadNeverCountsTwiceAndBeatenEnemyIgnoresLaterHeads) {
  UseMechanic(Mechanic::B_Base);
  Build({{"_levelNum", 20}});
  PlayerHead* weak = MakeHead(15, kHeadBeside);
  enemy->OnHeadCollision(weak);
  Frames(1);
  const Vector3 once = weak->Rigid()->Velocity();
  enemy->OnHeadCollision(weak);
  Frames(1);
  EXPECT_NEAR(weak->Rigid()->Velocity().y, once.y - 9.81f / 60, 0.2f) << "no second knock";

  PlayerHead* strong = MakeHead(40, kHeadBeside);
  enemy->OnHeadCollision(strong);
  ASSERT_TRUE(enemy->IsDead());
  EXPECT_EQ(runner->BasicLevel(), 20);
  // The enemy head's own trigger reports whatever reaches it; the fallen enemy neither
  // pays again nor butts a weak head away.
  PlayerHead* later = MakeHead(40, kHeadBeside);
  enemy->OnHeadCollision(later);
  PlayerHead* laterWeak = MakeHead(5, kHeadBeside);
  enemy->OnHeadCollision(laterWeak);
  EXPECT_EQ(runner->BasicLevel(), 20);
  EXPECT_TRUE(laterWeak->Collider()->Enabled());
}

TEST_F(EnemyControllerTest, CarriedHeadNeverFightsAndStrayHeadLayerColliderIsReported) {
  UseMechanic(Mechanic::C_Limit);
  Build({{"_levelNum", 5}});
  const Vector3 body = enemy->GetTransform()->Position() + Vector3(0, 0.8f, 0);
  PlayerHead* carried = MakeHead(50, body, false);
  carried->Rigid()->SetIsKinematic(false);  // moved by physics, but not thrown
  Frames(2);
  EXPECT_FALSE(enemy->IsDead());
  Engine::Destroy(carried->GetGameObject());
  Frames(1);

  // Something on the head layer that is no player head.
  Engine::GameObject* stray = Engine::GameObject::Create("Stray");
  stray->SetLayer(Engine::LayerMask::NameToLayer("PlayerHead"));
  stray->AddComponent<Engine::Rigidbody>()->SetUseGravity(false);
  stray->AddComponent<Engine::SphereCollider>();
  stray->GetTransform()->SetPosition(body);
  Frames(2);
  EXPECT_TRUE(Logged(Engine::LogType::Warning,
                     "[EnemyController - OnTriggerEnter] colHead 가 null 입니다."));
  EXPECT_FALSE(enemy->IsDead());
}

TEST_F(EnemyControllerTest, PassedEnemyFadesAndStopsColliding) {
  UseMechanic(Mechanic::C_Limit);
  Build({{"_levelNum", 20}});
  Frames(5);
  EXPECT_FALSE(enemy->IsChangeAlpha()) << "the runner is still behind it";

  runner->GetTransform()->SetPosition({0, 0, kEnemyZ + 0.1f});
  Frames(1);
  EXPECT_TRUE(enemy->IsChangeAlpha());
  EXPECT_FALSE(enemy->GetComponent<Engine::Collider>()->Enabled());
  EXPECT_FALSE(enemy->CurrentHead()->Collider()->Enabled());
  EXPECT_FALSE(enemy->CurrentHead()->LevelText()->GetGameObject()->ActiveSelf());

  // Gradually: a quarter of a second in, the enemy is about half way to 0.3.
  Frames(15);
  const Engine::MeshRenderer* mesh = Mesh();
  EXPECT_NEAR(mesh->SharedMaterial()->GetColor().a, 1 - 0.7f * 15 / 30, 0.03f);
  // Then it stays at the last step set before 0.5 s, within one frame's step of 0.3.
  Frames(45);
  const float alpha = mesh->SharedMaterial()->GetColor().a;
  EXPECT_GE(alpha, 0.3f - 1e-4f);
  EXPECT_LE(alpha, 0.3f + 0.7f / 30 + 1e-4f);
  Frames(30);
  EXPECT_FLOAT_EQ(mesh->SharedMaterial()->GetColor().a, alpha) << "no snap afterwards";
  EXPECT_NEAR(enemy->CurrentHead()->HeadMaterial()->GetColor().a, alpha, 1e-4f);
  EXPECT_FLOAT_EQ(Engine::Material::Load("materials/enemy_base")->GetColor().a, 1)
      << "the other enemies keep their look";

  // A faded enemy cannot be hit any more, whatever the head.
  PlayerHead* head = MakeHead(50, enemy->GetTransform()->Position() + Vector3(0, 0.8f, 0));
  Frames(2);
  EXPECT_FALSE(enemy->IsDead());
  EXPECT_TRUE(head->Collider()->Enabled());
}

TEST_F(EnemyControllerTest, BeatenEnemyDoesNotFadeAndTheDumpTellsTheStates) {
  UseMechanic(Mechanic::C_Limit);
  Build({{"_levelNum", 20}});
  enemy->OnHeadCollision(MakeHead(20, kHeadBeside));
  runner->GetTransform()->SetPosition({0, 0, 100});
  Frames(2);
  EXPECT_FALSE(enemy->IsChangeAlpha());

  Dump::EnemyStateDump::Register();
  const Engine::Json dump = Engine::StateDump::Collect();
  Dump::EnemyStateDump::Unregister();
  ASSERT_EQ(dump["enemies"].size(), 1u);
  EXPECT_EQ(dump["enemies"][0], (Engine::Json{{"level", 20}, {"dead", true}, {"faded", false}}));
}

TEST_F(EnemyControllerTest, ScoreCountsTheLevelOfABeatenEnemyOnly) {
  struct Case {
    int headLevel, enemyLevel;
    const char* score;
  };
  const Case cases[] = {{20, 20, "20"}, {35, 20, "20"}, {10, 20, "0"}};
  for (const Case& c : cases) {
    SCOPED_TRACE("head " + std::to_string(c.headLevel) + " enemy " + std::to_string(c.enemyLevel));
    Engine::Runtime::Reset();
    UseMechanic(Mechanic::C_Limit);
    Build({{"_levelNum", c.enemyLevel}}, true);
    ASSERT_TRUE(ui.IsAlive());
    enemy->OnHeadCollision(MakeHead(c.headLevel, kHeadBeside));
    Frames(15);  // the label counts up over 0.1 s
    const Engine::Transform* label = ui->GetTransform()->Find("Canvas/Safe/Score");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetGameObject()->GetComponent<Engine::Text>()->GetText(), c.score);
  }
}

TEST_F(EnemyControllerTest, SpaceKicksTheRagdollsSpineUpward) {
  const auto doc = Engine::Template::FromText("ragdoll", R"({"objects": [{"name": "Spine",
      "components": [{"type": "Rigidbody", "fields": {"_useGravity": false}},
                     {"type": "SphereCollider"},
                     {"type": "RagdollPhysics", "fields": {"_spineRigid": {"ref": "Spine"}}}]}]})");
  ASSERT_NE(doc, nullptr);
  Engine::GameObject* go = doc->Instantiate();
  ASSERT_NE(go, nullptr);
  const Engine::Rigidbody* spine = go->GetComponent<Engine::Rigidbody>();
  Engine::Input::BeginFrame();
  Engine::Input::KeyDown(Engine::KeyCode::A);
  Frames(1);
  Engine::Input::BeginFrame();
  Frames(1);
  EXPECT_FLOAT_EQ(spine->Velocity().y, 0) << "only Space";

  Engine::Input::BeginFrame();
  Engine::Input::KeyDown(Engine::KeyCode::Space);
  Frames(1);
  Engine::Input::BeginFrame();  // the key was down for one frame only
  Frames(1);
  EXPECT_NEAR(spine->Velocity().y, 100 / spine->Mass(), 1e-3f);
}

}  // namespace
}  // namespace Zephlor::InGame::Enemy
