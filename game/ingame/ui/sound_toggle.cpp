/*
 * Switches music and effects as one: Toggle derives a single mute value from the audio manager's
 * two settings, writes it to both, and then redraws the icon from those settings, so no copy of
 * the state is kept here.
 */
#include "game/ingame/ui/sound_toggle.h"

#include "engine/core/type_registry.h"
#include "framework/core/audio/audio_manager.h"
#include "game/common/sfx_manager.h"

namespace Zephlor::InGame::UI {

using Quillfen::Core::Audio::AudioManager;

void SoundToggle::Reflect(Engine::TypeBuilder<SoundToggle>& t) {
  t.Field("_icon", &SoundToggle::_icon);
  t.Field("_onSprite", &SoundToggle::_onSprite);
  t.Field("_offSprite", &SoundToggle::_offSprite);
  t.Method("Toggle", &SoundToggle::Toggle);
}
ENGINE_REGISTER_COMPONENT(SoundToggle);

bool SoundToggle::IsSoundOn() { return !AudioManager::IsMuteBGM() || !AudioManager::IsMuteSFX(); }

void SoundToggle::Start() { ShowState(); }

void SoundToggle::Toggle() {
  // Read once, before either setter: muting the music can change what IsSoundOn returns, and the
  // two settings would then part.
  const bool mute = IsSoundOn();
  AudioManager::SetIsMuteBGM(mute);
  AudioManager::SetIsMuteSFX(mute);
  if (Common::SfxManager* sfx = Common::SfxManager::Instance()) sfx->ApplyMute();
  ShowState();
}

void SoundToggle::ShowState() {
  if (Engine::Image* icon = _icon.Get()) icon->SetSprite(IsSoundOn() ? _onSprite : _offSprite);
}

}  // namespace Zephlor::InGame::UI
