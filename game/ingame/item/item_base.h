#pragma once
// The base of everything on the track that reacts when the runner or its head touches
// it. It tells the runner's body from a head by layer and hands the contact to the
// kind's own handler; each kind guards against repeats itself.

#include <string>
#include <vector>

#include "engine/core/type_info.h"
#include "game/common/behaviour_base.h"
#include "game/common/stage_parts.h"

namespace Zephlor::InGame::Player {
class PlayerController;
}
namespace Zephlor::InGame::Head {
class PlayerHead;
}

namespace Zephlor::InGame::Item {

class ItemBase : public Common::BehaviourBase, public Common::IStageItem {
 public:
  // An item that has been set up, for the state dump: its kind outlives the item.
  struct Record {
    std::string kind;
    Engine::Ref<ItemBase> item;
    Engine::Ref<Engine::GameObject> root;  // the top object of the stage it stands in
  };

  static void Reflect(Engine::TypeBuilder<ItemBase>& t);

  // Looks the layers up by name, then runs the kind's own set-up.
  void Init_() override;
  // True once Init_ has run: until then no contact reaches the kind.
  bool IsInit() const { return _isInit; }
  // The items set up so far under the top object `root`, in set-up order.
  static std::vector<Record> RecordsUnder(const Engine::GameObject& root);

  void OnTriggerEnter(Engine::Collider& other) override;

 protected:
  virtual void Init() = 0;
  // The runner's body touched the item.
  virtual void OnCollisionPlayer(Player::PlayerController& player);
  // A head's obstacle collider touched the item.
  virtual void OnCollisionHead(Head::PlayerHead& head);

 private:
  static std::vector<Record>& Records();

  int _playerLayer = -1;
  int _headLayer = -1;
  bool _isInit = false;
};

}  // namespace Zephlor::InGame::Item
