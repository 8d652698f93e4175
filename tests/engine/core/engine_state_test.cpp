// Runtime::Reset clears the whole engine: every module's program-long state goes back to
// what a fresh program has, so no test or run leans on what an earlier one left behind.

#include "engine/core/engine_state.h"

#include <gtest/gtest.h>

#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/render/render_settings.h"
#include "engine/render/screen.h"

namespace Engine {
namespace {

TEST(EngineStateTest, RuntimeResetClearsEveryModulesState) {
  Runtime::Reset();
  // A developer key pressed and a finger held with no input source stepping the frame.
  Input::KeyDown(KeyCode::P);
  Input::PointerDown({10, 20});
  Input::SetTouchCount(2);
  RenderSettings::SetFog(true);
  Screen::SetSize(320, 200);
  Physics::IgnoreLayerCollision(3, 4);
  Physics::SetGravity({0, -1, 0});

  Runtime::Reset();
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::P));
  EXPECT_FALSE(Input::GetMouseButton(0));
  EXPECT_EQ(Input::TouchCount(), 0);
  EXPECT_FALSE(RenderSettings::Fog());
  EXPECT_EQ(Screen::Width(), Screen::DESIGN_WIDTH);
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(3, 4));
  EXPECT_FLOAT_EQ(Physics::Gravity().y, -9.81f);
  EXPECT_GE(EngineState::ModuleCount(), 5);
}

}  // namespace
}  // namespace Engine
