#include "engine/audio/audio_device.h"

#include <cstdlib>
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <dlfcn.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <vector>

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/wave_file_writer.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

namespace Engine {
namespace {

constexpr float kSpeedOfSound = 343.3f;
constexpr int kChannels = 2;
constexpr long long kChunkFrames = 4096;  // mixed per call; the buffers never grow
// Plenty for the effect pools; OpenAL Soft treats the two counts as one budget.
constexpr ALCint kMonoSources = 960, kStereoSources = 64;

// The null output opens no sound library at all: its voices keep their play position
// themselves, stepping through the clip as the mixer would (in 1/4096 sample frames of
// the clip per output frame, the step truncated, at most 255 times the clip's rate), so
// a sound ends on the same frame as when it is mixed.
constexpr int kStepBits = 12;
constexpr std::uint32_t kMaxStep = 255u << kStepBits;
// As many voices as the mixed outputs can have.
constexpr std::size_t kSilentVoices = 960 + 64;

// One OpenAL source (none on the null output), lent to an AudioSource while it lives.
struct Voice {
  bool inUse = false;
  ALuint source = 0;
  Ref<AudioSource> owner;
  long long startAt = -1;  // mixed frame at which a delayed play starts; -1: none
  ALuint buffer = 0;
  float dopplerShift = 1;
  Vector3 lastPosition{0, 0, 0};
  bool tracked = false;  // lastPosition holds last frame's position
  // The null output's play: the clip's length and rate, position and step (see
  // kStepBits).
  std::uint64_t clipFrames = 0;
  int clipRate = AudioDevice::kSampleRate;
  std::uint64_t position = 0;
  std::uint32_t step = 1u << kStepBits;
  bool playing = false;
  bool loop = false;
};

// The device's copy of one clip's samples.
struct Buffer {
  ALuint id = 0;
  const AudioClip* key = nullptr;
  std::weak_ptr<const AudioClip> clip;
  std::uint32_t version = 0;
};

class Mixer final : public RuntimeSystem {
 public:
  void EndFrame() override;
};

struct State {
  AudioOutput output;
  bool open = false;
  bool silent = false;  // the null output: no sound library, no mixing
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  LPALCRENDERSAMPLESSOFT render = nullptr;  // set for the mixed (loopback) outputs
  bool hasRadius = false;
  WaveFileWriter wave;
  std::vector<Voice> voices;
  std::vector<std::uint32_t> freeVoices;
  std::vector<Buffer> buffers;
  std::uint32_t generation = 0;  // counts opens, so voices of an old device read as gone
  long long mixed = 0;
  double clock = 0;  // seconds of frames since the device opened
  Vector3 listenerPosition{0, 0, 0}, listenerVelocity{0, 0, 0};
  bool listenerTracked = false;
  std::vector<float> mix;
  std::vector<std::int16_t> pcm;
  Mixer mixer;
  bool warnedOutOfVoices = false;
  std::size_t sources = 0;  // AudioSource components there are
};

State& S() {
  static State state;
  return state;
}

Voice* VoiceOf(const AudioSource& source, std::uint32_t index, std::uint32_t generation) {
  State& s = S();
  if (!s.open || index == 0 || generation != s.generation || index > s.voices.size())
    return nullptr;
  Voice& v = s.voices[index - 1];
  return v.owner == &source ? &v : nullptr;
}

void FreeVoice(std::uint32_t index) {
  State& s = S();
  Voice& v = s.voices[index];
  if (!s.silent) {
    alSourceStop(v.source);
    alDeleteSources(1, &v.source);
  }
  v = Voice{};
  s.freeVoices.push_back(index);
}

bool IsVoicePlaying(const Voice& v) {
  if (S().silent) return v.playing;
  ALint state = AL_STOPPED;
  alGetSourcei(v.source, AL_SOURCE_STATE, &state);
  return state == AL_PLAYING;
}

ALuint BufferFor(const std::shared_ptr<const AudioClip>& clip) {
  State& s = S();
  if (clip->LoadState() != AudioDataLoadState::Loaded && !clip->LoadAudioData()) return 0;
  for (const Buffer& b : s.buffers)
    if (b.key == clip.get() && b.clip.lock() == clip && b.version == clip->DataVersion())
      return b.id;
  const auto data = clip->Data();  // decoded here the first time (a failure is logged)
  if (data.empty()) return 0;
  Buffer b{0, clip.get(), clip, clip->DataVersion()};
  alGetError();
  alGenBuffers(1, &b.id);
  alBufferData(b.id, clip->Channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, data.data(),
               static_cast<ALsizei>(data.size_bytes()), clip->Frequency());
  if (alGetError() != AL_NO_ERROR) {
    Debug::LogError(
        fmt::format("[AudioDevice - Play] the device refused the samples of {}", clip->Name()));
    alDeleteBuffers(1, &b.id);
    return 0;
  }
  s.buffers.push_back(std::move(b));
  return s.buffers.back().id;
}

// Drops device copies of clips that are gone, unloaded or reloaded, once no voice plays them.
void SweepBuffers() {
  State& s = S();
  std::erase_if(s.buffers, [&s](const Buffer& b) {
    const auto clip = b.clip.lock();
    if (clip && clip->LoadState() == AudioDataLoadState::Loaded && clip->DataVersion() == b.version)
      return false;
    for (const Voice& v : s.voices)
      if (v.inUse && v.buffer == b.id && (IsVoicePlaying(v) || v.startAt >= 0)) return false;
    for (Voice& v : s.voices) {
      if (v.inUse && v.buffer == b.id) {
        alSourceStop(v.source);
        alSourcei(v.source, AL_BUFFER, 0);
        v.buffer = 0;
      }
    }
    alDeleteBuffers(1, &b.id);
    return true;
  });
}

// Places a voice: gain by volume, mute and distance, direction relative to the listener,
// spread as the source's apparent width, pitch with the Doppler shift.
void Place(Voice& v, const AudioSource& src) {
  const State& s = S();
  const float pitch = std::max(0.0f, src.Pitch()) * v.dopplerShift;
  if (s.silent) {
    // What the mixer steps by: the clip's rate over the output's, times the pitch.
    const float ratio = static_cast<float>(v.clipRate) /
                        static_cast<float>(AudioDevice::kSampleRate) * pitch;
    v.step = ratio > 255.0f ? kMaxStep
                            : static_cast<std::uint32_t>(
                                  std::max(std::lrint(ratio * (1 << kStepBits)), 1L));
    v.loop = src.Loop();
    return;
  }
  const Vector3 position = src.GetTransform()->Position();
  Quaternion listenerRotation(1, 0, 0, 0);
  Vector3 listenerPosition(0, 0, 0);
  if (const AudioListener* listener = AudioListener::Current()) {
    listenerRotation = listener->GetTransform()->Rotation();
    listenerPosition = listener->GetTransform()->Position();
  }
  const Vector3 offset = position - listenerPosition;
  const float distance = glm::length(offset);
  const float blend = src.SpatialBlend();

  const float gain = src.Mute() ? 0.0f
                                : src.Volume() * AudioListener::Volume() *
                                      ((1 - blend) + blend * src.DistanceGain(distance));
  // Positions are relative to the listener and of unit length: the distance is already
  // in the gain, and OpenAL's own attenuation is off.
  const Vector3 direction =
      distance > 1e-6f ? glm::inverse(listenerRotation) * (offset / distance) : Vector3(0, 0, 1);
  const Vector3 pan = glm::mix(Vector3(0, 0, 1), direction, blend);
  const float panLength = glm::length(pan);
  // OpenAL looks down -z with x to the right; the engine looks down +z.
  alSource3f(v.source, AL_POSITION, pan.x, pan.y, -pan.z);
  if (s.hasRadius) {
    // OpenAL Soft spreads a source over 2·asin(radius / distance) up to half a turn and
    // over 2π − π·distance / radius beyond.
    const float spread = src.Spread() * blend * std::numbers::pi_v<float> / 180.0f;
    float radius = 0;
    if (spread <= std::numbers::pi_v<float>)
      radius = panLength * std::sin(spread / 2);
    else
      radius = panLength * std::numbers::pi_v<float> /
               std::max(2 * std::numbers::pi_v<float> - spread, 1e-4f);
    alSourcef(v.source, AL_SOURCE_RADIUS, radius);
  }
  alSourcef(v.source, AL_GAIN, gain);
  alSourcef(v.source, AL_PITCH, pitch);
  alSourcei(v.source, AL_LOOPING, src.Loop() ? AL_TRUE : AL_FALSE);
}

// The pitch factor of relative motion along the line from the listener to the source.
float DopplerShift(const Voice& v, const AudioSource& src, Vector3 position, double dt) {
  const float level = src.DopplerLevel() * src.SpatialBlend();
  const Vector3 offset = position - S().listenerPosition;
  const float distance = glm::length(offset);
  if (level <= 0 || !v.tracked || dt <= 0 || distance < 1e-6f) return 1;
  const Vector3 towards = offset / distance;
  const Vector3 velocity = (position - v.lastPosition) / static_cast<float>(dt);
  const float limit = kSpeedOfSound * 0.99f;
  const float listener = std::clamp(level * glm::dot(S().listenerVelocity, towards), -limit, limit);
  const float source = std::clamp(level * glm::dot(velocity, towards), -limit, limit);
  return (kSpeedOfSound + listener) / (kSpeedOfSound + source);
}

void StartDue(long long now) {
  const bool silent = S().silent;
  for (Voice& v : S().voices) {
    if (v.inUse && v.startAt >= 0 && v.startAt <= now) {
      v.startAt = -1;
      if (silent)
        v.playing = true;
      else
        alSourcePlay(v.source);
    }
  }
}

// The null output's mixing: each playing voice steps `frames` output frames on, and a
// clip that reaches its end starts over when looping and stops when not.
void Advance(long long frames) {
  for (Voice& v : S().voices) {
    if (!v.inUse || !v.playing) continue;
    const std::uint64_t length = v.clipFrames;
    v.position += static_cast<std::uint64_t>(frames) * v.step;
    if ((v.position >> kStepBits) < length) continue;
    if (v.loop && length > 0) {
      const std::uint64_t fraction = v.position & ((1u << kStepBits) - 1);
      v.position = ((((v.position >> kStepBits) % length)) << kStepBits) | fraction;
    } else {
      v.playing = false;
      v.position = 0;
    }
  }
  S().mixed += frames;
}

void Render(long long frames) {
  State& s = S();
  while (frames > 0) {
    const long long n = std::min(frames, kChunkFrames);
    s.render(s.device, s.mix.data(), static_cast<ALCsizei>(n));
    if (s.wave.IsOpen()) {
      for (long long i = 0; i < n * kChannels; ++i)
        s.pcm[i] =
            static_cast<std::int16_t>(std::lround(std::clamp(s.mix[i], -1.0f, 1.0f) * 32767.0f));
      s.wave.Write({s.pcm.data(), static_cast<std::size_t>(n * kChannels)});
    }
    s.mixed += n;
    frames -= n;
  }
}

void Mixer::EndFrame() {
  State& s = S();
  const double dt = Time::UnscaledDeltaTime();
  for (std::uint32_t i = 0; i < s.voices.size(); ++i)
    if (s.voices[i].inUse && !s.voices[i].owner) FreeVoice(i);

  Vector3 listener{0, 0, 0};
  if (const AudioListener* l = AudioListener::Current()) listener = l->GetTransform()->Position();
  s.listenerVelocity = s.listenerTracked && dt > 0
                           ? (listener - s.listenerPosition) / static_cast<float>(dt)
                           : Vector3(0, 0, 0);
  s.listenerPosition = listener;
  s.listenerTracked = true;
  for (Voice& v : s.voices) {
    AudioSource* src = v.owner.Get();
    if (!src || (v.startAt < 0 && !IsVoicePlaying(v))) {
      v.tracked = false;
      continue;
    }
    const Vector3 position = src->GetTransform()->Position();
    v.dopplerShift = DopplerShift(v, *src, position, dt);
    v.lastPosition = position;
    v.tracked = true;
    Place(v, *src);
  }

  s.clock += dt;
  const long long target = std::llround(s.clock * AudioDevice::kSampleRate);
  if (!s.render && !s.silent) {
    s.mixed = target;
    StartDue(s.mixed);
  } else {
    // Delayed plays start on their exact sample: mix up to each start, then start it.
    StartDue(s.mixed);
    while (s.mixed < target) {
      long long until = target;
      for (const Voice& v : s.voices)
        if (v.inUse && v.startAt > s.mixed && v.startAt < until) until = v.startAt;
      if (s.silent)
        Advance(until - s.mixed);
      else
        Render(until - s.mixed);
      StartDue(s.mixed);
    }
  }
  if (!s.silent) SweepBuffers();
}

bool OpenContext(ALCdevice* device, const std::vector<ALCint>& attributes) {
  State& s = S();
  s.context = alcCreateContext(device, attributes.data());
  if (!s.context || !alcMakeContextCurrent(s.context)) {
    if (s.context) alcDestroyContext(s.context);
    s.context = nullptr;
    return false;
  }
  s.device = device;
  alDistanceModel(AL_NONE);
  s.hasRadius = alIsExtensionPresent("AL_EXT_SOURCE_RADIUS") == AL_TRUE;
  return true;
}

bool OpenMixed(const AudioOutput& output) {
  State& s = S();
  auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
      alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  auto render =
      reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
  ALCdevice* device = open ? open(nullptr) : nullptr;
  if (!device || !render) {
    Debug::LogError("[AudioDevice - Open] OpenAL has no loopback device; there is no sound");
    return false;
  }
  // Float samples: no dithering, so silence mixes to exact zeros. No limiter and no HRTF,
  // so levels are the plain sum of the sources.
  const std::vector<ALCint> attributes = {ALC_FORMAT_CHANNELS_SOFT,
                                          ALC_STEREO_SOFT,
                                          ALC_FORMAT_TYPE_SOFT,
                                          ALC_FLOAT_SOFT,
                                          ALC_FREQUENCY,
                                          AudioDevice::kSampleRate,
                                          ALC_HRTF_SOFT,
                                          ALC_FALSE,
                                          ALC_OUTPUT_LIMITER_SOFT,
                                          ALC_FALSE,
                                          ALC_MONO_SOURCES,
                                          kMonoSources,
                                          ALC_STEREO_SOURCES,
                                          kStereoSources,
                                          0};
  if (!OpenContext(device, attributes)) {
    alcCloseDevice(device);
    Debug::LogError("[AudioDevice - Open] OpenAL refused the mixing format; there is no sound");
    return false;
  }
  s.render = render;
  s.mix.assign(kChunkFrames * kChannels, 0.0f);
  s.pcm.assign(kChunkFrames * kChannels, 0);
  if (output.kind == AudioOutput::Kind::Wave &&
      !s.wave.Open(output.file, kChannels, AudioDevice::kSampleRate)) {
    AudioDevice::Close();
    return false;
  }
  return true;
}

#ifndef __EMSCRIPTEN__
void QuietAlsaError(const char*, int, const char*, int, const char*, ...) {}

// ALSA's library writes its own error lines ("cannot find card '0'") to standard error
// when the sound library tries it on a machine without a sound card. When that library
// is there, its error handler is set to one that says nothing.
void SilenceAlsa() {
  static bool done = false;
  if (done) return;
  done = true;
  void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_NOLOAD);
  if (!alsa) alsa = dlopen("libasound.so.2", RTLD_NOW);
  if (!alsa) return;
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  using SetHandler = int (*)(Handler);
  if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
    set(&QuietAlsaError);
  // Kept open: the sound library uses it from now on.
}
#endif

bool OpenSystem() {
  // The sound libraries' own error lines ("failed to open ...") are noise on a machine
  // without a sound card: we say it once, in our words, when no output opens. Their logs
  // stay available to whoever sets ALSOFT_LOGLEVEL. (A browser's OpenAL has neither.)
#ifndef __EMSCRIPTEN__
  setenv("ALSOFT_LOGLEVEL", "0", 0);
  SilenceAlsa();
#endif
  ALCdevice* device = alcOpenDevice(nullptr);
  if (!device) return false;
  const std::vector<ALCint> attributes = {ALC_MONO_SOURCES, kMonoSources, ALC_STEREO_SOURCES,
                                          kStereoSources, 0};
  if (OpenContext(device, attributes)) return true;
  alcCloseDevice(device);
  return false;
}

}  // namespace

