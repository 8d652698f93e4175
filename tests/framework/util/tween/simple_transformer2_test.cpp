// The tween component driven through real frames of 1/60 s: which parts each option
// moves, clamped and overshooting curves, Bezier paths, shakes, and the refusals.

#include "framework/util/tween/simple_transformer2.h"

#include <gtest/gtest.h>

#include <glm/gtx/norm.hpp>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "tests/support/engine_fixture.h"

namespace Quillfen::Util::SimpleTF {
namespace {

using Engine::Keyframe;
using Engine::Transform;
using Engine::Vector3;

// A distance in world units, since Near compares lengths; checks that catch a moving target
// between frames pass a wider tolerance of their own.
constexpr float kTol = 1e-4f;

// Each test gets one tween component that knows three markers and two curves by key, plus a target
// standing at the origin. A test starts a change, lets Frames run the engine, then reads the
// target's transform, the callback flag and the captured logs. Nothing moves between calls to
// Frames, except for what a call finishes on the spot.
class SimpleTransformer2Test : public Testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    tween = Engine::GameObject::Create("Tween")->AddComponent<SimpleTransformer2>();
    begin = Marker("Begin", {-4, 0, 0}, {0, 0, 0}, {1, 1, 1});
    // End differs from a fresh target in position, rotation and scale, so a part that was moved
    // can be told from one that was left alone.
    end = Marker("End", {10, 0, 0}, {0, 90, 0}, {3, 3, 3});
    middle = Marker("Middle", {5, 10, 0}, {0, 0, 0}, {1, 1, 1});
    tween->SetInfos({begin, end, middle});
    // Slopes of 1 at both keys make this curve a straight line, so the time ratio is also the
    // movement ratio.
    SimpleTransformer2::CurveInfo linear{"Linear", Engine::AnimationCurve(
                                                       {Keyframe(0, 0, 1, 1), Keyframe(1, 1, 1, 1)})};
    // The peak of 1.2 lies above the end value of 1, which is what separates clamped from
    // unclamped movement.
    SimpleTransformer2::CurveInfo overshoot{
        "Overshoot",
        Engine::AnimationCurve({Keyframe(0, 0), Keyframe(0.5f, 1.2f), Keyframe(1, 1)})};
    tween->SetCurves({linear, overshoot});
    target = Engine::GameObject::Create("Target")->GetTransform();
  }
  // The pose is kept on the marker's own transform, so a test can shift a goal later by moving
  // that object.
  SimpleTransformInfo* Marker(const std::string& key, Vector3 pos, Vector3 euler, Vector3 scale) {
    auto* go = Engine::GameObject::Create(key);
    go->GetTransform()->SetPosition(pos);
    go->GetTransform()->SetEulerAngles(euler);
    go->GetTransform()->SetLocalScale(scale);
    auto* info = go->AddComponent<SimpleTransformInfo>();
    info->Key = key;
    return info;
  }
  static bool Near(Vector3 a, Vector3 b, float tol = kTol) { return glm::length(a - b) <= tol; }

  SimpleTransformer2* tween = nullptr;
  SimpleTransformInfo* begin = nullptr;
  SimpleTransformInfo* end = nullptr;
  SimpleTransformInfo* middle = nullptr;
  Transform* target = nullptr;
};

TEST_F(SimpleTransformer2Test, EachOptionChangesItsPartsAndAZeroDurationEndsInTheCall) {
  struct Case {
    int option;
    bool position, rotation, scale;
  };
  // The options are bits: 1 for position, 2 for rotation, 4 for scale. 9 is 8 + 1: its unknown bit
  // is ignored without a log and the position still moves.
  for (const Case c : {Case{1, true, false, false}, Case{2, false, true, false},
                       Case{3, true, true, false}, Case{4, false, false, true},
                       Case{5, true, false, true}, Case{6, false, true, true},
                       Case{7, true, true, true}, Case{9, true, false, false}}) {
    // Without this reset the target would still stand at End from the previous case, and the parts
    // expected to stay put would look moved.
    target->SetPosition({0, 0, 0});
    target->SetRotation({1, 0, 0, 0});
    target->SetLocalScale({1, 1, 1});
    bool called = false;
    tween->Change(target, static_cast<EOption>(c.option), 0, "End", "Linear",
                  [&] { called = true; });
    // No frame has run yet, so the callback can only have come from inside Change.
    EXPECT_TRUE(called) << c.option;
    EXPECT_EQ(Near(target->Position(), {10, 0, 0}), c.position) << c.option;
    EXPECT_EQ(Near(target->EulerAngles(), {0, 90, 0}, 1e-3f), c.rotation) << c.option;
    EXPECT_EQ(Near(target->LocalScale(), {3, 3, 3}), c.scale) << c.option;
  }
  EXPECT_TRUE(logs.empty());
}

