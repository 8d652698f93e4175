/*
 * Checks how the data folder and the asset folder are chosen: an override set in code wins, then
 * an environment variable, then a default. Overrides and environment belong to the whole process,
 * so the fixture clears the former and a scoped helper restores the latter. The data folder is
 * resolved on request and then remembered until it is set again, so a test that changes its
 * variable must also call the setter.
 */
#include "engine/core/paths.h"
#include "tests/support/process.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>

namespace Engine {
namespace {

// Sets (or unsets) an environment variable for one test and puts it back afterwards.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : _name(name) {
    // Copied before the variable is changed, because setenv may invalidate the pointer getenv
    // returned.
    if (const char* old = std::getenv(name)) _old = old;
    // Null removes the variable, whereas an empty string would set it to an empty value.
    if (value != nullptr) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (_old) {
      ::setenv(_name.c_str(), _old->c_str(), 1);
    } else {
      ::unsetenv(_name.c_str());
    }
  }
  // A copy would restore the variable a second time, perhaps after someone else had changed it.
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string _name;
  // Empty when the variable did not exist, which is not the same as existing with an empty value.
  std::optional<std::string> _old;
};

class PathsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = Testing::FreshFolder("paths");
  }
  void TearDown() override {
    Paths::SetPersistentDataPath({});
    Paths::SetAssetRoot({});
  }
  std::filesystem::path root;
};

TEST_F(PathsTest, DataFolderPrefersOverrideThenEnvironmentThenPreferenceFolder) {
  // SDL puts the preference folder under $XDG_DATA_HOME on Linux.
  ScopedEnv xdg("XDG_DATA_HOME", (root / "xdg").c_str());
  // All three sources are set at once, so each check shows which one wins. Unsetting the variable
  // later in the test does not upset the restore, which uses the saved value.
  ScopedEnv env("RUNNER_DATA_DIR", (root / "from-env").c_str());

  Paths::SetPersistentDataPath(root / "from-option");
  EXPECT_EQ(Paths::PersistentDataPath(), root / "from-option");

  Paths::SetPersistentDataPath({});
  EXPECT_EQ(Paths::PersistentDataPath(), root / "from-env");

  ::unsetenv("RUNNER_DATA_DIR");
  Paths::SetPersistentDataPath({});  // forgets the folder found before
  EXPECT_EQ(Paths::PersistentDataPath(), root / "xdg" / "Zephlor" / "Runner");
}

TEST_F(PathsTest, DataFolderIsCreatedAbsoluteOnFirstRequest) {
  const std::filesystem::path nested = root / "a" / "b" / "data";
  Paths::SetPersistentDataPath(nested);
  // Setting the path only stores it; the first request creates the folder together with its
  // missing parents.
  EXPECT_FALSE(std::filesystem::exists(nested));
  EXPECT_EQ(Paths::PersistentDataPath(), nested);
  EXPECT_TRUE(std::filesystem::is_directory(nested));

  // A relative --data-dir is pinned to the working folder when it is first resolved.
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(root);
  Paths::SetPersistentDataPath("relative/");
  const std::filesystem::path resolved = Paths::PersistentDataPath();
  // Restored before the checks, so the last one runs from another working folder and shows that
  // the path is not resolved anew.
  std::filesystem::current_path(previous);
  EXPECT_EQ(resolved, root / "relative");
  EXPECT_TRUE(std::filesystem::is_directory(root / "relative"));
  EXPECT_EQ(Paths::PersistentDataPath(), root / "relative");
}

TEST_F(PathsTest, AssetRootPrefersOverrideThenEnvironmentThenSourceTree) {
  {
    ScopedEnv env("RUNNER_ASSET_DIR", nullptr);
    EXPECT_EQ(Paths::AssetRoot(), std::filesystem::path(RUNNER_ASSET_DIR));
  }
  {
    ScopedEnv env("RUNNER_ASSET_DIR", (root / "env-assets").c_str());
    // Seen without any setter call in between: unlike the data folder, the asset root is not
    // remembered from the earlier request.
    EXPECT_EQ(Paths::AssetRoot(), root / "env-assets");
    Paths::SetAssetRoot(root / "test-assets");
    EXPECT_EQ(Paths::AssetRoot(), root / "test-assets");
    Paths::SetAssetRoot({});
    EXPECT_EQ(Paths::AssetRoot(), root / "env-assets");
  }
}

}  // namespace
}  // namespace Engine