std::optional<AudioOutput> AudioOutput::Parse(std::string_view text, std::string& error) {
  if (text == "default") return AudioOutput{Kind::Default, {}};
  if (text == "null") return AudioOutput{Kind::Null, {}};
  if (text.starts_with("wave:") && text.size() > 5)
    return AudioOutput{Kind::Wave, std::filesystem::path(text.substr(5))};
  error = fmt::format("expected default, null or wave:FILE, not \"{}\"", text);
  return std::nullopt;
}

bool AudioDevice::Open(const AudioOutput& output) {
  Close();
  State& s = S();
  bool ok = false;
  s.output = output;
  if (output.kind == AudioOutput::Kind::Default) {
    ok = OpenSystem();
    if (!ok) {
      Debug::LogWarning(
          "[AudioDevice - Open] no sound output could be opened; sound is mixed "
          "and discarded");
      s.output = AudioOutput{};
      s.silent = ok = true;
    }
  } else if (output.kind == AudioOutput::Kind::Null) {
    s.silent = ok = true;
  } else {
    ok = OpenMixed(output);
  }
  if (!ok) {
    s.output = AudioOutput{};
    return false;
  }
  s.open = true;
  ++s.generation;
  s.mixed = 0;
  s.clock = 0;
  s.listenerTracked = false;
  s.warnedOutOfVoices = false;
  Runtime::AddSystem(&s.mixer);
  return true;
}

