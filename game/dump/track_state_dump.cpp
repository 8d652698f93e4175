/*
 * Builds the "items" and "endBlocks" sections by visiting the roots that are not being destroyed.
 * Items come from the records kept under each root, end blocks from the block list of each end
 * zone. Neither builder keeps anything between calls.
 */
#include "game/dump/track_state_dump.h"

#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/json.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/state_dump.h"
#include "game/ingame/endlevel/end_level_block.h"
#include "game/ingame/endlevel/end_level_controller.h"
#include "game/ingame/item/item_base.h"

namespace Zephlor::Dump {

namespace EndLevel = InGame::EndLevel;
namespace Item = InGame::Item;
namespace {

using Json = Engine::Json;

// Both sections go through this walk, so they agree on which roots count as live and list them in
// the same order.
template <class Visit>
void ForEachLiveRoot(Visit visit) {
  for (Engine::Scene* scene : Engine::SceneManager::LoadedScenes())
    for (Engine::GameObject* root : scene->RootObjects())
      if (!root->IsDestroying()) visit(*root);
}

Json Items() {
  Json items = Json::array();
  ForEachLiveRoot([&items](const Engine::GameObject& root) {
    for (const Item::ItemBase::Record& r : Item::ItemBase::RecordsUnder(root)) {
      // The end blocks have a section of their own.
      if (r.kind == "EndLevelBlock") continue;
      // The record remains after its item has been destroyed: Get() then gives null, and the entry
      // keeps its kind with "present" false. An item that is merely deactivated, or has an
      // inactive parent, also reads as not present.
      const Item::ItemBase* item = r.item.Get();
      const bool present = item && !item->GetGameObject()->IsDestroying() &&
                           item->GetGameObject()->ActiveInHierarchy();
      items.push_back({{"kind", r.kind}, {"present", present}});
    }
  });
  return items;
}

Json EndBlocks() {
  Json blocks = Json::array();
  std::vector<EndLevel::EndLevelController*> zones;
  ForEachLiveRoot([&](const Engine::GameObject& root) {
    zones.clear();
    // End zones on inactive objects are included. A block whose reference has gone null is left
    // out below, while a broken one that still exists stays listed.
    root.GetComponentsInChildren(zones, true);
    for (const EndLevel::EndLevelController* zone : zones)
      for (const auto& ref : zone->BlockList())
        if (const EndLevel::EndLevelBlock* block = ref.Get())
          blocks.push_back({{"level", block->LevelNum()}, {"broken", block->IsBroken()}});
  });
  return blocks;
}

}  // namespace

void TrackStateDump::Register() {
  Engine::StateDump::Register("items", Items);
  Engine::StateDump::Register("endBlocks", EndBlocks);
}

void TrackStateDump::Unregister() {
  Engine::StateDump::Unregister("items");
  Engine::StateDump::Unregister("endBlocks");
}

}  // namespace Zephlor::Dump
