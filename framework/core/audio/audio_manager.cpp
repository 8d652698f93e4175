/*
 * Plays music on one dedicated channel and effects on a fixed pool of channels, all under one
 * object that survives scene loads. Static calls such as PlayBGM and PlaySFX go to a single
 * manager, which Instance() builds on first need. A play by path takes its clip from the cache,
 * starts it through an _Internal method, chains the channel to the cache entry and records the
 * play in the play list that the stop calls use. Two routines run beside this: one steps through a
 * music list, the other keeps the listener on a target.
 */
#include "framework/core/audio/audio_manager.h"

#include <fmt/format.h>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/player_prefs.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"

namespace Quillfen::Core::Audio {
namespace {

// The mute switches are read and written under these names; under a renamed key a player's stored
// mute would read as 0, sound on.
constexpr std::string_view kMuteBGMKey = "IsMuteBGM";
constexpr std::string_view kMuteSFXKey = "IsMuteSFX";

void StoreFlag(std::string_view key, bool on) {
  Engine::PlayerPrefs::SetInt(key, on ? 1 : 0);
  // Saved at once: a game killed later still remembers the switch.
  Engine::PlayerPrefs::Save();
}

}  // namespace

// ---- set-up ----

void AudioManager::Init(int sfxPoolingCount, int autoClearCondition, int autoClearTargetCount) {
  // The first call wins: later calls are ignored together with their sizes.
  if (_instance) return;
  Engine::GameObject* object = Engine::GameObject::Create("AudioManager");
  AudioManager* manager = object->AddComponent<AudioManager>();
  // Assigned before OnInit, so anything during set-up that asks for Instance() gets this manager
  // and does not build another.
  _instance = manager;
  manager->OnInit(sfxPoolingCount, autoClearCondition, autoClearTargetCount);
  Engine::DontDestroyOnLoad(object);
}

AudioManager* AudioManager::Instance() {
  if (AudioManager* manager = _instance.Get()) return manager;
  // The same sizes as the start-up routine passes, so it makes no difference whether that step or
  // an early sound comes first.
  Init(64, 64, 32);
  return _instance.Get();
}

void AudioManager::OnInit(int sfxPoolingCount, int autoClearCondition, int autoClearTargetCount) {
  Engine::Transform* root = GetTransform();
  _listener = Engine::GameObject::Create("Listener", root)->AddComponent<Engine::AudioListener>();

  Engine::AudioSource* bgm =
      Engine::GameObject::Create("BGM", root)->AddComponent<Engine::AudioSource>();
  bgm->SetSpatialBlend(0);
  bgm->SetPriority(200);
  bgm->SetPlayOnAwake(false);
  _bgm = bgm;

  Engine::Transform* pool = Engine::GameObject::Create("SFXPool", root)->GetTransform();
  _sfxPool.clear();
  // A negative count cast straight to size_t would ask for an enormous reservation; clamped, it
  // gives an empty pool, as the loop below runs zero times.
  _sfxPool.reserve(static_cast<std::size_t>(std::max(0, sfxPoolingCount)));
  for (int i = 0; i < sfxPoolingCount; ++i) {
    auto* source = Engine::GameObject::Create(fmt::format("SFX_{:02}", i), pool)
                       ->AddComponent<Engine::AudioSource>();
    source->SetPlayOnAwake(false);
    _sfxPool.emplace_back(source);
  }

  // The music channel and every effect channel may play one clip at once.
  _cachedAudio = std::make_unique<Audio::CacheAudio>(autoClearCondition, autoClearTargetCount,
                                                     _sfxPool.size() + 1);
  _playList = AudioPlayList{};
  // GetSource begins one past this index, so the first effect tries channel 0.
  _lastPlayedIndex = -1;

  // Applied last, because SetMute acts on the channels that exist when it is called.
  if (IsMuteBGM()) SetMute(true, true);
  if (IsMuteSFX()) SetMute(false, true);
}

// ---- mute settings ----

bool AudioManager::IsMuteBGM() { return Engine::PlayerPrefs::GetInt(kMuteBGMKey, 0) == 1; }

void AudioManager::SetIsMuteBGM(bool mute) {
  // Stored before Instance() is asked for: if that call has to build the manager, its set-up
  // already reads the new value.
  StoreFlag(kMuteBGMKey, mute);
  Instance()->SetMute(true, mute);
}

bool AudioManager::IsMuteSFX() { return Engine::PlayerPrefs::GetInt(kMuteSFXKey, 0) == 1; }

void AudioManager::SetIsMuteSFX(bool mute) {
  StoreFlag(kMuteSFXKey, mute);
  Instance()->SetMute(false, mute);
}

void AudioManager::SetMute(bool isBGM, bool mute) {
  // The play methods do not set the mute themselves, so the flag put on a channel here also holds
  // for clips started on it later.
  if (isBGM) {
    if (Engine::AudioSource* bgm = _bgm.Get()) bgm->SetMute(mute);
    return;
  }
  for (const auto& ref : _sfxPool)
    if (Engine::AudioSource* source = ref.Get()) source->SetMute(mute);
}

// ---- music ----

bool AudioManager::IsPlayingBGM() {
  const Engine::AudioSource* bgm = Instance()->_bgm.Get();
  return bgm && bgm->IsPlaying();
}

AudioPlayInfo AudioManager::PlayBGM(std::string_view resourcePath, float volume, float pitch,
                                    bool loop, float delay, bool force) {
  return Instance()->OnPlayBGM(resourcePath, volume, pitch, loop, delay, force);
}

AudioPlayInfo AudioManager::PlayBGM(const ClipRef& clip, float volume, float pitch, bool loop,
                                    float delay, bool force) {
  return Instance()->OnPlayBGM(clip, volume, pitch, loop, delay, force);
}

AudioPlayInfo AudioManager::PlayBGMList(std::span<const std::string> resourcePath, float volume,
                                        float pitch, bool loop) {
  return Instance()->OnPlayBGMList(resourcePath, volume, pitch, loop);
}

void AudioManager::StopBGMList() { Instance()->OnStopBGMList(); }

AudioPlayInfo AudioManager::OnPlayBGM(std::string_view resourcePath, float volume, float pitch,
                                      bool loop, float delay, bool force) {
  // Runs before the lookup, so a path that yields no clip ends the current music and returns an
  // empty info.
  OnStopBGMList();
  ClipInfo* info = _cachedAudio->GetClipInfo(resourcePath, false);
  if (!info) return {};
  Engine::AudioSource* channel =
      OnPlayBGM_Internal(info->Clip(), volume, pitch, loop, delay, force);
  if (!channel) return {};
  // Reached only once the channel has started, so a refused play leaves the cache entry unchained.
  info->Chain(channel);
  return GeneratePlayInfo(AudioPlayKey(), channel, delay);
}

AudioPlayInfo AudioManager::OnPlayBGM(const ClipRef& clip, float volume, float pitch, bool loop,
                                      float delay, bool force) {
  OnStopBGMList();
  // A clip handed in directly bypasses the cache: no entry is looked up and none is chained.
  Engine::AudioSource* channel = OnPlayBGM_Internal(clip, volume, pitch, loop, delay, force);
  if (!channel) return {};
  return GeneratePlayInfo(AudioPlayKey(), channel, delay);
}

Engine::AudioSource* AudioManager::OnPlayBGM_Internal(const ClipRef& clip, float volume,
                                                      float pitch, bool loop, float delay,
                                                      bool force) {
  Engine::AudioSource* channel = GetSource(true);
  if (!clip || !channel) return nullptr;
  // Volume, pitch and loop are set before the playing check, so they reach the channel even when
  // the clip already on it is left to play on and null is returned.
  channel->SetVolume(volume);
  channel->SetPitch(pitch);
  channel->SetLoop(loop);
  // A different clip always replaces the one playing. The same clip starts over only with force,
  // which the music list passes so that two equal entries in a row both play.
  if (channel->IsPlaying()) {
    if (channel->Clip() != clip || force)
      channel->Stop();
    else
      return nullptr;
  }
  channel->SetClip(clip);
  if (delay > 0)
    channel->PlayDelayed(delay);
  else
    channel->Play();
  return channel;
}

AudioPlayInfo AudioManager::OnPlayBGMList(std::span<const std::string> paths, float volume,
                                          float pitch, bool loop) {
  // Ends only the old routine, not its sound: the first clip of the new list takes over the
  // channel. If no path yields a clip, the music already playing goes on.
  if (_coroutinePlayBGMList) StopCoroutine(_coroutinePlayBGMList);
  _coroutinePlayBGMList = {};
  // The entries are gathered before the routine starts: it owns its clips from then on,
  // whatever the cache trims meanwhile.
  std::vector<ClipRef> clips;
  for (const std::string& path : paths) {
    // Empty paths and paths without a clip are dropped here, so three paths with one missing
    // become a list of two.
    if (path.empty()) continue;
    if (ClipInfo* info = _cachedAudio->GetClipInfo(path, false)) clips.push_back(info->Clip());
  }
  _coroutinePlayBGMList = StartCoroutine(CoroutinePlayBGMList(std::move(clips), volume, pitch, loop));
  // One info stands for the whole list, since its clips all play on the music channel.
  return GeneratePlayInfo(AudioPlayKey(), _bgm.Get(), 0);
}

Engine::Routine AudioManager::CoroutinePlayBGMList(std::vector<ClipRef> clips, float volume,
                                                   float pitch, bool loop) {
  const int count = static_cast<int>(clips.size());
  int index = 0;
  _bgmListMissCount = 0;
  while (index < count) {
    // The channel itself must not loop, or IsPlaying would never turn false and the list would
    // stick on this clip; repeating is done through the index.
    Engine::AudioSource* channel = OnPlayBGM_Internal(clips[static_cast<std::size_t>(index)],
                                                      volume, pitch, false, 0, true);
    ++index;
    // With two clips and loop on, the index runs 0, 1, then wraps from 2 to 0; without loop, 2
    // ends the outer while.
    if (loop && index >= count) {
      index = 0;
      _bgmListMissCount = 0;
    }
    if (channel) {
      // Held as a Ref across the frames, so a channel destroyed meanwhile ends the wait instead of
      // being read.
      const Engine::Ref<Engine::AudioSource> playing = channel;
      co_await Engine::NextFrame{};
      while (playing && playing->IsPlaying())
        co_await Engine::NextFrame{};
      co_await Engine::NextFrame{};
      continue;
    }
    // A miss does not wait for a frame, so a looping list in which nothing starts would spin here
    // and freeze the game without this count. With two such clips the count goes 1, then 0 at the
    // wrap and 1 again, then 2, which ends the routine.
    if (++_bgmListMissCount >= count) break;
  }
  // Cleared on the way out, so that a later stop does not address a routine that has ended.
  _coroutinePlayBGMList = {};
}

void AudioManager::OnStopBGMList() {
  // The routine has to end along with the sound: it takes a silent channel for a finished clip and
  // would start the next one.
  if (_coroutinePlayBGMList) StopCoroutine(_coroutinePlayBGMList);
  _coroutinePlayBGMList = {};
  if (Engine::AudioSource* bgm = _bgm.Get()) bgm->Stop();
}

// ---- effects ----

AudioPlayInfo AudioManager::PlaySFX(std::string_view resourcePath, float volume, float pitch,
                                    bool loop, float delay, const PlayOption3D& option3D) {
  return Instance()->OnPlaySFX(AudioPlayKey(), resourcePath, volume, pitch, loop, delay,
                               option3D);
}

AudioPlayInfo AudioManager::PlaySFX(const AudioPlayKey& key, std::string_view resourcePath,
                                    float volume, float pitch, bool loop, float delay,
                                    const PlayOption3D& option3D) {
  return Instance()->OnPlaySFX(key, resourcePath, volume, pitch, loop, delay, option3D);
}

AudioPlayInfo AudioManager::PlaySFX(const ClipRef& clip, float volume, float pitch, bool loop,
                                    float delay, const PlayOption3D& option3D) {
  return Instance()->OnPlaySFX(AudioPlayKey(), clip, volume, pitch, loop, delay, option3D);
}

AudioPlayInfo AudioManager::PlaySFX(const AudioPlayKey& key, const ClipRef& clip, float volume,
                                    float pitch, bool loop, float delay,
                                    const PlayOption3D& option3D) {
  return Instance()->OnPlaySFX(key, clip, volume, pitch, loop, delay, option3D);
}

AudioPlayInfo AudioManager::OnPlaySFX(const AudioPlayKey& key, std::string_view resourcePath,
                                      float volume, float pitch, bool loop, float delay,
                                      const PlayOption3D& option3D) {
  ClipInfo* info = _cachedAudio->GetClipInfo(resourcePath, false);
  if (!info) return {};
  Engine::AudioSource* channel =
      OnPlaySFX_Internal(info->Clip(), volume, pitch, loop, delay, option3D);
  if (!channel) return {};
  info->Chain(channel);
  // Plays made without a key are recorded under a default AudioPlayKey, so they share one entry
  // key in the play list.
  return GeneratePlayInfo(key, channel, delay);
}

AudioPlayInfo AudioManager::OnPlaySFX(const AudioPlayKey& key, const ClipRef& clip, float volume,
                                      float pitch, bool loop, float delay,
                                      const PlayOption3D& option3D) {
  Engine::AudioSource* channel = OnPlaySFX_Internal(clip, volume, pitch, loop, delay, option3D);
  if (!channel) return {};
  return GeneratePlayInfo(key, channel, delay);
}

Engine::AudioSource* AudioManager::OnPlaySFX_Internal(const ClipRef& clip, float volume,
                                                      float pitch, bool loop, float delay,
                                                      const PlayOption3D& option3D) {
  // Checked before a channel is asked for, so a null clip neither moves the search position nor
  // logs the warning about missing channels.
  if (!clip) return nullptr;
  Engine::AudioSource* channel = GetSource(false);
  if (!channel) return nullptr;
  channel->SetClip(clip);
  // Pool channels are reused, so each setting is written anew on every play; the 3D settings too,
  // with a default option standing in when the caller gives none.
  channel->SetVolume(volume);
  channel->SetPitch(pitch);
  channel->SetLoop(loop);
  // (A play without an option passes Empty itself: known without comparing fields.)
  if (&option3D == &PlayOption3D::Empty || option3D == PlayOption3D::Empty)
    PlayOption3D::GenerateDefaultOption().ApplyOption(channel);
  else
    option3D.ApplyOption(channel);
  if (delay > 0)
    channel->PlayDelayed(delay);
  else
    channel->Play();
  // Noted only after the start, so effects refused for want of a clip or channel do not show up in
  // RecentEffects.
  NoteEffect(clip);
  return channel;
}

Engine::AudioSource* AudioManager::GetSource(bool isBGM) {
  if (isBGM) return _bgm.Get();
  const int count = static_cast<int>(_sfxPool.size());
  // The search goes round the pool from the channel after the last one handed out. With four
  // channels and 2 used last, it tries 3, 0, 1, 2; after 3 it begins at 0 again. An empty pool
  // skips the loop and ends at the warning.
  int start = _lastPlayedIndex + 1;
  if (start < 0 || start >= count) start = 0;
  // A channel waiting out a delay reads as playing, so it is never handed out twice.
  for (int k = 0, i = start; k < count; ++k, i = i + 1 == count ? 0 : i + 1) {
    Engine::AudioSource* source = _sfxPool[static_cast<std::size_t>(i)].Get();
    if (source && !source->IsPlaying()) {
      _lastPlayedIndex = i;
      return source;
    }
  }
  // With every channel busy the new effect is dropped; no running sound is cut off for it.
  Engine::Debug::LogWarning("[AudioManager - GetSource] Need more SFX's Source !");
  return nullptr;
}

AudioPlayInfo AudioManager::GeneratePlayInfo(const AudioPlayKey& key, Engine::AudioSource* source,
                                             float delay) {
  // Successful plays by path, clip or list all pass through here, which is what lets the stop
  // calls find them by key or all together.
  AudioPlayInfo info(source, delay);
  _playList.AddPlayDict(key, info);
  return info;
}

// Writes into a ring: once it is full, each new effect overwrites the oldest. The clip is held
// weakly, so this record does not keep it loaded.
void AudioManager::NoteEffect(const ClipRef& clip) {
  RecentEffect& slot = _recent[_recentNext];
  slot.frame = Engine::Time::FrameCount();
  slot.clip = clip;
  _recentNext = (_recentNext + 1) % kRecentEffects;
}

// ---- stopping ----

void AudioManager::StopAudio_All() { Instance()->_playList.StopAudio_All(); }

void AudioManager::StopAudio_TargetKey(const AudioPlayKey& key) {
  Instance()->_playList.StopAudio_TargetKey(key);
}

void AudioManager::StopAudio_PlayInfo(AudioPlayInfo info) { info.Stop(); }

// ---- cache ----

bool AudioManager::CacheAudio(std::string_view resourcePath, bool preloadData) {
  AudioManager* manager = Instance();
  return manager->_cachedAudio && manager->_cachedAudio->Cache(resourcePath, preloadData);
}

void AudioManager::ClearAudio_All() {
  AudioManager* manager = Instance();
  // Has to come first: only channels that no longer play give up their clips below, and the cache
  // is emptied after that.
  StopAudio_All();
  // Idle channels let go of their clips too, so that the cache's clips can be unloaded
  // unless another player shares them.
  for (const auto& ref : manager->_sfxPool)
    if (Engine::AudioSource* source = ref.Get(); source && !source->IsPlaying())
      source->SetClip(nullptr);
  if (Engine::AudioSource* bgm = manager->_bgm.Get(); bgm && !bgm->IsPlaying())
    bgm->SetClip(nullptr);
  manager->_cachedAudio->ClearAudio_All();
}

void AudioManager::ClearAudio_BasedOnPriority(int targetRemaingCount) {
  Instance()->_cachedAudio->ClearAudio_BasedOnPriority(targetRemaingCount);
}

// ---- listener ----

void AudioManager::SetListener_Position(Engine::Vector3 worldPosition) {
  Instance()->OnSetListener_Position(worldPosition);
}

void AudioManager::SetListener_AutoPositioning(Engine::Transform* target) {
  Instance()->OnSetListener_AutoPositioning(target);
}

// A follow routine that is running is not stopped, so it moves the listener back to its target on
// its next pass.
void AudioManager::OnSetListener_Position(Engine::Vector3 worldPosition) {
  if (Engine::AudioListener* listener = _listener.Get())
    listener->GetTransform()->SetPosition(worldPosition);
}

void AudioManager::OnSetListener_AutoPositioning(Engine::Transform* target) {
  // Only one follow routine may move the listener, so the earlier one ends first. A null target
  // therefore serves to stop following: the new routine warns and ends, and the listener stays
  // where it is.
  if (_coroutineListenerAutoPositioning) StopCoroutine(_coroutineListenerAutoPositioning);
  _coroutineListenerAutoPositioning = {};
  _coroutineListenerAutoPositioning =
      StartCoroutine(CoroutineListener_AutoPositioning(Engine::Ref<Engine::Transform>(target)));
}

Engine::Routine AudioManager::CoroutineListener_AutoPositioning(
    Engine::Ref<Engine::Transform> target) {
  if (!_listener) {
    Engine::Debug::LogWarning(
        "[AudioManager - CoroutineListener_AutoPositioning] Listener is null !");
    _coroutineListenerAutoPositioning = {};
    co_return;
  }
  if (!target) {
    Engine::Debug::LogWarning(
        "[AudioManager - CoroutineListener_AutoPositioning] Target is null !");
    _coroutineListenerAutoPositioning = {};
    co_return;
  }
  while (true) {
    // Both are looked up again each frame, because either may be destroyed between frames; the
    // routine then ends and a surviving listener keeps its last position.
    Engine::AudioListener* listener = _listener.Get();
    Engine::Transform* followed = target.Get();
    if (!listener || !followed) break;
    listener->GetTransform()->SetPosition(followed->Position());
    co_await Engine::NextFrame{};
  }
  _coroutineListenerAutoPositioning = {};
}

// ---- looking in ----

int AudioManager::ChannelsInUse() const {
  // Counts the effect pool alone, without the music channel; an effect still waiting out its delay
  // is included, as it reads as playing.
  int count = 0;
  for (const auto& ref : _sfxPool)
    if (const Engine::AudioSource* source = ref.Get(); source && source->IsPlaying()) ++count;
  return count;
}

std::vector<AudioManager::EffectPlay> AudioManager::RecentEffects() const {
  std::vector<EffectPlay> plays;
  for (std::size_t k = 0; k < kRecentEffects; ++k) {
    // _recentNext is the slot to be overwritten next, so in a full ring it holds the oldest play,
    // and starting there lists plays from oldest to newest. In a ring of four with _recentNext at
    // 1 the order is 1, 2, 3, 0.
    const RecentEffect& slot = _recent[(_recentNext + k) % kRecentEffects];
    // A negative frame marks a slot that holds no play yet.
    if (slot.frame < 0) continue;
    const auto clip = slot.clip.lock();
    // A clip unloaded since then leaves an empty name, but its play is still listed with its
    // frame.
    plays.push_back({slot.frame, clip ? clip->Name() : std::string()});
  }
  return plays;
}

}  // namespace Quillfen::Core::Audio
