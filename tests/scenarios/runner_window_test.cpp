// The runner's window and screenshots, seen from outside.

#include <gmock/gmock.h>

#include <cstdlib>
#include <string>

#include "engine/assets/texture_2d.h"
#include "tests/support/process.h"

namespace {

using Testing::RunRunner;

// Starts the runner from outside and checks what a user would meet: the error for a missing
// display, and the picture file a headless run writes. The first test changes this process's
// environment, which the runner inherits, so it must put the variables back before later tests
// need a display. The second decodes the screenshot to check its size, then expects an unwritable
// path to fail.
TEST(RunnerWindowTest, WithoutADisplayTheWindowedRunSaysSoInOneLine) {
  const std::string display = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
  const std::string wayland = std::getenv("WAYLAND_DISPLAY") ? std::getenv("WAYLAND_DISPLAY") : "";
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  const auto result = RunRunner("--frames 1 --data-dir " + Testing::FreshFolder("nodisplay"));
  // Restored before the checks below; a variable that was unset or empty stays unset.
  if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
  if (!wayland.empty()) setenv("WAYLAND_DISPLAY", wayland.c_str(), 1);
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_THAT(result.errorOutput, testing::HasSubstr("no display"));
  EXPECT_EQ(std::count(result.errorOutput.begin(), result.errorOutput.end(), '\n'), 1)
      << result.errorOutput;
}

TEST(RunnerWindowTest, HeadlessScreenshotIsAPngOfTheDesignSize) {
  const std::string folder = Testing::FreshFolder("screenshot");
  const auto result = RunRunner("--headless --frames 3 --data-dir " + folder + " --screenshot " +
                                folder + "/s.png");
  ASSERT_EQ(result.exitCode, 0) << result.errorOutput;
  const std::string png = Testing::ReadText(folder + "/s.png");
  const auto picture =
      Engine::Texture2D::Decode(reinterpret_cast<const std::uint8_t*>(png.data()), png.size());
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->Width(), 1080);
  EXPECT_EQ(picture->Height(), 1920);
  // A screenshot that cannot be written gives exit code 1, unlike the missing display's 2.
  EXPECT_EQ(Testing::RunRunner("--headless --frames 1 --screenshot /no/such/folder/s.png "
                               "--data-dir " +
                               folder)
                .exitCode,
            1);
}

}  // namespace
