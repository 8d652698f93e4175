#pragma once
// One numbered block of the end row. Armed when the end level starts, it either breaks
// under a head that can pay its cost, which then rolls on, or stops the head.

#include <string>

#include "engine/physics/collider.h"
#include "engine/render/text_mesh.h"
#include "game/ingame/item/item_base.h"

namespace Zephlor::InGame::EndLevel {

class EndLevelBlock : public Item::ItemBase {
 public:
  static void Reflect(Engine::TypeBuilder<EndLevelBlock>& t);

  // Arms the block: its collider goes on.
  void OnStartEndLevel();

  int TextLevel() const { return _textLevel; }
  int LevelNum() const { return _levelNum; }
  // Broken blocks are deactivated.
  bool IsBroken() const;
  // The end level has started: the block's collider is on.
  bool IsArmed() const;

 protected:
  void Init() override;
  void OnCollisionHead(Head::PlayerHead& head) override;

 private:
  Engine::Ref<Engine::TextMesh> _text;
  Engine::Ref<Engine::Collider> _collider;
  int _textLevel = 0;
  int _levelNum = 0;
  std::string _breakSound = "sounds/end_block";  // played when the block breaks
};

}  // namespace Zephlor::InGame::EndLevel
