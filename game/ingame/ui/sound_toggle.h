#pragma once
// The stage interface's sound switch: one tap turns the music and the effects off
// together, the next turns both on again; its icon shows which. The switches are the
// audio manager's two mute settings, so the choice outlasts the run. A button wires its
// click to the method "Toggle".

#include <string>

#include "engine/core/type_info.h"
#include "engine/ui/image.h"
#include "game/common/behaviour_base.h"

namespace Zephlor::InGame::UI {

class SoundToggle : public Common::BehaviourBase {
 public:
  static void Reflect(Engine::TypeBuilder<SoundToggle>& t);

  // Sound is on while either the music or the effects are.
  static bool IsSoundOn();
  // Mutes both when sound is on, else unmutes both; the game's own effects follow at once.
  void Toggle();

  void Start() override;

 private:
  void ShowState();

  Engine::Ref<Engine::Image> _icon;
  std::string _onSprite = "sprites/ui/sound_on";
  std::string _offSprite = "sprites/ui/sound_off";
};

}  // namespace Zephlor::InGame::UI
