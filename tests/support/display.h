#pragma once
// Window tests without a display: the test runs again in a child process under
// xvfb-run.

namespace Testing {

enum class DisplayCheck {
  Present,       // there is a display (or this is already the child): run the test here
  RanUnderXvfb,  // the child ran; its exit code is in `exitCode`
  Missing,       // no display and no xvfb-run
};

// Call first in a window test. Without a display, runs the current test under
// `xvfb-run -a` and reports how it ended.
DisplayCheck RunUnderXvfbIfNeeded(int& exitCode);

}  // namespace Testing

// Runs the rest of the test here when there is a display; otherwise under Xvfb (the
// test then passes or fails with the child), or skips when Xvfb is missing.
#define RUNNER_NEEDS_DISPLAY()                                                     \
  do {                                                                             \
    int xvfbExit = 0;                                                              \
    switch (::Testing::RunUnderXvfbIfNeeded(xvfbExit)) {                           \
      case ::Testing::DisplayCheck::Present:                                       \
        break;                                                                     \
      case ::Testing::DisplayCheck::RanUnderXvfb:                                  \
        ASSERT_EQ(xvfbExit, 0) << "the test failed under xvfb-run (output above)"; \
        return;                                                                    \
      case ::Testing::DisplayCheck::Missing:                                       \
        GTEST_SKIP() << "no display and no xvfb-run";                              \
    }                                                                              \
  } while (false)
