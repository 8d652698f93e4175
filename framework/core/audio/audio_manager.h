#pragma once
// The framework's sound player: one music (BGM) channel, a fixed pool of effect (SFX)
// channels handed out in rotation, a cache of clips by resource path, a registry of
// plays to stop them by key, 3D placement of effects, and a listener that can follow a
// target. A singleton component that builds its own objects on first use
// ("AudioManager" with "Listener", "BGM" and "SFXPool" holding SFX_00 …) and survives
// scene loads. Every operation is static; apart from Init and the mute getters each one
// first takes the instance, making it with Init(64, 64, 32) when there is none.
//
//   AudioManager::PlaySFX("sounds/gate_up");
//   AudioManager::PlayBGMList(std::vector<std::string>{"sounds/bgm_01", "sounds/bgm_02"});

#include <array>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/transform.h"
#include "engine/math/math_types.h"
#include "framework/core/audio/audio_play_info.h"
#include "framework/core/audio/audio_play_list.h"
#include "framework/core/audio/cache_audio.h"
#include "framework/core/audio/play_option_3d.h"

namespace Quillfen::Core::Audio {

class AudioManager final : public Engine::Component {
 public:
  using ClipRef = std::shared_ptr<const Engine::AudioClip>;

  // ---- set-up ----
  // Builds the manager once; later calls change nothing, whatever their numbers.
  static void Init(int sfxPoolingCount = 64, int autoClearCondition = 64,
                   int autoClearTargetCount = 32);

  // ---- mute settings (stored preferences "IsMuteBGM" and "IsMuteSFX", saved at once) ----
  static bool IsMuteBGM();
  static void SetIsMuteBGM(bool mute);
  static bool IsMuteSFX();
  static void SetIsMuteSFX(bool mute);

  // ---- music ----
  static bool IsPlayingBGM();
  // Ends a running music list and stops the music channel, then plays the clip from the
  // start (after `delay` seconds). `force` matters only to a channel that still plays,
  // which the stop has already ended.
  static AudioPlayInfo PlayBGM(std::string_view resourcePath, float volume = 1, float pitch = 1,
                               bool loop = true, float delay = 0, bool force = false);
  static AudioPlayInfo PlayBGM(const ClipRef& clip, float volume = 1, float pitch = 1,
                               bool loop = true, float delay = 0, bool force = false);
  // Plays the clips one after another (over and over when `loop`).
  static AudioPlayInfo PlayBGMList(std::span<const std::string> resourcePath, float volume = 1,
                                   float pitch = 1, bool loop = true);
  static void StopBGMList();

  // ---- effects ----
  static AudioPlayInfo PlaySFX(std::string_view resourcePath, float volume = 1, float pitch = 1,
                               bool loop = false, float delay = 0,
                               const PlayOption3D& option3D = PlayOption3D::Empty);
  static AudioPlayInfo PlaySFX(const AudioPlayKey& key, std::string_view resourcePath,
                               float volume = 1, float pitch = 1, bool loop = false,
                               float delay = 0, const PlayOption3D& option3D = PlayOption3D::Empty);
  static AudioPlayInfo PlaySFX(const ClipRef& clip, float volume = 1, float pitch = 1,
                               bool loop = false, float delay = 0,
                               const PlayOption3D& option3D = PlayOption3D::Empty);
  static AudioPlayInfo PlaySFX(const AudioPlayKey& key, const ClipRef& clip, float volume = 1,
                               float pitch = 1, bool loop = false, float delay = 0,
                               const PlayOption3D& option3D = PlayOption3D::Empty);

  // ---- stopping ----
  static void StopAudio_All();
  static void StopAudio_TargetKey(const AudioPlayKey& key);
  static void StopAudio_PlayInfo(AudioPlayInfo info);

  // ---- cache ----
  static bool CacheAudio(std::string_view resourcePath, bool preloadData);
  // Stops every registered play, then empties the cache.
  static void ClearAudio_All();
  static void ClearAudio_BasedOnPriority(int targetRemaingCount);

  // ---- listener ----
  // Moves the listener; a running follow moves it again next frame.
  static void SetListener_Position(Engine::Vector3 worldPosition);
  // Follows `target` with the listener every frame, from this one, until either is gone.
  static void SetListener_AutoPositioning(Engine::Transform* target);

