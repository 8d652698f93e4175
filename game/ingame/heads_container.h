#pragma once
// Collects the heads the runner has let go of (thrown, missed, end-thrown). The list
// keeps weak handles: a missed head destroys itself two seconds later and simply reads
// as gone here.

#include <vector>

#include "engine/core/type_info.h"
#include "game/common/behaviour_base.h"

namespace Zephlor::InGame {

namespace Head {
class PlayerHead;
}

class HeadsContainer : public Common::BehaviourBase {
 public:
  static void Reflect(Engine::TypeBuilder<HeadsContainer>& t);

  void Awake() override;

  // Takes the head under the container (world pose kept, rotation cleared).
  void AddHead(Head::PlayerHead* head);
  // Destroys every live head of the list, then empties it.
  void ClearHeads();
  // True when `target` projects outside the main camera's picture.
  bool CheckViewOut(Engine::Transform* target) const;

  // Released heads that are still alive (each counted once).
  int AliveCount() const;
  std::size_t Count() const { return _headList.size(); }

 private:
  std::vector<Engine::Ref<Head::PlayerHead>> _headList;
};

}  // namespace Zephlor::InGame
