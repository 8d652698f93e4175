#pragma once
// A stage of the game scene played in this process by the built-in player, as
// `runner --headless --scene GameScene --autoplay --stage N` plays it, with the heap
// allocations of each frame counted (through tests/support/alloc_counter.cpp).

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace Testing {

struct SteadyPlayCount {
  int framesCounted = 0;
  std::size_t allocations = 0;
  // Of those, the frames in which no object was made (no head thrown, no drop, no effect
  // or label spawned) and what they allocated.
  int framesMakingNothing = 0;
  std::size_t allocationsMakingNothing = 0;
  // The counted frames that allocated anything.
  int framesAllocating = 0;
  // What the built-in player's own work (reading the stage, deciding, its finger)
  // allocated in the counted frames.
  std::size_t playerAllocations = 0;
  // The frames that allocated, "frame:allocations" ("+" when objects were made in it),
  // the first few.
  std::vector<std::string> allocatingFrames;
  // False when the stage was not under way at the first counted frame.
  bool played = false;
};

// Plays stage `stage` from the scene's start in a fresh data folder and counts the heap
// allocations of every frame from `fromFrame` until `untilFrame`, leaving out the frames
// in which a stage is built or released and those after the stage's finish (the end
// blocks, the success panel). The engine is reset before and after.
SteadyPlayCount CountSteadyPlayAllocations(int stage, int fromFrame, int untilFrame);

// Plays stage `stage` from the scene's start with the built-in player for `frames`
// frames, then calls `then` with the stage still up; the engine is reset after.
void PlayStageThen(int stage, int frames, const std::function<void()>& then);

struct SuccessPanelCount {
  // False when the stage's success panel never showed or paid no coins.
  bool paid = false;
  int framesCounted = 0;
  std::size_t allocations = 0;
  // The frames that allocated, "frame:allocations", the first few.
  std::vector<std::string> allocatingFrames;
  // The most coins in flight, and the most confetti pieces alive, in one counted frame:
  // what shows the counted frames played both.
  int mostCoinsFlying = 0;
  int mostConfetti = 0;
};

// Plays stage `stage` from the scene's start with the built-in player until its success
// panel shows, then leaves the panel on the screen (the player no longer taps its
// button) and counts the heap allocations of each of the `frames` frames that follow
// the frame in which the panel paid the stage's coins: the coins fly from the panel into
// the counter, the counter counts up and the confetti falls.
SuccessPanelCount CountSuccessPanelAllocations(int stage, int frames);

}  // namespace Testing