TEST_F(SimpleTransformer2Test, AnOptionWithoutKnownFlagsIsRefusedAndCallsBack) {
  bool called = false;
  // A refusal returns false but still runs the callback, so a caller waiting for the end is not
  // left hanging.
  EXPECT_FALSE(tween->Change(target, static_cast<EOption>(8), 1, "End", "Linear",
                             [&] { called = true; }));
  EXPECT_TRUE(called);
  EXPECT_TRUE(Logged(Engine::LogType::Error,
                     "[SimpleTransformer2.Change] 해당 옵션을 실행할 수 없습니다. option: 8"));
  logs.clear();
  // With no flags at all ChangeImmediate does nothing and stays silent, while Change logs its
  // refusal.
  tween->ChangeImmediate(target, static_cast<EOption>(0), "End");
  EXPECT_TRUE(logs.empty());
  EXPECT_TRUE(Near(target->Position(), {0, 0, 0}));
}

TEST_F(SimpleTransformer2Test, ClampedCurvesHoldAtTheEndWhileUnclampedOnesOvershoot) {
  for (const bool clamped : {true, false}) {
    Transform* t = Engine::GameObject::Create("T")->GetTransform();
    bool done = false;
    EXPECT_TRUE(tween->Change(t, EOption::Position, 1, "Begin", "End", "Overshoot",
                              [&] { done = true; }, clamped));
    Frames(30);  // half way: the curve is at 1.2
    // From -4 to 10 is 14 units: -4 + 14 * 1.2 = 12.8 unclamped, while the clamp stops at 10.
    EXPECT_NEAR(t->Position().x, clamped ? 10.0f : 12.8f, 0.05f);
    EXPECT_FALSE(done);
    // 61 frames in all, one more than the 60 of a full second, so rounding in the summed frame
    // times cannot leave the move unfinished.
    Frames(31);
    EXPECT_TRUE(done);
    EXPECT_TRUE(Near(t->Position(), {10, 0, 0}));
  }
}

TEST_F(SimpleTransformer2Test, AMovingEndMarkerIsFollowedButBezierPointsAreFixed) {
  // No start key is given here, so the move begins where the target stands.
  tween->Change(target, EOption::Position, 1, "End", "Linear");
  Frames(30);
  // Landing on 20 rather than 10 shows that the marker is read again after the start.
  end->GetTransform()->SetPosition({20, 0, 0});
  Frames(31);
  EXPECT_TRUE(Near(target->Position(), {20, 0, 0}));

  Transform* flyer = Engine::GameObject::Create("Flyer")->GetTransform();
  bool done = false;
  tween->ChangePositionBezier(flyer, EUpdateOption::Update, 1, "Middle", "End", "Linear",
                              [&] { done = true; });
  // At one half the weights are 1/4, 1/2 and 1/4, which gives (7.5, 5, 0).
  Frames(30);
  // Half way along start (0,0,0), control (5,10,0), end (20,0,0).
  EXPECT_TRUE(Near(flyer->Position(), SimpleTransformer2::LerpBezier({0, 0, 0}, {5, 10, 0},
                                                                     {20, 0, 0}, 0.5f),
                   0.3f));
  // The path took its end point when it started, so this shift must not bend it: the flyer still
  // lands on 20.
  end->GetTransform()->SetPosition({-50, 0, 0});
  Frames(31);
  EXPECT_TRUE(done);
  EXPECT_TRUE(Near(flyer->Position(), {20, 0, 0}));
}

TEST_F(SimpleTransformer2Test, APhysicsStepBezierAdvancesByTheFixedStep) {
  Engine::Time::SetFixedDeltaTime(0.02);
  bool done = false;
  tween->ChangePositionBezier(target, EUpdateOption::FixedUpdate, 0.5f, "Middle", "End",
                              "Linear", [&] { done = true; });
  // 0.4 s of a 0.5 s move is a ratio of 0.8, or the point (8, 3.2, 0). One physics step covers
  // 0.04 of the path.
  Frames(24);  // 0.4 s: 20 physics steps of 0.02
  EXPECT_FALSE(done);
  EXPECT_TRUE(Near(target->Position(),
                   SimpleTransformer2::LerpBezier({0, 0, 0}, {5, 10, 0}, {10, 0, 0}, 0.8f), 0.35f));
  Frames(8);
  EXPECT_TRUE(done);
}

TEST_F(SimpleTransformer2Test, ATargetDestroyedMidMoveEndsQuietly) {
  bool called = false;
  tween->Change(target, EOption::Position | EOption::Scale, 1, "End", "Linear",
                [&] { called = true; });
  Frames(10);
  Engine::Destroy(target->GetGameObject());
  // Long enough to pass the planned end of the move, so a late callback would show up. Unlike a
  // refusal, a lost target never calls back.
  Frames(60);
  EXPECT_FALSE(called);
  EXPECT_TRUE(logs.empty());
}

