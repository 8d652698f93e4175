// The stage's input: the first press starts the stage, every press and release reaches
// the runner, and a two-finger touch stops steering until every finger is up.

#include "game/common/input_manager.h"

#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "tests/game/ingame/player/runner_fixture.h"

namespace Zephlor::Common {
namespace {

// Feeds pointer and touch events into Engine::Input and checks what InputManager passes on to the
// runner. SetUp makes a runner and initialises the input object that goes with it; each Frame call
// then opens an input frame, feeds events and runs one engine frame. The tests read the results
// from the runner's moving and charging state, its x position and the container's count. Input
// state is static, so TearDown resets it before the next test.
class InputManagerTest : public Testing::RunnerTest {
 protected:
  void SetUp() override {
    RunnerTest::SetUp();
    MakeRunner(Mechanic::A_Speed);
    input->Init();
  }
  void TearDown() override {
    Engine::Input::Reset();
    RunnerTest::TearDown();
  }
  // One frame whose input phase does `feed`.
  template <class Feed>
  void Frame(Feed feed) {
    // BeginFrame comes before the events, so they belong to the frame that Frames(1) then plays.
    Engine::Input::BeginFrame();
    feed();
    Frames(1);
  }
  float X() const { return runner->GetTransform()->LocalPosition().x; }
};

TEST_F(InputManagerTest, FirstPressStartsTheStageOnceAndEveryPressCharges) {
  ASSERT_FALSE(runner->GetIsMove());
  Frame([] { Engine::Input::PointerDown({500, 500}); });
  EXPECT_TRUE(input->IsGameStart());
  EXPECT_TRUE(runner->GetIsMove()) << "the stage started the runner";
  EXPECT_TRUE(runner->IsCharge());
  Frame([] { Engine::Input::PointerUp({500, 500}); });
  EXPECT_FALSE(runner->IsCharge()) << "the release threw";
  EXPECT_EQ(container->AliveCount(), 1);

  // Stopping the runner by hand makes a second start visible: if the next press started the stage
  // again, GetIsMove would turn true.
  runner->IsMove(false);
  Frames(10);  // the new head appears
  Frame([] { Engine::Input::PointerDown({500, 500}); });
  EXPECT_TRUE(runner->IsCharge());
  EXPECT_FALSE(runner->GetIsMove()) << "the stage is not started a second time";
}

TEST_F(InputManagerTest, ReleaseEndsAPressWithoutThrowing) {
  Frame([] { Engine::Input::PointerDown({500, 500}); });
  ASSERT_TRUE(runner->IsCharge());
  // Ends the press inside the manager, so the pointer-up that follows has no press to finish: the
  // charge stays and nothing is thrown.
  input->Release();
  Frame([] { Engine::Input::PointerUp({500, 500}); });
  EXPECT_TRUE(runner->IsCharge()) << "no release reached the runner";
  EXPECT_EQ(container->AliveCount(), 0);
}

TEST_F(InputManagerTest, TwoFingersStopSteeringUntilEveryFingerIsUp) {
  Frame([] {
    Engine::Input::SetTouchCount(1);
    Engine::Input::PointerDown({500, 500});
  });
  Frame([] { Engine::Input::PointerMove({600, 500}); });
  const float afterDrag = X();
  EXPECT_GT(afterDrag, 0.1f) << "a drag to the right steers right";

  // The frame the second finger lands still steers once.
  Frame([] {
    Engine::Input::SetTouchCount(2);
    Engine::Input::PointerMove({700, 500});
  });
  // The reference for the rest of the test. It includes the move from 600 to 700, which was still
  // applied although the flag is set by the end of that frame.
  const float afterSecondFinger = X();
  EXPECT_GT(afterSecondFinger, afterDrag);
  EXPECT_TRUE(input->IsMultiTouch());

  // The count falls to one, not zero. Had that cleared the flag, the moves to 800 and 900 would
  // push x further right.
  Frame([] {
    Engine::Input::SetTouchCount(1);
    Engine::Input::PointerMove({800, 500});
  });
  Frame([] { Engine::Input::PointerMove({900, 500}); });
  EXPECT_NEAR(X(), afterSecondFinger, 1e-3) << "one finger left: still no steering";
  EXPECT_TRUE(runner->IsCharge()) << "presses and releases still reach the runner";

  Frame([] {
    Engine::Input::SetTouchCount(0);
    Engine::Input::PointerUp({900, 500});
  });
  EXPECT_FALSE(input->IsMultiTouch());
  Frames(10);
  Frame([] {
    Engine::Input::SetTouchCount(1);
    Engine::Input::PointerDown({500, 500});
  });
  // Drags left, from 500 to 300, so the fall in x cannot be the effect of the earlier moves to the
  // right.
  Frame([] { Engine::Input::PointerMove({300, 500}); });
  EXPECT_LT(X(), afterSecondFinger - 0.1f) << "a fresh touch steers again";
}

TEST_F(InputManagerTest, DisabledInputReachesNoOneButKeepsTheTwoFingerFlag) {
  // Switches off what is passed on, but the touch count is still read, so two fingers set the
  // flag.
  input->SetEnableInput(false);
  Frame([] {
    Engine::Input::SetTouchCount(2);
    Engine::Input::PointerDown({500, 500});
  });
  EXPECT_FALSE(input->IsGameStart());
  EXPECT_FALSE(runner->IsCharge());
  EXPECT_TRUE(input->IsMultiTouch());
}

}  // namespace
}  // namespace Zephlor::Common
