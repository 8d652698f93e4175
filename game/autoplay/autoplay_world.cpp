#include "game/autoplay/autoplay_world.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/instance_list.h"
#include "engine/core/time.h"
#include "engine/physics/box_collider.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "game/common/stage.h"
#include "game/common/stage_manager.h"
#include "game/ingame/endlevel/end_level_controller.h"
#include "game/ingame/enemy/enemy_controller.h"
#include "game/ingame/item/multiplying_gate.h"
#include "game/ingame/item/scale_up_item.h"
#include "game/ingame/mechanic_rules.h"
#include "game/ingame/obstacle/bridge_obstacle.h"
#include "game/ingame/obstacle/head_out_obstacle.h"
#include "game/ingame/obstacle/minus_hurdle_obstacle.h"
#include "game/ingame/player/player_controller.h"
#include "game/ingame/ui/stage_ui.h"

namespace Zephlor::Autoplay {

using Common::Stage;
using Common::StageManager;

Stage* AutoplayWorld::LiveStage() {
  StageManager* manager = StageManager::Running();
  if (!manager || !manager->GetFields() || !manager->GetFields()->Runtime) return nullptr;
  Stage* stage = manager->GetFields()->Runtime->Stage.Get();
  return stage && !stage->GetGameObject()->IsDestroying() ? stage : nullptr;
}

int AutoplayWorld::StageCount() {
  StageManager* manager = StageManager::Running();
  if (!manager || !manager->GetFields()) return 0;
  return static_cast<int>(manager->GetFields()->StageSettings.size());
}

namespace {

// What the live stage holds, gathered every few frames from the lists the watched kinds
// keep of themselves (Engine::InstanceList) and kept meanwhile: a thing made meanwhile
// (a drop) is seen at the next census, a quarter of a second later at most. The census
// holds what a walk of the stage would find at that frame (what is below the stage and
// active, not being torn down) in the order the walk would find it (parents before
// children, siblings in order, an object's components in order), so the player's
// tie-breaks are those of a walk; it costs a look at each watched thing instead of
// one at every object of the stage. Handles, so a thing destroyed or hidden meanwhile
// reads as gone. The lists keep their room from census to census, so it allocates
// nothing once they have grown to it.
constexpr long long kCensusFrames = 15;

template <class T>
void Gather(const Engine::GameObject& root, std::vector<Engine::Ref<T>>& kept,
            std::vector<T*>& found) {
  Engine::InstanceList<T>::FindBelow(root, found);
  kept.assign(found.begin(), found.end());
}

struct StageCensus {
  long long frame = -1;
  Engine::Ref<Engine::GameObject> root;
  std::vector<Engine::Ref<InGame::Player::PlayerController>> runners;
  std::vector<Engine::Ref<InGame::Enemy::EnemyController>> enemies;
  std::vector<Engine::Ref<InGame::Item::MultiplyingGate>> gates;
  std::vector<Engine::Ref<InGame::Obstacle::MinusHurdleObstacle>> hurdles;
  std::vector<Engine::Ref<InGame::Obstacle::HeadOutObstacle>> bars;
  std::vector<Engine::Ref<InGame::Obstacle::BridgeObstacle>> bridges;
  std::vector<Engine::Ref<InGame::Item::ScaleUpItem>> items;
  std::vector<Engine::Ref<InGame::UI::StageUI>> uis;
  std::vector<Engine::Ref<InGame::EndLevel::EndLevelController>> endZones;
  // What one census finds, before it is kept as handles.
  struct Found {
    std::vector<InGame::Player::PlayerController*> runners;
    std::vector<InGame::Enemy::EnemyController*> enemies;
    std::vector<InGame::Item::MultiplyingGate*> gates;
    std::vector<InGame::Obstacle::MinusHurdleObstacle*> hurdles;
    std::vector<InGame::Obstacle::HeadOutObstacle*> bars;
    std::vector<InGame::Obstacle::BridgeObstacle*> bridges;
    std::vector<InGame::Item::ScaleUpItem*> items;
    std::vector<InGame::UI::StageUI*> uis;
    std::vector<InGame::EndLevel::EndLevelController*> endZones;
  } found;

