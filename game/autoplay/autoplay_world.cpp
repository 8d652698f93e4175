#include "game/autoplay/autoplay_world.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/game_object.h"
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

// What the live stage holds, read in one walk of the whole stage and kept for a few
// frames: the walk is most of what the player costs, and a stage's things are built with
// it. Handles, so a thing destroyed or hidden meanwhile reads as gone; a thing made
// meanwhile (a drop) is seen at the next walk, a quarter of a second later at most.
constexpr long long kCensusFrames = 15;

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
};

template <class T>
void Keep(std::vector<Engine::Ref<T>>& kept, const std::vector<T*>& found) {
  kept.assign(found.begin(), found.end());
}

const StageCensus& Census(Stage& stage) {
  static StageCensus census;
  Engine::GameObject* root = stage.GetGameObject();
  const long long frame = Engine::Time::FrameCount();
  if (census.root.Get() == root && census.frame >= 0 && frame >= census.frame &&
      frame - census.frame < kCensusFrames)
    return census;
  std::vector<InGame::Player::PlayerController*> runners;
  std::vector<InGame::Enemy::EnemyController*> enemies;
  std::vector<InGame::Item::MultiplyingGate*> gates;
  std::vector<InGame::Obstacle::MinusHurdleObstacle*> hurdles;
  std::vector<InGame::Obstacle::HeadOutObstacle*> bars;
  std::vector<InGame::Obstacle::BridgeObstacle*> bridges;
  std::vector<InGame::Item::ScaleUpItem*> items;
  std::vector<InGame::UI::StageUI*> uis;
  std::vector<InGame::EndLevel::EndLevelController*> endZones;
  root->GetComponentsInChildren(false, runners, enemies, gates, hurdles, bars, bridges, items, uis,
                                endZones);
  census.frame = frame;
  census.root = root;
  Keep(census.runners, runners);
  Keep(census.enemies, enemies);
  Keep(census.gates, gates);
  Keep(census.hurdles, hurdles);
  Keep(census.bars, bars);
  Keep(census.bridges, bridges);
  Keep(census.items, items);
  Keep(census.uis, uis);
  Keep(census.endZones, endZones);
  return census;
}

// The census's things that are still there, shown and not on their way out.
template <class T>
std::vector<T*> Live(const std::vector<Engine::Ref<T>>& kept) {
  std::vector<T*> found;
  for (const auto& ref : kept) {
    T* c = ref.Get();
    if (c && !c->GetGameObject()->IsDestroying() && c->GetGameObject()->ActiveInHierarchy())
      found.push_back(c);
  }
  return found;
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
  return stage ? static_cast<int>(Live(Census(*stage).enemies).size()) : 0;
}

int AutoplayWorld::EnemiesBeaten() {
  Stage* stage = LiveStage();
  if (!stage) return 0;
  const auto enemies = Live(Census(*stage).enemies);
  return static_cast<int>(
      std::count_if(enemies.begin(), enemies.end(), [](const auto* e) { return e->IsDead(); }));
}

AutoplayWorld::EndBlockCount AutoplayWorld::EndBlocks() {
  EndBlockCount count;
  Stage* stage = LiveStage();
  if (!stage) return count;
  for (const auto* zone : Live(Census(*stage).endZones))
    for (const auto& ref : zone->BlockList())
      if (const InGame::EndLevel::EndLevelBlock* block = ref.Get()) {
        ++count.blocks;
        if (block->IsBroken()) ++count.broken;
        if (block->IsArmed()) count.armed = true;
      }
  return count;
}

void AutoplayWorld::Read(AutoplayBrain::View& view) {
  using Brain = AutoplayBrain;
  const bool started = view.started;
  view = Brain::View{};
  view.started = started;
  view.trackHalfWidth = InGame::Player::PlayerController::MAX_SWERVE_DIST;
  view.mechanic = InGame::MechanicRules::Active().Type();
  view.time = Engine::Time::GetTime();
  Stage* stage = LiveStage();
  if (!stage) return;

  const StageCensus& census = Census(*stage);
  const auto runners = Live(census.runners);
  if (!runners.empty()) {
    const InGame::Player::PlayerController* runner = runners.front();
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
  for (const auto* enemy : Live(census.enemies)) {
    if (enemy->IsDead() || enemy->IsChangeAlpha()) continue;
    const Engine::Vector3 p = enemy->GetTransform()->Position();
    view.enemies.push_back({p.x, p.z, enemy->LevelNum() - enemy->DecreaseNum(),
                            enemy->IsStrongEnemy(), enemy->LevelNum()});
  }
  for (const auto* gate : Live(census.gates)) {
    const Engine::Vector3 p = gate->GetTransform()->Position();
    view.gates.push_back({p.x, p.z, gate->GetGateType(), gate->ScaleUpValue()});
  }
  for (const auto* hurdle : Live(census.hurdles)) {
    if (hurdle->IsUsed()) continue;
    const Engine::Vector3 p = hurdle->GetTransform()->Position();
    view.obstacles.push_back({p.x, p.z, HalfWidth(*hurdle, view.trackHalfWidth),
                              Brain::ObstacleKind::Hurdle, hurdle->LevelNum()});
  }
  for (const auto* bar : Live(census.bars)) {
    const Engine::Vector3 p = bar->GetTransform()->Position();
    view.obstacles.push_back(
        {p.x, p.z, HalfWidth(*bar, view.trackHalfWidth), Brain::ObstacleKind::Bar, 0});
  }
  for (const auto* bridge : Live(census.bridges)) {
    const Engine::Vector3 p = bridge->GetTransform()->Position();
    view.bridges.push_back({p.x, p.z, bridge->LevelNum()});
  }
  view.atEndLevel = EndBlocks().armed;
  for (const auto* item : Live(census.items)) {
    if (item->IsUsed()) continue;
    const Engine::Vector3 p = item->GetTransform()->Position();
    view.pickups.push_back({p.x, p.z, item->ScaleUpValue()});
  }
}

bool AutoplayWorld::SuccessButton(Engine::Vector2& screenPoint) {
  Stage* stage = LiveStage();
  if (!stage) return false;
  for (const InGame::UI::StageUI* ui : Live(Census(*stage).uis)) {
    const Engine::RectTransform* panel = ui->SucceedPanel();
    if (!panel || !panel->GetGameObject()->ActiveInHierarchy()) continue;
    std::vector<Engine::Button*> buttons;
    panel->GetGameObject()->GetComponentsInChildren(buttons, false);
    for (const Engine::Button* button : buttons) {
      const auto* rect = button->GetGameObject()->GetComponent<Engine::RectTransform>();
      if (!rect) continue;
      screenPoint = rect->ScreenRect().Center();
      return true;
    }
  }
  return false;
}

}  // namespace Zephlor::Autoplay
