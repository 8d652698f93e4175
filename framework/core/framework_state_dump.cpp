/*
 * Hands Engine::StateDump two named callbacks, one for audio and one for analytics, which read the
 * current values when they are called. Unregister must use the same two names as Register.
 */
#include "framework/core/framework_state_dump.h"

#include "engine/core/state_dump.h"
#include "framework/core/analytics.h"
#include "framework/core/audio/audio_manager.h"

namespace Quillfen::Core {
namespace {

Engine::Json AudioSection() {
  using Audio::AudioManager;
  Engine::Json j = Engine::Json::object();
  const AudioManager* manager = AudioManager::Current();
  // Without a manager bgm is null too, which lets the later lines fall back to 0, null or false.
  const Engine::AudioSource* bgm = manager ? manager->BGM() : nullptr;
  j["channels"] = manager ? manager->SFXPool().size() : 0;
  j["channelsInUse"] = manager ? manager->ChannelsInUse() : 0;
  j["cacheSize"] = manager ? manager->Cache().Count() : 0;
  // A clip name is given only while the channel plays and has a clip; a stopped channel gives
  // null.
  j["music"] = bgm && bgm->IsPlaying() && bgm->Clip() ? Engine::Json(bgm->Clip()->Name())
                                                      : Engine::Json(nullptr);
  j["musicList"] = manager && manager->IsPlayingBGMList();
  // The mute flags are static, so they are read even without a manager.
  j["muteBGM"] = AudioManager::IsMuteBGM();
  j["muteSFX"] = AudioManager::IsMuteSFX();
  // Created as an array first, so the section holds [] and not null when there are no effects.
  Engine::Json effects = Engine::Json::array();
  if (manager)
    for (const auto& play : manager->RecentEffects())
      effects.push_back({{"frame", play.frame}, {"clip", play.clip}});
  j["recentEffects"] = std::move(effects);
  return j;
}

}  // namespace

void FrameworkStateDump::Register() {
  Engine::StateDump::Register("audio", AudioSection);
  Engine::StateDump::Register("analytics", [] {
    return Engine::Json{{"sent", Analytics::SentCount()},
                          {"dropped", Analytics::DroppedCount()}};
  });
}

void FrameworkStateDump::Unregister() {
  Engine::StateDump::Unregister("audio");
  Engine::StateDump::Unregister("analytics");
}

}  // namespace Quillfen::Core
