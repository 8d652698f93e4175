#pragma once
// The ears of the scene: 3D sounds are heard from this object's position and facing.
// One listener is heard at a time: the one enabled last of those still enabled. With
// none, sounds are heard from the origin facing +z.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace Engine {

class AudioListener final : public Component {
 public:
  // The listener that is heard, or null.
  static AudioListener* Current();
  // Master volume of everything heard, 0 … 1.
  static float Volume() { return _volume; }
  static void SetVolume(float volume);

  void OnEnable() override;
  void OnDisable() override;

 private:
  static inline std::vector<Ref<AudioListener>> _enabled;  // in the order enabled
  static inline float _volume = 1;
};

}  // namespace Engine
