#pragma once
// Input from a script: one JSON object per line, each naming the frame it belongs to.
//   {"frame": 12, "pointer": "down", "x": 270, "y": 300}     also "move" and "up"
//   {"frame": 40, "key": "4"}                                 a key goes down
//   {"frame": 50, "touches": 2}                               fingers on the screen from now on
//   {"frame": 60, "pause": true}                              the app is paused (false: resumed)
//   {"frame": 70, "error": "text"}                            an error is logged
// Blank lines are ignored. Events of one frame apply in the order written.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/input/input.h"

namespace Engine {

// Feeds Input from a list of events, frame by frame.
class ScriptInput final : public RuntimeSystem {
 public:
  // Scripts larger than this are refused rather than read into memory whole.
  static constexpr std::size_t kMostBytes = 64u << 20;
  // Pointer coordinates lie within ± this many pixels.
  static constexpr int kMostCoordinate = 100000;

  // Parses script text; on the first bad line sets `error` to "<name>:<line>: <fault>".
  static std::optional<std::vector<ScriptEvent>> Parse(std::string_view text,
                                                       const std::string& name, std::string& error);
  static std::optional<std::vector<ScriptEvent>> Load(const std::filesystem::path& file,
                                                      std::string& error);
  // One event as a script line (for recording).
  static std::string Format(const ScriptEvent& event);

  explicit ScriptInput(std::vector<ScriptEvent> events);
  void PollInput() override;

 private:
  std::vector<ScriptEvent> _events;
  std::size_t _next = 0;
};

}  // namespace Engine
