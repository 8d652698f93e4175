/*
 * Launches this same program again as a child process, once to learn how many stages there are and
 * then once per stage and mechanic type, one after another. Each child gets its own folder for its
 * data, log and state dump, and hands back its result as an exit code plus that JSON dump. The
 * exit code decides won, lost or error, while the dump only fills the table's other columns, so a
 * missing dump shows as dashes. Only a stage's result in the type it is made for counts towards
 * the return value.
 */
#include "app/stage_validation.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/enum_names.h"
#include "engine/core/json.h"
#include "game/common/merge_type_helper.h"

extern char** environ;

namespace Runner {
namespace {

namespace fs = std::filesystem;
using Json = Engine::Json;
using Mechanic = Zephlor::Common::MergeTypeHelper::MechanicType;

// Used when the options give no seconds; each stage run receives it as --seconds, the probe does
// not.
constexpr double kDefaultStageSeconds = 120;

// Runs this program with `arguments` (no shell between), its output kept in `log`;
// the exit code, or -1 when it could not be started or did not exit normally.
int RunSelf(const std::vector<std::string>& arguments, const fs::path& log) {
  // posix_spawn takes pointers to writable characters, so the arguments are copied first. The
  // pointers are gathered only after the copy is complete, and the copies outlive the spawn call.
  std::vector<char*> argv;
  std::string self = "/proc/self/exe";
  argv.push_back(self.data());
  std::vector<std::string> copies = arguments;
  for (std::string& a : copies)
    argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The actions run in the child in the order they are added: standard output is opened on the log
  // first, then standard error is made a duplicate of it. Swapped, standard error would still go
  // to the parent's stream.
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns an error number instead of setting errno, and on failure there is no child
  // to wait for.
  if (spawned != 0) return -1;
  int status = 0;
  // WEXITSTATUS means something only after a normal exit, so a child killed by a signal gives -1
  // and its row reads "error".
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// Parsing with exceptions off turns malformed text into a discarded value, and an unopened file
// gives null. Neither is an object, so the callers' is_object checks cover both.
Json ReadDump(const fs::path& file) {
  std::ifstream in(file);
  return in ? Json::parse(in, nullptr, false) : Json();
}

// The type a stage is made for: the first four show off one type each, the rest play
// under the level limit.
Mechanic MadeFor(int stage) {
  switch (stage) {
    case 1:
      return Mechanic::A_Speed;
    case 2:
      return Mechanic::B_Base;
    case 3:
      return Mechanic::C_Limit;
    case 4:
      return Mechanic::D_BodyShoot;
    default:
      return Mechanic::C_Limit;
  }
}

std::string Field(const Json& dump, const char* section, const char* key) {
  // The presence check comes first because indexing a const JSON object with an absent key is not
  // allowed.
  const Json* s = dump.is_object() && dump.contains(section) ? &dump[section] : nullptr;
  if (!s || !s->is_object() || !s->contains(key) || (*s)[key].is_null()) return "-";
  return (*s)[key].dump();
}

// The built-in player's record of its last attempt at `stage`: the stage it plays, or
// the one it played before (a won stage is replaced by the next one at once).
Json StageRecord(const Json& dump, int stage) {
  if (!dump.is_object() || !dump.contains("autoplay") || !dump["autoplay"].is_object()) return {};
  const Json& autoplay = dump["autoplay"];
  // After stage 3 is won, "stage" may already hold number 4, and the record for 3 is then found
  // under "lastStage". A record without a number reads as 0, which matches no stage since they
  // count from 1.
  for (const char* key : {"stage", "lastStage"})
    if (autoplay.contains(key) && autoplay[key].is_object() &&
        autoplay[key].value("number", 0) == stage)
      return autoplay[key];
  return {};
}

std::string RecordField(const Json& record, const char* key) {
  return record.is_object() && record.contains(key) ? record[key].dump() : "-";
}

// "done/of" of a record's two counts, "-" without them.
std::string OutOf(const Json& record, const char* done, const char* of) {
  // Counts of 3 and 5 give "3/5"; when only the second is absent it prints as 0.
  if (!record.is_object() || !record.contains(done)) return "-";
  return record[done].dump() + "/" + record.value(of, Json(0)).dump();
}

}  // namespace

int ValidateStages(const RunOptions& options) {
  std::string pattern = (fs::temp_directory_path() / "runner-validate-XXXXXX").string();
  if (!mkdtemp(pattern.data())) {
    std::fprintf(stderr, "runner: --validate-stages: cannot make a folder in %s\n",
                 fs::temp_directory_path().c_str());
    return 2;
  }
  // mkdtemp has replaced the X's in place, so the pattern now holds the real folder name.
  const fs::path root = pattern;
  const std::string scene = options.scene.empty() ? "GameScene" : options.scene;
  const std::string seed = std::to_string(options.seed);
  const double seconds = options.seconds.value_or(kDefaultStageSeconds);
  char secondsText[32];
  std::snprintf(secondsText, sizeof secondsText, "%g", seconds);

  // One short run learns how many stages the list holds.
  const fs::path probe = root / "probe";
  // The child's log is opened inside this folder as it is spawned, and opening creates a file but
  // not its folder.
  fs::create_directories(probe);
  const int probeExit = RunSelf(
      {"--headless", "--autoplay", "--scene", scene, "--seed", seed, "--frames", "2", "--data-dir",
       (probe / "data").string(), "--dump-state", (probe / "dump.json").string()},
      probe / "log.txt");
  const Json probeDump = ReadDump(probe / "dump.json");
  const int stageCount = probeDump.is_object() && probeDump.contains("autoplay")
                             ? probeDump["autoplay"].value("stageCount", 0)
                             : 0;
  if (probeExit != 0 || stageCount <= 0) {
    std::fprintf(stderr, "runner: --validate-stages: no stage list found (see %s)\n",
                 (probe / "log.txt").c_str());
    return 1;
  }

  const auto types = Engine::EnumTraits<Mechanic>::Names();
  std::printf("%-6s %-12s %-8s %-4s %8s %10s %14s %13s %8s %8s\n", "stage", "type", "result",
              "made", "seconds", "headLevel", "enemiesBeaten", "blocksBroken", "throws", "losses");
  int failures = 0, run = 0;
  const int runs = stageCount * static_cast<int>(types.size());
  for (int stage = 1; stage <= stageCount; ++stage) {
    for (std::size_t t = 0; t < types.size(); ++t) {
      const std::string type(types[t]);
      // The cast relies on the names being listed in the enumerators' order, with values from 0.
      const bool madeFor = static_cast<Mechanic>(t) == MadeFor(stage);
      const fs::path folder = root / ("stage" + std::to_string(stage) + "-" + type);
      fs::create_directories(folder);
      std::fprintf(stderr, "validate-stages: [%d/%d] stage %d %s ...\n", ++run, runs, stage,
                   type.c_str());
      // Stage 3, for example, is run with --stage 3 --until-stage 4, so reaching the next stage is
      // the goal.
      std::vector<std::string> arguments = {"--headless",    "--autoplay",
                                            "--scene",       scene,
                                            "--seed",        seed,
                                            "--mechanic",    type,
                                            "--stage",       std::to_string(stage),
                                            "--until-stage", std::to_string(stage + 1),
                                            "--seconds",     secondsText,
                                            "--data-dir",    (folder / "data").string(),
                                            "--dump-state",  (folder / "dump.json").string()};
      if (options.frames) {
        arguments.push_back("--frames");
        arguments.push_back(std::to_string(*options.frames));
      }
      const int exitCode = RunSelf(arguments, folder / "log.txt");
      const Json dump = ReadDump(folder / "dump.json");
      const char* result = exitCode == 0 ? "won" : exitCode == 3 ? "lost" : "error";
      // One type per stage matches, so failures never exceed stageCount; losses in other types
      // appear in the table only.
      if (madeFor && exitCode != 0) ++failures;
      const std::string time =
          dump.is_object() && dump.contains("time") && dump["time"].is_number()
              ? [&] {
                  char text[32];
                  std::snprintf(text, sizeof text, "%.2f", dump["time"].get<double>());
                  return std::string(text);
                }()
              : std::string("-");
      const Json record = StageRecord(dump, stage);
      std::printf("%-6d %-12s %-8s %-4s %8s %10s %14s %13s %8s %8s\n", stage, type.c_str(),
                  result, madeFor ? "yes" : "", time.c_str(),
                  RecordField(record, "headLevel").c_str(),
                  OutOf(record, "enemiesBeaten", "enemies").c_str(),
                  OutOf(record, "blocksBroken", "blocks").c_str(),
                  Field(dump, "autoplay", "throws").c_str(), Field(dump, "autoplay", "losses").c_str());
      // Output to a pipe or file is buffered, so flushing shows each row as soon as its run ends.
      std::fflush(stdout);
    }
  }
  // The error code overload keeps a failed clean-up from throwing or changing the result. After a
  // failure the folder stays, so the logs and dumps can be read.
  std::error_code ec;
  if (failures == 0) fs::remove_all(root, ec);
  std::fprintf(stderr, "validate-stages: %d of %d stages not won in the type made for them%s%s\n",
               failures, stageCount, failures ? "; runs kept in " : "",
               failures ? root.c_str() : "");
  return failures == 0 ? 0 : 1;
}

}  // namespace Runner
