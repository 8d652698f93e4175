/*
 * Reruns the current test in a second copy of this executable under xvfb-run when no display is
 * set, and passes back its exit code. The child has RUNNER_XVFB_CHILD set, so its own call returns
 * Present instead of starting another.
 */
#include "tests/support/display.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace Testing {

DisplayCheck RunUnderXvfbIfNeeded(int& exitCode) {
  const char* display = std::getenv("DISPLAY");
  if ((display && *display) || std::getenv("RUNNER_XVFB_CHILD")) return DisplayCheck::Present;
  if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0) return DisplayCheck::Missing;
  char self[4096] = {};
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return DisplayCheck::Missing;
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string command = "RUNNER_XVFB_CHILD=1 xvfb-run -a -s '-screen 0 1280x1024x24' '" +
                              std::string(self, static_cast<std::size_t>(n)) +
                              "' --gtest_filter='" + info->test_suite_name() + "." + info->name() +
                              "'";
  const int status = std::system(command.c_str());
  // A child ended by a signal has no exit code; -1 keeps it from looking like success.
  exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return DisplayCheck::RanUnderXvfb;
}

}  // namespace Testing
