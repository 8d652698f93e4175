#pragma once
// A pick-up that raises the runner's base level (B_Base) or level limit (C_Limit) when
// the runner's body reaches it; in the other mechanic types it only disappears. Fallen
// enemies drop them too.

#include <string>

#include "engine/core/instance_list.h"
#include "engine/render/text_mesh.h"
#include "game/ingame/item/item_base.h"

namespace Zephlor::InGame::Item {

class ScaleUpItem : public ItemBase {
 public:
  // Listed, so that what watches the stage finds it without walking the stage.
  ScaleUpItem() { Engine::InstanceList<ScaleUpItem>::Add(this); }
  static void Reflect(Engine::TypeBuilder<ScaleUpItem>& t);

  int ScaleUpValue() const { return _scaleUpValue; }
  void SetScaleUpValue(int value);
  bool IsUsed() const { return _isUsed; }

 protected:
  void Init() override;
  void OnCollisionPlayer(Player::PlayerController& player) override;

 private:
  // Shows the gain on the label, or hides it in a type where pick-ups raise nothing.
  void ShowValue();

  Engine::Ref<Engine::TextMesh> _text;  // the gain, on the ball's front
  int _scaleUpValue = 0;
  std::string _takeSound = "sounds/pickup";  // played when the runner takes it
  bool _isUsed = false;
};

}  // namespace Zephlor::InGame::Item
