// A pick-up reached by the runner's body: what it raises under each mechanic type, and
// that it goes either way, while a head passing it changes nothing.

#include "game/ingame/item/scale_up_item.h"

#include <gmock/gmock.h>

#include "engine/core/game_object.h"
#include "tests/game/ingame/track_fixture.h"

namespace Zephlor::InGame::Item {
namespace {

using Testing::TrackTest;

// Puts a pick-up in front of a real runner and lets physics contacts decide what happens. The
// first test moves the item onto the body under four mechanic types and compares the runner's
// levels with those read beforehand. The second throws a head through an item that stands still
// and expects it to remain unused.
class ScaleUpItemTest : public TrackTest {};

TEST_F(ScaleUpItemTest, RaisesBaseOrLimitByMechanicTypeAndIsUsedUp) {
  // Its label shows the gain only where it raises something.
  struct Case {
    Mechanic type;
    // Expected rise of the base and limit levels; zero in both means the item is taken without
    // raising either.
    int baseGain, limitGain;
    bool labelShown;
  };
  const Case cases[] = {{Mechanic::B_Base, 15, 0, true},
                        {Mechanic::C_Limit, 0, 15, true},
                        {Mechanic::A_Speed, 0, 0, false},
                        {Mechanic::D_BodyShoot, 0, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(Engine::EnumName(c.type));
    Engine::Runtime::Reset();
    ASSERT_NE(MakeRunner(c.type), nullptr);
    // Read after MakeRunner, since each round has a fresh runner and the gains are measured from
    // its own starting levels.
    const int base = player->BasicLevel(), limit = player->LimitLevel();
    Engine::GameObject* go =
        Place(Copy("prefabs/scale_up_item",
                   R"([{"path": "", "type": "ScaleUpItem", "fields": {"_scaleUpValue": 15}}])"),
              {0, 0, 40});
    ASSERT_NE(go, nullptr);
    auto* item = go->GetComponent<ScaleUpItem>();
    // Called by hand before the label is read. The item still stands at z 40, so the label checks
    // are done before the runner can touch it.
    item->Init_();
    const auto* label = go->GetTransform()->Find("Label")->GetGameObject();
    EXPECT_EQ(label->ActiveSelf(), c.labelShown);
    EXPECT_EQ(label->GetComponent<Engine::TextMesh>()->GetText(), "+15");
    // Taken before the contact, because the plain item pointer must not be used once the pick-up
    // has been destroyed.
    const Engine::Ref<ScaleUpItem> ref = item;
    go->GetTransform()->SetPosition(player->GetTransform()->Position());
    Frames(3);
    EXPECT_FALSE(ref.IsAlive()) << "taken";
    EXPECT_EQ(player->BasicLevel(), base + c.baseGain);
    EXPECT_EQ(player->LimitLevel(), limit + c.limitGain);
  }
}

TEST_F(ScaleUpItemTest, ThrownHeadPassesThroughWithoutTakingIt) {
  ASSERT_NE(MakeRunner(Mechanic::B_Base), nullptr);
  Engine::GameObject* go = Place(Copy("prefabs/scale_up_item"), {0, 0, 6});
  ASSERT_NE(go, nullptr);
  go->GetComponent<ScaleUpItem>()->Init_();
  const Engine::Ref<ScaleUpItem> item = go->GetComponent<ScaleUpItem>();
  // Fetched before the throw, so that the test follows this head and not a later one in the
  // runner's hands.
  const Engine::Ref<Head::PlayerHead> head = Head();
  player->OnTabEnter();
  Frames(1);
  player->OnTabExit();
  // Stops once the head is two units beyond the item at z 6. The limit of 60 frames and the check
  // on the Ref keep a stopped or destroyed head from hanging the test.
  for (int i = 0; i < 60 && head && head->GetTransform()->Position().z < 8; ++i)
    Frames(1);
  ASSERT_TRUE(head.IsAlive());
  EXPECT_GT(head->GetTransform()->Position().z, 8);
  ASSERT_TRUE(item.IsAlive());
  EXPECT_FALSE(item->IsUsed());
}

}  // namespace
}  // namespace Zephlor::InGame::Item