void AudioDevice::Close() {
  State& s = S();
  if (s.open) {
    Runtime::RemoveSystem(&s.mixer);
    for (std::uint32_t i = 0; i < s.voices.size(); ++i)
      if (s.voices[i].inUse) FreeVoice(i);
  }
  if (s.context) {
    for (const Buffer& b : s.buffers)
      alDeleteBuffers(1, &b.id);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(s.context);
  }
  if (s.device) alcCloseDevice(s.device);
  if (s.wave.IsOpen()) s.wave.Finish();
  s.context = nullptr;
  s.device = nullptr;
  s.render = nullptr;
  s.open = s.silent = false;
  s.voices.clear();
  s.freeVoices.clear();
  s.buffers.clear();
  s.output = AudioOutput{};
}

bool AudioDevice::IsOpen() {
  return S().open;
}

AudioOutput::Kind AudioDevice::OutputKind() {
  return S().output.kind;
}

long long AudioDevice::MixedFrames() {
  return S().mixed;
}

bool AudioDevice::EnsureOpen() {
  return IsOpen() || Open(AudioOutput{});
}

void AudioDevice::SourceMade() {
  State& s = S();
  ++s.sources;
  // Doubled when it runs out, so that a stage's build reserves a few times.
  if (s.voices.capacity() < s.sources) s.voices.reserve(2 * s.sources);
  if (s.freeVoices.capacity() < s.sources) s.freeVoices.reserve(2 * s.sources);
}

