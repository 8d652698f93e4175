#pragma once
// The runner's command line.

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace Runner {

struct RunOptions {
  bool headless = false;
  std::optional<long long> frames;  // stop after this many frames
  std::optional<double> seconds;    // stop once game time reaches this
  unsigned seed = 1;
  std::string dataDir;
  std::string script;
  std::string dumpState;
  std::string screenshot;  // PNG of the last frame
  std::string scene;       // the first scene, by build-list name or index (default: index 0)
  std::string mechanic;    // the mechanic type every MergeTypeHelper starts with
  std::string audio;       // default | null | wave:FILE; empty: null headless, default in a window
  std::string record;      // the run's input, written as a script at exit
  std::optional<int> stage;       // the saved stage number to start from
  std::optional<int> untilStage;  // end the run once the saved stage number reaches this
  bool autoplay = false;          // the built-in player feeds the input
  bool validateStages = false;    // play every stage in every mechanic type and report
  std::optional<std::array<int, 4>> safeArea;  // insets left, top, right, bottom, pixels
  bool dev = false;               // a development build: the whole log, error reports
  bool verbose = false;           // the whole log on standard error, also in a release build
  bool showFps = false;           // the frame-rate monitor's labels in the top-left corner
  std::optional<double> renderScale;  // the 3D scene's share of the window's size
};

// Parses the arguments. On --help sets `exitCode` to 0 and returns nothing; on a bad
// option prints a message naming it and sets `exitCode` to 2.
std::optional<RunOptions> ParseCommandLine(int argc, const char* const* argv, int& exitCode);

}  // namespace Runner
