// Animator parameters and the state model that picks a pose.

#include "engine/anim/animator.h"

#include <gtest/gtest.h>

#include "engine/assets/template.h"
#include "engine/core/game_object.h"
#include "tests/support/engine_fixture.h"

namespace {

using Engine::Animator;
using Type = Engine::AnimatorControllerParameterType;

// Ids made once, as game code makes them.
static const int ANIM_THROW = Animator::StringToHash("DoThrow");
static const int ANIM_STOP = Animator::StringToHash("IsStop");
// CRC-32 of the names, the same on every machine and in every run.
static_assert(Animator::StringToHash("DoThrow") == -1661293899);
static_assert(Animator::StringToHash("IsStop") == 533137036);

class AnimatorTest : public Testing::EngineTest {
 protected:
  // The runner's controller in small: run, throw and come back, stop, be hit while running.
  Animator* MakeRunner() {
    // No default state is named, so the tests rely on the animator starting in the first state
    // added, Run.
    auto* anim = Engine::GameObject::Create("Runner")->AddComponent<Animator>();
    anim->AddParameter("DoThrow", Type::Trigger);
    anim->AddParameter("DoHit", Type::Trigger);
    anim->AddParameter("IsStop", Type::Bool);
    // Name, length in seconds, then whether it loops. At 60 frames a second Run takes 30 frames,
    // Throw 24 and Hit 18, and the frame counts in the tests follow from these.
    anim->AddState({"Run", 0.5f, true, 1});
    anim->AddState({"Throw", 0.4f, false, 1});
    anim->AddState({"Idle", 1, true, 1});
    anim->AddState({"Hit", 0.3f, false, 1});
    // From Any, so a throw can interrupt the other states, but not a throw already under way.
    anim->AddTransition({"Any", "Throw", {{"DoThrow"}}, false, 1, false});
    // There is no condition, only an exit time of 1: the state is left once it has played through.
    anim->AddTransition({"Throw", "Run", {}, true, 1, false});
    anim->AddTransition(
        {"Run", "Idle", {{"IsStop", Engine::AnimatorConditionMode::If}}, false, 1, false});
    anim->AddTransition(
        {"Idle", "Run", {{"IsStop", Engine::AnimatorConditionMode::IfNot}}, false, 1, false});
    // Run is the only way into Hit, so a DoHit raised in another state has to wait.
    anim->AddTransition({"Run", "Hit", {{"DoHit"}}, false, 1, false});
    anim->AddTransition({"Hit", "Run", {}, true, 1, false});
    return anim;
  }
};

// Values are written through one form and read through the other, so a name and its id must reach
// the same parameter.
TEST_F(AnimatorTest, ParametersByNameAndByIdAreTheSame) {
  Animator* anim = MakeRunner();
  anim->SetBool("IsStop", true);
  EXPECT_TRUE(anim->GetBool(ANIM_STOP));
  anim->SetBool(ANIM_STOP, false);
  EXPECT_FALSE(anim->GetBool("IsStop"));
  anim->SetTrigger(ANIM_THROW);
  EXPECT_TRUE(anim->IsTriggerSet(Animator::StringToHash("DoThrow")));
  anim->ResetTrigger("DoThrow");
  EXPECT_FALSE(anim->IsTriggerSet(ANIM_THROW));
  EXPECT_TRUE(anim->HasParameter(ANIM_STOP));
  // An unresolved name or id would have left a warning here.
  EXPECT_TRUE(logs.empty());
}

TEST_F(AnimatorTest, UnknownOrMistypedParametersWarnAndChangeNothing) {
  Animator* anim = MakeRunner();
  anim->SetTrigger("DoJump");
  EXPECT_TRUE(
      Logged(Engine::LogType::Warning, "[Animator - SetTrigger] Runner: no parameter \"DoJump\""));
  // An unknown id has no name to print, so the message carries the number itself.
  anim->SetBool(12345, true);
  EXPECT_TRUE(
      Logged(Engine::LogType::Warning, "[Animator - SetBool] Runner: no parameter with id 12345"));
  // The parameter exists but has the wrong type: the call must be refused, not turned into a set
  // trigger, as the check below shows.
  anim->SetBool("DoThrow", true);
  EXPECT_TRUE(
      Logged(Engine::LogType::Warning, "[Animator - SetBool] Runner: \"DoThrow\" is a Trigger"));
  EXPECT_FALSE(anim->IsTriggerSet(ANIM_THROW));
  anim->SetTrigger(ANIM_STOP);
  EXPECT_TRUE(Logged(Engine::LogType::Warning, "\"IsStop\" is a Bool"));
  EXPECT_FALSE(anim->GetBool(ANIM_STOP));
}

TEST_F(AnimatorTest, ATriggerIsConsumedByTheTransitionItFires) {
  Animator* anim = MakeRunner();
  Frames(1);
  EXPECT_TRUE(anim->CurrentState().IsName("Run"));
  anim->SetTrigger(ANIM_THROW);
  EXPECT_TRUE(anim->CurrentState().IsName("Run"));  // taken in the animator's own step
  Frames(1);
  EXPECT_TRUE(anim->CurrentState().IsName("Throw"));
  EXPECT_FALSE(anim->IsTriggerSet(ANIM_THROW));
  // The throw plays once, 0.4 s, then goes back to running.
  Frames(23);
  EXPECT_TRUE(anim->CurrentState().IsName("Throw"));
  // The frame that entered Throw added no time to it, so 23 frames make 0.383 s of 0.4, about
  // 0.958. The next frame reaches the exit time.
  EXPECT_NEAR(anim->CurrentState().normalizedTime, 23 / 60.0f / 0.4f, 1e-4f);
  Frames(1);
  EXPECT_TRUE(anim->CurrentState().IsName("Run"));
}

TEST_F(AnimatorTest, ATriggerNoTransitionTakesStaysSetUntilOneDoesOrItIsReset) {
  Animator* anim = MakeRunner();
  anim->SetBool(ANIM_STOP, true);
  Frames(2);
  ASSERT_TRUE(anim->CurrentState().IsName("Idle"));
  anim->SetTrigger("DoHit");  // only running can be hit
  Frames(30);
  EXPECT_TRUE(anim->CurrentState().IsName("Idle"));
  EXPECT_TRUE(anim->IsTriggerSet(Animator::StringToHash("DoHit")));
  anim->SetBool(ANIM_STOP, false);
  Frames(1);
  // One transition is taken per frame: DoHit is already set, yet the animator stops at Run before
  // going on to Hit in the next frame.
  EXPECT_TRUE(anim->CurrentState().IsName("Run"));
  Frames(1);
  EXPECT_TRUE(anim->CurrentState().IsName("Hit"));  // the old trigger fires now
  EXPECT_FALSE(anim->IsTriggerSet(Animator::StringToHash("DoHit")));
  // A reset trigger is forgotten.
  Frames(30);
  // Hit lasts 18 frames, so 30 are enough to be back in Run.
  ASSERT_TRUE(anim->CurrentState().IsName("Run"));
  anim->SetTrigger("DoHit");
  anim->ResetTrigger("DoHit");
  Frames(2);
  EXPECT_TRUE(anim->CurrentState().IsName("Run"));
}

TEST_F(AnimatorTest, PlayJumpsAndThePoseReadsTimeAndEntries) {
  Animator* anim = MakeRunner();
  Frames(30);
  // A reference, so it shows the animator's present state through the whole test; the entry count
  // needed later is therefore copied out below.
  const auto& state = anim->CurrentState();
  EXPECT_EQ(state.name, "Run");
  EXPECT_NEAR(state.time, 0.5f, 1e-4f);
  // 30 frames are 0.5 s of a 0.5 s state: the value is 1 and has not wrapped to 0.
  EXPECT_NEAR(state.normalizedTime, 1.0f, 1e-4f);  // one loop of the run
  const auto entered = state.entered;
  anim->SetBool(ANIM_STOP, true);  // so that idling lasts
  anim->Play("Idle");
  // Play takes effect at once, without waiting for a frame, and starts the state at time 0.
  EXPECT_EQ(state.name, "Idle");
  EXPECT_EQ(state.time, 0.0f);
  EXPECT_EQ(state.nameHash, Animator::StringToHash("Idle"));
  EXPECT_EQ(state.entered, entered + 1);
  anim->SetSpeed(2);
  Frames(15);
  // At speed 2, 15 frames count double: 0.25 s of frames become 0.5 s of state time.
  EXPECT_NEAR(state.time, 0.5f, 1e-4f);
  anim->Play("Fly");
  EXPECT_TRUE(Logged(Engine::LogType::Warning, "[Animator - Play] Runner: no state with id"));
  EXPECT_EQ(state.name, "Idle");
  // Throwing again while throwing does not restart the throw unless it may go to itself.
  anim->Play("Throw");
  anim->SetTrigger(ANIM_THROW);
  Frames(1);
  // The two entries are Idle and Throw, both by Play. The failed Play and the refused trigger
  // added none, and the trigger is still waiting.
  EXPECT_EQ(state.entered, entered + 2);
  EXPECT_TRUE(anim->IsTriggerSet(ANIM_THROW));
}

TEST_F(AnimatorTest, TemplatesDescribeControllersAndBadTransitionsAreLeftOut) {
  // Two sound transitions and two broken ones, one naming a missing state and one a missing
  // parameter. The broken ones must be dropped without costing the rest of the controller.
  const auto doc = Engine::Template::FromText("bar", R"({"objects": [{"name": "Bar",
      "components": [{"type": "Animator", "fields": {
        "_parameters": [{"name": "DoLeftSwing", "type": "Trigger"},
                        {"name": "IsShow", "type": "Bool", "defaultBool": true}],
        "_states": [{"name": "Still"}, {"name": "LeftSwing", "length": 0.5, "loop": false}],
        "_defaultState": "Still",
        "_transitions": [
          {"from": "Any", "to": "LeftSwing", "conditions": [{"parameter": "DoLeftSwing"}]},
          {"from": "LeftSwing", "to": "Still", "hasExitTime": true},
          {"from": "Still", "to": "Nowhere", "conditions": [{"parameter": "IsShow"}]},
          {"from": "Still", "to": "LeftSwing", "conditions": [{"parameter": "IsShown"}]}]}}]}]})");
  ASSERT_NE(doc, nullptr);
  Engine::GameObject* go = doc->Instantiate();
  ASSERT_NE(go, nullptr);
  auto* anim = go->GetComponent<Animator>();
  EXPECT_TRUE(anim->GetBool("IsShow"));
  EXPECT_TRUE(Logged(Engine::LogType::Error,
                     "[Animator] Bar: the transition from \"Still\" to \"Nowhere\" is left out: no "
                     "state \"Nowhere\""));
  EXPECT_TRUE(Logged(Engine::LogType::Error, "is left out: no parameter \"IsShown\""));
  Frames(1);
  // IsShow is true from the start, so the transition to Nowhere would be due by now had it been
  // kept.
  EXPECT_EQ(anim->CurrentState().name, "Still");
  anim->SetTrigger("DoLeftSwing");
  Frames(1);
  EXPECT_EQ(anim->CurrentState().name, "LeftSwing");
  // LeftSwing is 0.5 s long, exactly 30 frames, after which its exit time brings back Still.
  Frames(30);
  EXPECT_EQ(anim->CurrentState().name, "Still");
}

}  // namespace
