/*
 * Declares the command line with CLI11 and fills a RunOptions from it. Text that needs more than a
 * type check passes through a validator first, so a bad file folder, sound output or inset list is
 * refused before the run begins. Numbers go through AddNumberOption, and the inset parts through
 * the same ParseNumber. ParseCommandLine turns help and parse errors into an exit code and an
 * empty result, so its caller goes on only with options that passed.
 */
#include "app/run_options.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <vector>

#include "app/number_option.h"
#include "engine/audio/audio_device.h"
#include "game/common/merge_type_helper.h"

namespace Runner {

namespace {

constexpr long long kMostFrames = std::numeric_limits<long long>::max();
constexpr long long kMostSeconds = 1'000'000'000;
// Far more stages than any player wins; the saved number still has room to count up.
constexpr long long kMostStages = 1'000'000;

// Why a file written at exit could not be written there, or "" when it can be tried: the
// run's recording or sound must not be lost after the whole run was played.
std::string UnwritableFileFault(const std::filesystem::path& file) {
  // The error_code overloads do not throw: a path that cannot be looked at counts as not being a
  // folder.
  std::error_code ec;
  if (std::filesystem::is_directory(file, ec)) return file.string() + " is a folder";
  // A bare name such as out.wav has an empty parent path and passes, as it goes into the current
  // folder. For runs/out.wav the folder runs must already exist; it is not created here.
  const std::filesystem::path folder = file.parent_path();
  if (folder.empty() || std::filesystem::is_directory(folder, ec)) return {};
  return "no folder " + folder.string() + " for " + file.string();
}

// CLI11 takes an empty string from a validator as acceptance and anything else as the error text,
// which is why UnwritableFileFault returns "" for a usable path.
const CLI::Validator kWritableFileFolder(
    [](std::string& text) -> std::string { return UnwritableFileFault(text); }, "FILE");

// Parses the text only to check it; BeginRun parses it again to open the device. Only the wave
// kind names a file, so only that kind has its folder checked.
const CLI::Validator kAudioOutput(
    [](std::string& text) -> std::string {
      std::string error;
      const auto output = Engine::AudioOutput::Parse(text, error);
      if (!output) return error;
      return output->kind == Engine::AudioOutput::Kind::Wave ? UnwritableFileFault(output->file)
                                                             : std::string();
    },
    "default|null|wave:FILE");

// Screen insets in pixels: far more than any screen is wide, and never negative.
constexpr NumberRange kInsetRange{.min = 0, .max = 100'000};

// "L,T,R,B": four insets, each a number of the one numeric rule.
std::optional<std::array<int, 4>> ParseInsets(const std::string& text, std::string& error) {
  std::array<int, 4> insets{};
  std::size_t start = 0;
  for (int i = 0; i < 4; ++i) {
    const std::size_t comma = text.find(',', start);
    // The first three parts must be followed by a comma and the fourth must not. "1,2,3" fails at
    // the third part, where no comma is found, and "1,2,3,4,5" fails at the fourth, where one is.
    if ((i < 3) == (comma == std::string::npos)) {
      error = "expected four insets in pixels, L,T,R,B, not \"" + text + "\"";
      return std::nullopt;
    }
    const std::string part = text.substr(start, i < 3 ? comma - start : std::string::npos);
    // An empty part, as in "0,,0,0", is refused here with ParseNumber's own message. The range
    // ends at 100,000, so the cast to int below cannot overflow.
    const std::optional<long double> value = ParseNumber(part, kInsetRange, error);
    if (!value) return std::nullopt;
    insets[static_cast<std::size_t>(i)] = static_cast<int>(*value);
    start = comma + 1;
  }
  return insets;
}

const CLI::Validator kInsets(
    [](std::string& text) -> std::string {
      std::string error;
      return ParseInsets(text, error) ? std::string() : error;
    },
    "L,T,R,B");

}  // namespace

// The options write straight into the local RunOptions through references, so it has to outlive
// the parse. exitCode is set only when nothing is returned.
std::optional<RunOptions> ParseCommandLine(int argc, const char* const* argv, int& exitCode) {
  RunOptions options;
  CLI::App cli{"Runner: carry a levelled head down the track, charge it, steer it, throw it."};
  cli.add_flag("--headless", options.headless,
               "run without a window (and without sound unless --audio says otherwise), at a fixed "
               "1/60 s frame time");
  AddNumberOption(cli, "--frames", options.frames, {.min = 1, .max = kMostFrames},
                  "stop after N frames");
  // Zero is refused by aboveMin, while 0.001 passes.
  AddNumberOption(cli, "--seconds", options.seconds,
                  {.min = 0, .max = kMostSeconds, .fraction = true, .aboveMin = true},
                  "stop once S seconds of game time have passed");
  // The upper bound is the largest unsigned value, so storing the number in the seed cannot wrap.
  AddNumberOption(cli, "--seed", options.seed,
                  {.min = 0, .max = std::numeric_limits<unsigned>::max()},
                  "seed of the random generator (default 1)");
  cli.add_option("--data-dir", options.dataDir,
                 "folder for player data, preferences and logs (default: the user's data folder "
                 "or $RUNNER_DATA_DIR)");
  // The pointer is kept so that --autoplay can exclude this option: a run has one source of input,
  // and giving both is a parse error.
  auto* script =
      cli.add_option("--script", options.script, "scripted input, one JSON object per line")
          ->check(CLI::ExistingFile);
  cli.add_flag("--autoplay", options.autoplay,
               "the built-in player plays: it charges, steers to the better gate, throws at "
               "enemies it can beat")
      ->excludes(script);
  cli.add_flag("--validate-stages", options.validateStages,
               "play every stage headless with --autoplay in every mechanic type, print a table "
               "and exit 1 when a stage cannot be won in the type it is made for");
  cli.add_flag("--dev", options.dev,
               "run as a development build: the whole log is kept, and errors are reported to the "
               "chat channel when one is set up (see README)");
  cli.add_flag("--verbose", options.verbose,
               "show the whole log on standard error, also in a release build");
  cli.add_option("--record", options.record,
                 "write the run's input to FILE at exit, as a script for --script")
      ->check(kWritableFileFolder);
  cli.add_option("--dump-state", options.dumpState, "write the state at exit as JSON to FILE");
  AddNumberOption(cli, "--stage", options.stage, {.min = 1, .max = kMostStages},
                  "start at stage N: sets the saved stage number before the stages start");
  AddNumberOption(cli, "--until-stage", options.untilStage, {.min = 1, .max = kMostStages},
                  "end the run (exit 0) once the saved stage number reaches N; a --frames or "
                  "--seconds limit reached first ends it with exit 3");
  cli.add_option("--scene", options.scene,
                 "start in this scene of the build list, by name or index (default: the first)");
  using Mechanic = Zephlor::Common::MergeTypeHelper::MechanicType;
  // The accepted words are taken from the enum's own names, which BeginRun later turns back into a
  // value with EnumFromName.
  std::vector<std::string> mechanics;
  for (std::string_view name : Engine::EnumTraits<Mechanic>::Names())
    mechanics.emplace_back(name);
  cli.add_option("--mechanic", options.mechanic,
                 "play with this mechanic type instead of the template's")
      ->check(CLI::IsMember(mechanics));
  cli.add_option("--audio", options.audio,
                 "sound output: default (the sound card), null (none) or wave:FILE (a WAV "
                 "recording); headless runs default to null")
      ->check(kAudioOutput);
  cli.add_flag("--show-fps", options.showFps,
               "show the frame rate (a moving average over 10 frames), its minimum and its "
               "maximum in the top-left corner");
  AddNumberOption(cli, "--render-scale", options.renderScale,
                  {.min = 0, .max = 1, .fraction = true, .aboveMin = true},
                  "draw the 3D scene at this share of the window's width and height, stretched "
                  "to fill it (above 0, at most 1; default 1); the interface stays sharp");
  cli.add_option("--screenshot", options.screenshot,
                 "save the last frame as a PNG file (headless runs draw it off screen; "
                 "no display needed)");
  cli.add_option_function<std::string>(
         "--safe-area",
         [&options](const std::string& text) {
           // The text has already passed the kInsets check when this runs, so the second parse
           // succeeds and its error text is not needed.
           std::string ignored;
           options.safeArea = ParseInsets(text, ignored);
         },
         "the screen edges a notch or rounded corners cover, in pixels: left, top, right, "
         "bottom (as on a phone; the interface keeps clear of them)")
      ->check(kInsets);
  // CallForHelp derives from ParseError, so it must be caught first. In the other order --help
  // would be reported as a bad option, with exit code 2 and no help text.
  try {
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    std::fputs(cli.help().c_str(), stdout);
    exitCode = 0;
    return std::nullopt;
  } catch (const CLI::ParseError& e) {
    std::fprintf(stderr, "runner: %s\n", e.what());
    exitCode = 2;
    return std::nullopt;
  }
  return options;
}

}  // namespace Runner