  // Room for more of each than a stage holds, made once.
  void Reserve() {
    constexpr std::size_t kRoom = 256;
    runners.reserve(kRoom), enemies.reserve(kRoom), gates.reserve(kRoom), hurdles.reserve(kRoom);
    bars.reserve(kRoom), bridges.reserve(kRoom), items.reserve(kRoom), uis.reserve(kRoom);
    found.runners.reserve(kRoom), found.enemies.reserve(kRoom), found.gates.reserve(kRoom);
    found.hurdles.reserve(kRoom), found.bars.reserve(kRoom), found.bridges.reserve(kRoom);
    found.items.reserve(kRoom), found.uis.reserve(kRoom);
    endZones.reserve(kRoom), found.endZones.reserve(kRoom);
  }
};

const StageCensus& Census(Stage& stage) {
  static StageCensus census;
  Engine::GameObject* root = stage.GetGameObject();
  const long long frame = Engine::Time::FrameCount();
  if (census.root.Get() == root && census.frame >= 0 && frame >= census.frame &&
      frame - census.frame < kCensusFrames)
    return census;
  StageCensus::Found& f = census.found;
  if (census.frame < 0) census.Reserve();
  census.frame = frame;
  census.root = root;
  const Engine::GameObject& top = *root;
  Gather(top, census.runners, f.runners);
  Gather(top, census.enemies, f.enemies);
  Gather(top, census.gates, f.gates);
  Gather(top, census.hurdles, f.hurdles);
  Gather(top, census.bars, f.bars);
  Gather(top, census.bridges, f.bridges);
  Gather(top, census.items, f.items);
  Gather(top, census.uis, f.uis);
  Gather(top, census.endZones, f.endZones);
  return census;
}

// Calls `visit` with each of the census's things that are still there, shown and not
// on their way out.
template <class T, class Visit>
void ForEachLive(const std::vector<Engine::Ref<T>>& kept, Visit&& visit) {
  for (const auto& ref : kept) {
    T* c = ref.Get();
    if (c && !c->GetGameObject()->IsDestroying() && c->GetGameObject()->ActiveInHierarchy())
      visit(*c);
  }
}

// Half the width across the track of an obstacle's trigger box; without one it stands
// across the whole track.
float HalfWidth(const Engine::Component& obstacle, float trackHalfWidth) {
  const auto* box = obstacle.GetGameObject()->GetComponent<Engine::BoxCollider>();
  if (!box) return trackHalfWidth + 1;
  return std::fabs(box->Size().x * obstacle.GetTransform()->LossyScale().x) * 0.5f;
}

}  // namespace

int AutoplayWorld::EnemyCount() {
  Stage* stage = LiveStage();
  int count = 0;
  if (stage) ForEachLive(Census(*stage).enemies, [&count](const auto&) { ++count; });
  return count;
}

int AutoplayWorld::EnemiesBeaten() {
  Stage* stage = LiveStage();
  int beaten = 0;
  if (stage)
    ForEachLive(Census(*stage).enemies, [&beaten](const auto& e) { beaten += e.IsDead(); });
  return beaten;
}

AutoplayWorld::EndBlockCount AutoplayWorld::EndBlocks() {
  EndBlockCount count;
  Stage* stage = LiveStage();
  if (!stage) return count;
  ForEachLive(Census(*stage).endZones, [&count](const auto& zone) {
    for (const auto& ref : zone.BlockList())
      if (const InGame::EndLevel::EndLevelBlock* block = ref.Get()) {
        ++count.blocks;
        if (block->IsBroken()) ++count.broken;
        if (block->IsArmed()) count.armed = true;
      }
  });
  return count;
}

void AutoplayWorld::Read(AutoplayBrain::View& view) {
  using Brain = AutoplayBrain;
  // The lists keep their room from frame to frame.
  const bool started = view.started;
  static_cast<Brain::RunnerState&>(view) = Brain::RunnerState{};
  view.started = started;
  constexpr std::size_t kRoom = 256;  // more of each than a stage holds, made once
  view.gates.reserve(kRoom);
  view.gates.clear();
  view.enemies.clear();
  view.obstacles.clear();
  view.bridges.clear();
  view.pickups.clear();
  view.enemies.reserve(kRoom);
  view.obstacles.reserve(kRoom);
  view.bridges.reserve(kRoom);
  view.pickups.reserve(kRoom);
  view.trackHalfWidth = InGame::Player::PlayerController::MAX_SWERVE_DIST;
  view.mechanic = InGame::MechanicRules::Active().Type();
  view.time = Engine::Time::GetTime();
  Stage* stage = LiveStage();
  if (!stage) return;

  const StageCensus& census = Census(*stage);
  const InGame::Player::PlayerController* runner = nullptr;
  ForEachLive(census.runners, [&runner](const auto& r) {
    if (!runner) runner = &r;
  });
  if (runner) {
    const Engine::Vector3 p = runner->GetTransform()->Position();
    view.runnerX = p.x;
    view.runnerZ = p.z;
    view.charging = runner->IsCharge();
    view.riding = runner->GetIsRolling();
    view.onBridge = runner->IsBridgePlaying();
    view.runSpeed = runner->GetMoveSpeed();
    view.basicLevel = runner->BasicLevel();
    view.limitLevel = runner->LimitLevel();
    const double step = Engine::Time::FixedDeltaTime();
    view.stepsPerSecond = step > 0 ? static_cast<float>(1 / step) : 0;
    view.chargePerSecond = runner->ChargeSpeed() * view.stepsPerSecond;
    // A charge up to the limit takes from the shortest to the longest time by the
    // limit's share of the highest level.
    const float share =
        std::clamp(InGame::Head::BaseHead::GetLevelPerChargeValue(view.limitLevel), 0.0f, 1.0f);
    view.chargeSeconds =
        runner->MinSizeUpTime() + (runner->MaxSizeUpTime() - runner->MinSizeUpTime()) * share;
    const InGame::Head::PlayerHead* head = runner->CurrHead();
    if (head && !head->IsDestroy()) view.headLevel = head->TotalLevel();
  }
  // Beaten and passed enemies no longer take part.
  ForEachLive(census.enemies, [&view](const auto& enemy) {
    if (enemy.IsDead() || enemy.IsChangeAlpha()) return;
    const Engine::Vector3 p = enemy.GetTransform()->Position();
    view.enemies.push_back({p.x, p.z, enemy.LevelNum() - enemy.DecreaseNum(),
                            enemy.IsStrongEnemy(), enemy.LevelNum()});
  });
  ForEachLive(census.gates, [&view](const auto& gate) {
    const Engine::Vector3 p = gate.GetTransform()->Position();
    view.gates.push_back({p.x, p.z, gate.GetGateType(), gate.ScaleUpValue()});
  });
  ForEachLive(census.hurdles, [&view](const auto& hurdle) {
    if (hurdle.IsUsed()) return;
    const Engine::Vector3 p = hurdle.GetTransform()->Position();
    view.obstacles.push_back({p.x, p.z, HalfWidth(hurdle, view.trackHalfWidth),
                              Brain::ObstacleKind::Hurdle, hurdle.LevelNum()});
  });
  ForEachLive(census.bars, [&view](const auto& bar) {
    const Engine::Vector3 p = bar.GetTransform()->Position();
    view.obstacles.push_back(
        {p.x, p.z, HalfWidth(bar, view.trackHalfWidth), Brain::ObstacleKind::Bar, 0});
  });
  ForEachLive(census.bridges, [&view](const auto& bridge) {
    const Engine::Vector3 p = bridge.GetTransform()->Position();
    view.bridges.push_back({p.x, p.z, bridge.LevelNum()});
  });
  view.atEndLevel = EndBlocks().armed;
  ForEachLive(census.items, [&view](const auto& item) {
    if (item.IsUsed()) return;
    const Engine::Vector3 p = item.GetTransform()->Position();
    view.pickups.push_back({p.x, p.z, item.ScaleUpValue()});
  });
}

namespace {

// The rectangle of the first button on an active object at or below `t`, in the order of
// a walk of the tree; no list is made, as this is asked every frame the panel shows.
const Engine::RectTransform* FirstButton(const Engine::Transform& t) {
  const Engine::GameObject& go = *t.GetGameObject();
  if (!go.ActiveInHierarchy()) return nullptr;
  if (go.GetComponent<Engine::Button>())
    if (const auto* rect = go.GetComponent<Engine::RectTransform>()) return rect;
  for (int i = 0; i < t.ChildCount(); ++i)
    if (const Engine::RectTransform* rect = FirstButton(*t.GetChild(i))) return rect;
  return nullptr;
}

}  // namespace

bool AutoplayWorld::SuccessButton(Engine::Vector2& screenPoint) {
  Stage* stage = LiveStage();
  if (!stage) return false;
  bool found = false;
  ForEachLive(Census(*stage).uis, [&](const InGame::UI::StageUI& ui) {
    const Engine::RectTransform* panel = ui.SucceedPanel();
    if (found || !panel || !panel->GetGameObject()->ActiveInHierarchy()) return;
    if (const Engine::RectTransform* rect = FirstButton(*panel->GetTransform())) {
      screenPoint = rect->ScreenRect().Center();
      found = true;
    }
  });
  return found;
}

}  // namespace Zephlor::Autoplay
