#pragma once
// What a stage asks of each of its parts. The parts' own classes implement these next to
// their base (the lighting set helper implements IStageBackgroundSet, the runner
// IStagePlayer, ...), so the stage depends on nothing but these calls and a stage
// template can already be built while a part is still missing.

#include "engine/math/math_types.h"

namespace Zephlor::Common {

class Stage;

// Picks and applies the stage's lighting set.
class IStageBackgroundSet {
 public:
  virtual ~IStageBackgroundSet() = default;
  // `isChangeBG`: draw a new set (true) or keep the previous stage's (false).
  virtual void Init(bool isChangeBG) = 0;
};

// Switches between the normal and the space background.
class IStageBackgroundChange {
 public:
  virtual ~IStageBackgroundChange() = default;
  virtual void Init() = 0;
  virtual void Release() = 0;
};

// The stage's touch input; its first touch calls Stage::OnStart.
class IStageInput {
 public:
  virtual ~IStageInput() = default;
  virtual void Init() = 0;
};

// What the touch input drives on the runner: a press charges, a drag steers, a
// release throws.
class ITouchPlayer {
 public:
  virtual ~ITouchPlayer() = default;
  virtual void OnTabEnter() = 0;
  virtual void OnTabExit() = 0;
  // `mouseDir`: the previous pointer position minus the current one, in pixels.
  virtual void SwervePlayer(Engine::Vector3 mouseDir) = 0;
};

// The runner; it reports a fall through Stage::FinishStage(false).
class IStagePlayer {
 public:
  virtual ~IStagePlayer() = default;
  virtual void Init(Stage* stage) = 0;
  virtual void OnStart() = 0;
  virtual void Release() = 0;
};

// The stage's in-game interface.
class IStageUI {
 public:
  virtual ~IStageUI() = default;
  virtual void Init() = 0;
  // Hides the tutorial panel.
  virtual void OnStart() = 0;
  // The score shown so far; an interface without one shows 0.
  virtual int Score() const { return 0; }
};

// An enemy on the track.
class IStageEnemy {
 public:
  virtual ~IStageEnemy() = default;
  virtual void Init() = 0;
};

// An item or gate on the track.
class IStageItem {
 public:
  virtual ~IStageItem() = default;
  virtual void Init_() = 0;
};

// The stage's end zone; it sets up its own row of blocks.
class IStageEndLevel {
 public:
  virtual ~IStageEndLevel() = default;
  virtual void Init() = 0;
};

// The follow camera on the scene's main camera.
class IStageFollowCam {
 public:
  virtual ~IStageFollowCam() = default;
  // At the end of the stage's set-up: the camera at the stage's start.
  virtual void PlaceAtStart() = 0;
  virtual void OnStart() = 0;
  virtual void Release() = 0;
};

}  // namespace Zephlor::Common
