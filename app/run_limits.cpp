/*
 * Tests the awaited stage, then the frame and time limits, and turns the first one met into an
 * exit code and a message.
 */
#include "app/run_limits.h"

#include <cstdio>

#include "engine/core/time.h"
#include "framework/core/user.h"

namespace Runner {

std::optional<int> RunLimits::Reached() const {
  using Quillfen::Core::User;
  const long long frame = Engine::Time::FrameCount();
  // The stage is looked at first: a win in the last allowed frame still counts.
  const bool stageKnown = User::IsInitialize();
  // The saved stage is not asked for until User is initialised, so before that this goal cannot be
  // met.
  if (_options.untilStage && stageKnown && User::Stage() >= *_options.untilStage) {
    std::fprintf(stderr, "runner: --until-stage: stage %d reached after %lld frames\n",
                 User::Stage(), frame);
    return 0;
  }
  const char* limit = nullptr;
  // When both limits fall in the same frame, --frames is the one named. The tolerance on the time
  // lets a sum of frame times that rounds to just under the limit count as reached.
  if (_options.frames && frame >= *_options.frames)
    limit = "--frames";
  else if (_options.seconds &&
           Engine::Time::GetTime() + Engine::Time::kEpsilon >= *_options.seconds)
    limit = "--seconds";
  if (!limit) return std::nullopt;
  if (!_options.untilStage) {
    std::fprintf(stderr, "runner: %s: stopped after %lld frames (%.3f s of game time)\n", limit,
                 frame, Engine::Time::GetTime());
    return 0;
  }
  std::fprintf(stderr,
               "runner: %s: stopped after %lld frames, before stage %d (the saved stage is %d)\n",
               limit, frame, *_options.untilStage, stageKnown ? User::Stage() : 0);
  return 3;
}

}  // namespace Runner