void AudioDevice::SourceGone() {
  --S().sources;
}

void AudioDevice::Play(AudioSource& source, double delaySeconds) {
  if (!source._clip) {
    Debug::LogWarning(fmt::format("[AudioSource - Play] {} has no clip to play", source.Name()));
    return;
  }
  if (!source.IsActiveAndEnabled()) {
    Debug::LogWarning(fmt::format("[AudioSource - Play] {} is disabled or inactive and cannot play",
                                  source.Name()));
    return;
  }
  if (!EnsureOpen()) return;
  State& s = S();
  Voice* v = VoiceOf(source, source._voice, source._voiceGeneration);
  if (!v) {
    ALuint id = 0;
    bool refused = false;
    if (s.silent) {
      refused = s.voices.size() - s.freeVoices.size() >= kSilentVoices;
    } else {
      alGetError();
      alGenSources(1, &id);
      refused = alGetError() != AL_NO_ERROR;
    }
    if (refused) {
      if (!s.warnedOutOfVoices)
        Debug::LogWarning(
            "[AudioDevice - Play] more sources play at once than the device mixes; "
            "the newest are silent");
      s.warnedOutOfVoices = true;
      return;
    }
    std::uint32_t index = static_cast<std::uint32_t>(s.voices.size());
    if (!s.freeVoices.empty()) {
      index = s.freeVoices.back();
      s.freeVoices.pop_back();
    } else {
      s.voices.emplace_back();
    }
    v = &s.voices[index];
    v->inUse = true;
    v->source = id;
    v->owner = &source;
    if (!s.silent) alSourcei(id, AL_SOURCE_RELATIVE, AL_TRUE);
    source._voice = index + 1;
    source._voiceGeneration = s.generation;
  }
  v->startAt = -1;
  if (s.silent) {
    v->playing = false;
    v->position = 0;
    v->clipFrames = static_cast<std::uint64_t>(source._clip->Samples());
    v->clipRate = source._clip->Frequency();
  } else {
    alSourceStop(v->source);
    const ALuint buffer = BufferFor(source._clip);
    if (!buffer) return;
    if (v->buffer != buffer) {
      alSourcei(v->source, AL_BUFFER, static_cast<ALint>(buffer));
      v->buffer = buffer;
    }
    alSourceRewind(v->source);
  }
  // Motion counts from here: a channel moved into place just now has no speed.
  v->tracked = false;
  v->dopplerShift = 1;
  Place(*v, source);
  const long long delay = std::llround(std::max(0.0, delaySeconds) * kSampleRate);
  if (delay > 0)
    v->startAt = s.mixed + delay;
  else if (s.silent)
    v->playing = true;
  else
    alSourcePlay(v->source);
}

