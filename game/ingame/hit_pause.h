#pragma once
// The hit pause: on a kill the game's time all but stands still for a few frames (a
// twentieth of its speed), so the hit lands. Not quite still, so that a release in those
// frames still throws: time scale 0 is the developer pause, which ignores releases. It
// is counted in frames, not seconds, so a replay of the same input pauses on the same
// frames; a developer pause (time scale 0 already) is left alone.

#include "engine/core/type_info.h"
#include "game/common/behaviour_base.h"

namespace Zephlor::InGame {

class HitPause : public Common::BehaviourBase {
 public:
  static constexpr double HIT_TIME_SCALE = 0.05;
  static void Reflect(Engine::TypeBuilder<HitPause>& t);

  // The hit pause on the main camera, or null.
  static HitPause* OnMain();

  // Time all but stands still for the next `frames` frames (a longer pause already running wins).
  void Pause(int frames);
  bool IsPaused() const { return _framesLeft > 0; }

  void Update() override;

 private:
  int _framesLeft = 0;
  double _resumeScale = 1;
};

}  // namespace Zephlor::InGame