  // ---- looking in (state dumps, tests) ----
  // The instance if there is one; never makes it.
  static AudioManager* Current() { return _instance.Get(); }
  Engine::AudioSource* BGM() const { return _bgm.Get(); }
  Engine::AudioListener* Listener() const { return _listener.Get(); }
  const std::vector<Engine::Ref<Engine::AudioSource>>& SFXPool() const { return _sfxPool; }
  const Audio::CacheAudio& Cache() const { return *_cachedAudio; }
  const AudioPlayList& PlayList() const { return _playList; }
  int LastPlayedIndex() const { return _lastPlayedIndex; }
  bool IsPlayingBGMList() const { return static_cast<bool>(_coroutinePlayBGMList); }
  bool IsFollowingListener() const { return static_cast<bool>(_coroutineListenerAutoPositioning); }
  // The music list's misses in a row (entries that found no channel).
  int BGMListMissCount() const { return _bgmListMissCount; }
  // Effect channels playing or waiting out a delay.
  int ChannelsInUse() const;
  // The last effects started (oldest first): the frame and the clip's name.
  struct EffectPlay {
    long long frame;
    std::string clip;
  };
  std::vector<EffectPlay> RecentEffects() const;

 private:
  static AudioManager* Instance();

  void OnInit(int sfxPoolingCount, int autoClearCondition, int autoClearTargetCount);
  AudioPlayInfo OnPlayBGM(std::string_view resourcePath, float volume, float pitch, bool loop,
                          float delay, bool force);
  AudioPlayInfo OnPlayBGM(const ClipRef& clip, float volume, float pitch, bool loop, float delay,
                          bool force);
  AudioPlayInfo OnPlayBGMList(std::span<const std::string> paths, float volume, float pitch,
                              bool loop);
  void OnStopBGMList();
  AudioPlayInfo OnPlaySFX(const AudioPlayKey& key, std::string_view resourcePath, float volume,
                          float pitch, bool loop, float delay, const PlayOption3D& option3D);
  AudioPlayInfo OnPlaySFX(const AudioPlayKey& key, const ClipRef& clip, float volume, float pitch,
                          bool loop, float delay, const PlayOption3D& option3D);
  void OnSetListener_Position(Engine::Vector3 worldPosition);
  void OnSetListener_AutoPositioning(Engine::Transform* target);

  Engine::AudioSource* OnPlayBGM_Internal(const ClipRef& clip, float volume, float pitch,
                                          bool loop, float delay, bool force);
  Engine::AudioSource* OnPlaySFX_Internal(const ClipRef& clip, float volume, float pitch,
                                          bool loop, float delay, const PlayOption3D& option3D);
  Engine::AudioSource* GetSource(bool isBGM);
  AudioPlayInfo GeneratePlayInfo(const AudioPlayKey& key, Engine::AudioSource* source,
                                 float delay);
  void SetMute(bool isBGM, bool mute);
  void NoteEffect(const ClipRef& clip);

  Engine::Routine CoroutinePlayBGMList(std::vector<ClipRef> clips, float volume, float pitch,
                                       bool loop);
  Engine::Routine CoroutineListener_AutoPositioning(Engine::Ref<Engine::Transform> target);

  static inline Engine::Ref<AudioManager> _instance;

  Engine::Ref<Engine::AudioListener> _listener;
  Engine::Ref<Engine::AudioSource> _bgm;
  std::vector<Engine::Ref<Engine::AudioSource>> _sfxPool;
  std::unique_ptr<Audio::CacheAudio> _cachedAudio;
  AudioPlayList _playList;
  Engine::RoutineHandle _coroutinePlayBGMList;
  Engine::RoutineHandle _coroutineListenerAutoPositioning;
  int _lastPlayedIndex = -1;
  int _bgmListMissCount = 0;

  // A ring of the last effect plays, for the state dump: fixed size, no allocation.
  static constexpr std::size_t kRecentEffects = 32;
  struct RecentEffect {
    long long frame = -1;
    std::weak_ptr<const Engine::AudioClip> clip;
  };
  std::array<RecentEffect, kRecentEffects> _recent{};
  std::size_t _recentNext = 0;
};

}  // namespace Quillfen::Core::Audio
