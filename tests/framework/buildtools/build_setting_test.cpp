/*
 * Checks how build settings are read from an asset and deployment settings from the environment or
 * a data file, and what remains when the input is missing or malformed. Loaded values are kept
 * between reads, so a test puts its input in place, calls BuildSetting::Unload() and only then
 * uses the getters.
 */
#include "framework/buildtools/build_setting.h"

#include <gtest/gtest.h>

#include "engine/assets/resources.h"
#include "tests/support/app_fixture.h"

namespace Quillfen::BuildTools {
namespace {

class BuildSettingTest : public Testing::AppTest {
 protected:
  void TearDown() override {
    Engine::Paths::SetAssetRoot({});
    AppTest::TearDown();
  }
  // An asset folder holding only this settings asset ("" for none).
  void UseAsset(const std::string& json) {
    const std::string root = Testing::FreshFolder("runner-build-setting-assets");
    if (!json.empty()) {
      std::filesystem::create_directories(root + "/Quillfen");
      Testing::WriteText(root + "/Quillfen/BuildSetting.json", json);
    }
    // The root must point at the new folder before the next getter runs, since that getter loads
    // the asset again after Unload().
    Engine::Paths::SetAssetRoot(root);
    BuildSetting::Unload();
  }
};

TEST_F(BuildSettingTest, CommittedAssetIsAReleaseBuildWithoutPartnerLogo) {
  EXPECT_FALSE(BuildSetting::IS_DEV());
  EXPECT_TRUE(BuildSetting::PartnerLogo().empty());
  EXPECT_FALSE(BuildSetting::CODE().empty());
  EXPECT_TRUE(BuildSetting::SLACK_TOKEN().empty());
  EXPECT_TRUE(logs.empty());
}

TEST_F(BuildSettingTest, MissingOrBadAssetGivesReleaseDefaultsAndOneError) {
  // The cases are no file, a wrong top-level type, a wrong value type, two deployment keys that
  // the asset may not hold, and an unknown key.
  for (const std::string asset : {"", "[1, 2]", R"({"_dev": "yes"})", R"({"_slack": "#c"})",
                                  R"({"_adjust_secret": "s"})", R"({"_unknown": 1})"}) {
    logs.clear();
    UseAsset(asset);
    EXPECT_FALSE(BuildSetting::IS_DEV()) << asset;
    EXPECT_TRUE(BuildSetting::PartnerLogo().empty()) << asset;
    BuildSetting::CODE();
    // Three getters ran but only one error was logged: a failed load is remembered, not tried
    // again at each read.
    ASSERT_EQ(logs.size(), 1u) << asset;
    EXPECT_NE(logs[0].text.find("BuildSetting.json"), std::string::npos) << logs[0].text;
  }
}

TEST_F(BuildSettingTest, DeploymentSettingsComeFromTheEnvironmentElseTheDataFolder) {
  Testing::WriteText(dataDir + "/deploy_settings.json",
                     R"({"chatToken": "file-token", "chatChannel": "#file", "chatApi": "https://x"})");
  BuildSetting::Unload();
  EXPECT_EQ(BuildSetting::SLACK_TOKEN(), "file-token");
  EXPECT_EQ(BuildSetting::SLACK(), "#file");
  ::setenv("RUNNER_CHAT_TOKEN", "env-token", 1);
  BuildSetting::Unload();
  EXPECT_EQ(BuildSetting::SLACK_TOKEN(), "env-token");
  // The sources are merged value by value: the token now comes from the environment, the channel
  // still from the file.
  EXPECT_EQ(BuildSetting::SLACK(), "#file");

  Testing::WriteText(dataDir + "/deploy_settings.json", "secret-but-not-json");
  BuildSetting::Unload();
  BuildSetting::SLACK();
  ASSERT_EQ(logs.size(), 1u);
  // The file can hold tokens, so the error must not quote its contents.
  EXPECT_EQ(logs[0].text.find("secret-but-not-json"), std::string::npos);
}

TEST_F(BuildSettingTest, PartnerLogoAndDevelopmentComeFromTheAsset) {
  UseAsset(R"({"_dev": true, "_partnerLogo": "sprites/logo/partner", "_code": "rn"})");
  EXPECT_TRUE(BuildSetting::IS_DEV());
  EXPECT_EQ(BuildSetting::PartnerLogo(), "sprites/logo/partner");
  EXPECT_EQ(BuildSetting::CODE(), "rn");
  EXPECT_FALSE(BuildSetting::IS_ON_DEBUGLOG_AT_RELEASEMODE());
  // The override wins over the loaded asset at once, without an Unload().
  BuildSetting::SetDevOverride(false);
  EXPECT_FALSE(BuildSetting::IS_DEV());
}

}  // namespace
}  // namespace Quillfen::BuildTools
