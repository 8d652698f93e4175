// The pointer reader: one callback per poll, the press frame without a move, a move on
// every held frame, the release frame's own position.

#include "framework/util/simple_mouse_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/input.h"

namespace Quillfen::Util {
namespace {

// The three callbacks write to one list, so a single comparison checks which callbacks ran, with
// which position and in what order.
class SimpleMouseInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Input::Reset();
    reader.Init([this](Engine::Vector3 p) { calls.push_back("down " + Text(p)); },
                [this](Engine::Vector3 p) { calls.push_back("move " + Text(p)); },
                [this](Engine::Vector3 p) { calls.push_back("up " + Text(p)); });
  }
  // The input source is reached through static calls and is shared by the tests, so it is reset on
  // both sides of each one.
  void TearDown() override { Engine::Input::Reset(); }
  static std::string Text(Engine::Vector3 p) {
    // Fractions are cut off and z is dropped, so the tests feed whole numbers.
    return std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.y));
  }
  // One frame: what the input source does, then the poll.
  template <class Feed>
  void Poll(Feed feed) {
    // The frame has to begin before the feed, so that what the feed does counts as this frame's
    // input when the reader polls.
    Engine::Input::BeginFrame();
    feed();
    reader.Update();
  }

  SimpleMouseInput reader;
  std::vector<std::string> calls;
};

TEST_F(SimpleMouseInputTest, TapGivesDownThenUpWithNoMoveBetween) {
  Poll([] { Engine::Input::PointerDown({10, 20}); });
  Poll([] { Engine::Input::PointerUp({12, 20}); });
  Poll([] {});
  EXPECT_EQ(calls, (std::vector<std::string>{"down 10,20", "up 12,20"}));
  EXPECT_FALSE(reader.IsPressed());
  // The pointer went from x 10 to x 12, hence 2. The idle poll after the release leaves that value
  // standing.
  EXPECT_EQ(reader.Delta(), Engine::Vector3(2, 0, 0)) << "the release frame moves too";
}

TEST_F(SimpleMouseInputTest, HoldingGivesAMoveEveryFrameEvenWhenStill) {
  Poll([] { Engine::Input::PointerDown({10, 20}); });
  EXPECT_EQ(reader.Delta(), Engine::Vector3(0, 0, 0));
  Poll([] {});
  Poll([] { Engine::Input::PointerMove({40, 25}); });
  Poll([] {});
  EXPECT_EQ(calls,
            (std::vector<std::string>{"down 10,20", "move 10,20", "move 40,25", "move 40,25"}));
  EXPECT_EQ(reader.Delta(), Engine::Vector3(0, 0, 0));
  // Delta compares with the previous poll and is zero here, while MoveDistance counts from the
  // press: 40 - 10 = 30 and 25 - 20 = 5.
  EXPECT_EQ(reader.MoveDistance(), Engine::Vector3(30, 5, 0));
  EXPECT_EQ(reader.FirstDownPosition(), Engine::Vector3(10, 20, 0));
}

TEST_F(SimpleMouseInputTest, ReleaseMouseEndsThePressWithoutCallbacks) {
  Poll([] { Engine::Input::PointerDown({10, 20}); });
  reader.ReleaseMouse();
  Poll([] {});  // the finger is still down, but no new press went down
  Poll([] { Engine::Input::PointerUp({10, 20}); });
  EXPECT_EQ(calls, (std::vector<std::string>{"down 10,20"}));
  // Once the pointer has really gone up, the next press is reported again.
  Poll([] { Engine::Input::PointerDown({5, 5}); });
  EXPECT_EQ(calls.back(), "down 5,5");
}

TEST_F(SimpleMouseInputTest, MissingCallbacksAreSkipped) {
  SimpleMouseInput bare;
  bare.Init(nullptr, nullptr, nullptr);
  // Poll drives the fixture's own reader, so the frame is spelled out by hand for this one.
  Engine::Input::BeginFrame();
  Engine::Input::PointerDown({1, 1});
  bare.Update();
  EXPECT_TRUE(bare.IsPressed());
}

}  // namespace
}  // namespace Quillfen::Util
