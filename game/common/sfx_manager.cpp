/*
 * Plays, stops, re-pitches and mutes sound effects by key, through the audio sources of one shared
 * copy of a template. The calls that take a key look it up with Entry, which logs and refuses a
 * key it can't serve, and they then do nothing. Playing a pitched entry starts a watch routine
 * unless one runs; later plays only raise IsPlay, which the watch takes down as it restarts its
 * count. CheckPitching keeps this to one watch per entry.
 */
#include "game/common/sfx_manager.h"

#include <string>

#include "engine/assets/template.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "framework/core/audio/audio_manager.h"
#include "game/common/instantiate_as.h"

namespace Zephlor::Common {

// CheckPitching and IsPlay are left out because they are the state of a running watch, not
// template data.
void SfxManager::AudioData::Reflect(Engine::StructBuilder<AudioData>& t) {
  t.Field("_audioSource", &AudioData::_audioSource);
  t.Field("IsPitch", &AudioData::IsPitch);
}

void SfxManager::Reflect(Engine::TypeBuilder<SfxManager>& t) {
  t.Field("_audioList", &SfxManager::_audioList);
  t.Field("_pitchResetTime", &SfxManager::_pitchResetTime);
}
ENGINE_REGISTER_COMPONENT(SfxManager);

SfxManager* SfxManager::Instance() {
  if (!_instance) Init();
  return _instance.Get();
}

void SfxManager::Init() {
  if (SfxManager* old = _instance.Get()) Engine::Destroy(old->GetGameObject());
  _instance.Reset();
  const auto origin = Engine::Template::Load("SfxManager");
  SfxManager* manager = origin ? InstantiateAs<SfxManager>(*origin) : nullptr;
  if (!manager) {
    // _instance stays empty here, so a later Instance() call tries the template again.
    Engine::Debug::LogWarning("[SfxManager - Init] origin 로드 안됨.");
    return;
  }
  _instance = manager;
  manager->ApplyMute();
}

void SfxManager::ApplyMute() {
  const bool mute = Quillfen::Core::Audio::AudioManager::IsMuteSFX();
  for (const AudioData& data : _audioList)
    if (Engine::AudioSource* source = data.AudioSource()) source->SetMute(mute);
}

// The pointer returned goes into _audioList and holds only while the list is not resized. With
// four entries, keys -1 and 4 are both refused.
SfxManager::AudioData* SfxManager::Entry(SoundKey key, const char* operation) {
  const auto index = static_cast<std::size_t>(key);
  if (static_cast<int>(key) < 0 || index >= _audioList.size()) {
    Engine::Debug::LogWarning(std::string("[SfxManager - ") + operation + "] " +
                              std::to_string(static_cast<int>(key)) +
                              " 번 키의 오디오 데이터가 없습니다.");
    return nullptr;
  }
  AudioData& data = _audioList[index];
  if (!data.AudioSource()) {
    Engine::Debug::LogWarning(std::string("[SfxManager - ") + operation + "] " +
                              Engine::EnumName(key) + " 의 audioSource 가 널입니다.");
    return nullptr;
  }
  return &data;
}

void SfxManager::PlaySound(SoundKey key) {
  AudioData* data = Entry(key, "PlaySound");
  if (!data) return;
  data->AudioSource()->SetMute(Quillfen::Core::Audio::AudioManager::IsMuteSFX());
  data->AudioSource()->Play();
  data->IsPlay = true;
  if (data->IsPitch && !data->CheckPitching)
    StartCoroutine(Co_PitchCheck(static_cast<std::size_t>(key)));
}

void SfxManager::StopSound(SoundKey key) {
  if (AudioData* data = Entry(key, "StopSound")) data->AudioSource()->Stop();
}

// Steps add up: from 1.0, two calls with 0.1 give about 1.2. Only the watch puts the pitch back,
// so on an entry without IsPitch the change stays.
void SfxManager::SetSoundPitch(SoundKey key, float factor) {
  if (AudioData* data = Entry(key, "SetSoundPitch"))
    data->AudioSource()->SetPitch(data->AudioSource()->Pitch() + factor);
}

Engine::Routine SfxManager::Co_PitchCheck(std::size_t index) {
  // The list is fixed once the copy is made, so the index stays valid for the routine,
  // which stops with this component.
  _audioList[index].IsPlay = false;
  _audioList[index].CheckPitching = true;
  double elapsed = 0;
  while (true) {
    AudioData& data = _audioList[index];
    // Sums of frame times fall a hair short of round figures (42 × 1/60 < 0.7).
    if (elapsed + Engine::Time::kEpsilon >= _pitchResetTime) {
      data.CheckPitching = false;
      if (Engine::AudioSource* source = data.AudioSource()) source->SetPitch(DEFAULT_PITCH_VALUE);
      co_return;
    }
    elapsed += Engine::Time::DeltaTime();
    // A play since the last pass discards the time gathered: if a replay is noticed at 0.5 s of
    // 0.7 s, the count starts again from 0.
    if (data.IsPlay) {
      elapsed = 0;
      data.IsPlay = false;
    }
    co_await Engine::NextFrame{};
  }
}

}  // namespace Zephlor::Common