void AudioDevice::Stop(AudioSource& source) {
  if (Voice* v = VoiceOf(source, source._voice, source._voiceGeneration)) {
    v->startAt = -1;
    if (S().silent) {
      v->playing = false;
      v->position = 0;
    } else {
      alSourceStop(v->source);
    }
  }
}

bool AudioDevice::IsPlaying(const AudioSource& source) {
  const Voice* v = VoiceOf(source, source._voice, source._voiceGeneration);
  return v && (v->startAt >= 0 || IsVoicePlaying(*v));
}

float AudioDevice::TimeOf(const AudioSource& source) {
  const Voice* v = VoiceOf(source, source._voice, source._voiceGeneration);
  if (!v || v->startAt >= 0) return 0;
  if (S().silent)
    return v->playing ? static_cast<float>(static_cast<double>(v->position) / (1 << kStepBits) /
                                           v->clipRate)
                      : 0.0f;
  ALfloat seconds = 0;
  alGetSourcef(v->source, AL_SEC_OFFSET, &seconds);
  return seconds;
}

void AudioDevice::Apply(AudioSource& source) {
  if (Voice* v = VoiceOf(source, source._voice, source._voiceGeneration)) Place(*v, source);
}

void AudioDevice::Release(AudioSource& source) {
  if (VoiceOf(source, source._voice, source._voiceGeneration)) FreeVoice(source._voice - 1);
  source._voice = 0;
}

}  // namespace Engine
