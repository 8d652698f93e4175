// A stage list that cannot be played whole is refused when the game scene loads, naming
// the file, as a damaged scene is: the run ends with exit code 1 instead of an empty scene.

#include <gmock/gmock.h>

#include <cstdlib>
#include <filesystem>

#include "tests/support/process.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using Testing::FreshFolder;
using Testing::RunRunner;
using Testing::WriteText;

TEST(RunnerStageListTest, AStageThatCannotBeLoadedIsRefusedWithTheScene) {
  struct Case {
    const char* name;
    const char* file;  // under the asset folder
    const char* text;
    const char* fault;
  } cases[] = {
      {"a missing stage", "stages/settings/stage_02.json",
       R"({ "_originStage": "stages/no_such_stage" })",
       "stage_02.json: /_originStage: cannot load the stage \"stages/no_such_stage\""},
      {"a stage that contains itself", "stages/stage_02.json",
       R"({"objects": [{"name": "Loop", "children": [{"template": "stages/stage_02"}]}]})",
       "stage_02.json: the template contains itself (stages/stage_02 → stages/stage_02)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string assets = FreshFolder("runner-assets") + "/assets";
    fs::copy(RUNNER_ASSET_DIR, assets, fs::copy_options::recursive);
    WriteText(assets + "/" + c.file, c.text);
    ::setenv("RUNNER_ASSET_DIR", assets.c_str(), 1);
    const auto result =
        RunRunner("--headless --scene GameScene --frames 5 --data-dir " +
                  FreshFolder("runner-stage-list"));
    ::unsetenv("RUNNER_ASSET_DIR");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_THAT(result.errorOutput, HasSubstr(c.fault));
    EXPECT_THAT(result.errorOutput, HasSubstr("the first scene could not be loaded"));
  }
}

}  // namespace