TEST_F(SimpleTransformer2Test, ShakesRunCountPlusOneSegmentsAndLandOnTheOrigin) {
  target->SetPosition({1, 2, 3});
  float farthest = 0;
  for (int frame = 0; frame < 30; ++frame) {
    // A time of 1 and a count of 2 give segments of 1 / 2 s, so these 30 frames cover just the
    // first one.
    if (frame == 0) tween->Shake(target, 1, 2, 1.0f);
    Frames(1);
    farthest = std::max(farthest, glm::length(target->Position() - Vector3(1, 2, 3)));
    EXPECT_NEAR(target->Position().y, 2, kTol);  // horizontal only
  }
  EXPECT_NEAR(farthest, 1.0f, 0.01f);  // the first jump reaches maxRange
  Frames(63);  // three segments of half a second in all, and a frame or so of rounding
  // Compared exactly, without kTol: the shake must put back the very position it started from.
  EXPECT_EQ(target->Position(), Vector3(1, 2, 3));

  // Every round starts where the last one landed, so even a small drift would add up. Four
  // segments of 0.1 s take 24 frames, well within the 40.
  for (int i = 0; i < 5; ++i) {
    tween->Shake(target, 0.3f, 3, 0.5f, 0, false);  // a ratio of 0 divides nothing
    Frames(40);
  }
  EXPECT_EQ(target->Position(), Vector3(1, 2, 3));
  // The range shrinks by the ratio once per step: 1 * 0.75 * 0.75 * 0.75 = 0.421875.
  EXPECT_FLOAT_EQ(SimpleTransformer2::CalcShakeToLargeRange(1, 0.75f, 3), 0.421875f);
}

TEST_F(SimpleTransformer2Test, ShakeIgnoresAZeroCountAndRefusesANegativeOne) {
  tween->Shake(target, 1, 0, 1);
  tween->Shake(nullptr, 1, 3, 1);
  EXPECT_TRUE(logs.empty());
  // A negative count is reported as an error, whereas a zero count or a null target is passed over
  // in silence.
  tween->Shake(target, 1, -2, 1);
  EXPECT_TRUE(Logged(Engine::LogType::Error, "[SimpleTransformer2.Shake]"));
  Frames(5);
  EXPECT_EQ(target->Position(), Vector3(0, 0, 0));
}

TEST_F(SimpleTransformer2Test, LookupsGiveNothingForEmptyOrUnknownKeys) {
  EXPECT_EQ(tween->GetTransform(""), nullptr);
  // An unknown key gives the zero vector, which a caller cannot tell from a marker at the origin.
  EXPECT_EQ(tween->GetPosition("Nowhere"), Vector3(0));
  EXPECT_EQ(tween->GetScale("End"), Vector3(3));
  EXPECT_EQ(tween->GetCurve("Nothing"), nullptr);
  EXPECT_NE(tween->GetCurve("Overshoot"), nullptr);
  EXPECT_TRUE(logs.empty());
}

TEST_F(SimpleTransformer2Test, StartUpChecksLogTheirMessagesInOrderAndCallBack) {
  struct Case {
    std::string beginKey, endKey, curveKey, message;
  };
  const std::string change = "[SimpleTransformer2.Change] ";
  // Start, end and curve are checked in that order and the first failure ends the call: with both
  // Nope and Gone unknown, only Nope is reported.
  for (const Case& c : {Case{"", "End", "Linear", change + "시작 정보의 키가 없습니다."},
                        Case{"Begin", "", "", change + "끝 정보의 키가 없습니다."},
                        Case{"Begin", "End", "", change + "커브 정보의 키가 없습니다."},
                        Case{"Nope", "Gone", "Linear", change + "시작 정보를 찾을 수 없습니다. key: Nope"},
                        Case{"Begin", "Gone", "Linear", change + "끝 정보를 찾을 수 없습니다. key: Gone"},
                        Case{"Begin", "End", "Wavy", change + "커브 정보를 찾을 수 없습니다. key: Wavy"}}) {
    logs.clear();
    int calls = 0;
    tween->Change(target, EOption::Position, 1, c.beginKey, c.endKey, c.curveKey,
                  [&] { ++calls; });
    EXPECT_EQ(calls, 1) << c.message;
    // Asserted rather than expected, because the next line reads the first entry.
    ASSERT_EQ(logs.size(), 1u) << c.message;
    EXPECT_EQ(logs[0].text, c.message);
  }
  logs.clear();
  tween->ChangePositionBezier(nullptr, EUpdateOption::Update, 1, "Middle", "End", "Linear");
  tween->ChangeImmediate(target, EOption::Position, "Gone");
  // ChangePositionBezier logs under the shorter name ChangeBezier, which matters when searching
  // the logs.
  ASSERT_EQ(logs.size(), 2u);
  EXPECT_EQ(logs[0].text, "[SimpleTransformer2.ChangeBezier] 타겟을 찾을 수 없습니다.");
  EXPECT_EQ(logs[1].text,
            "[SimpleTransformer2.ChangeImmediate] 해당 키의 정보를 찾을 수 없습니다. key: Gone");
}

}  // namespace
}  // namespace Quillfen::Util::SimpleTF
